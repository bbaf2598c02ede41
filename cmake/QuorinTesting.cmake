# quorin_add_test(<name> LABEL <label> SOURCES <files...> LIBRARIES <targets...>
#                 [ENVIRONMENT <VAR=value...>])
# Builds one GoogleTest program and registers each of its tests with CTest under <label>, run with
# the given environment (and, in a sanitizer build, the sanitizers' options).
function(quorin_add_test name)
    cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
    list(APPEND ARG_ENVIRONMENT ${QUORIN_SANITIZER_ENVIRONMENT})
    include(GoogleTest)
    gtest_discover_tests(${name}
        PROPERTIES LABELS "${ARG_LABEL}" ENVIRONMENT "${ARG_ENVIRONMENT}"
        DISCOVERY_TIMEOUT 60)
endfunction()
