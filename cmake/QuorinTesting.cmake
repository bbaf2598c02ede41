# quorin_add_test(<name> LABEL <label> SOURCES <files...> LIBRARIES <targets...>
#                 [ENVIRONMENT <VAR=value...>])
# Builds one GoogleTest program and registers each of its tests with CTest under <label>, run with
# the given environment (and, in a sanitizer build, the sanitizers' options). The program sees the
# headers of its own folder and the shared test helpers (tests/support). Every run of the program
# (the discovery too) goes through tests/support/run-isolated.sh, which gives it a HOME, XDG folders
# and a runtime folder of its own.
function(quorin_add_test name)
    cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR
        "${PROJECT_SOURCE_DIR}/tests/support/run-isolated.sh")
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    quorin_expose_headers(${name} ${folder})
    target_link_libraries(${name}
        PRIVATE ${ARG_LIBRARIES} quorin_test_support GTest::gtest GTest::gtest_main)
    list(APPEND ARG_ENVIRONMENT ${QUORIN_SANITIZER_ENVIRONMENT})
    include(GoogleTest)
    gtest_discover_tests(${name}
        PROPERTIES LABELS "${ARG_LABEL}"
        TEST_LIST ${name}_TESTS
        DISCOVERY_TIMEOUT 60)
    # The discovery's PROPERTIES flatten a list value, so that only the first variable of an
    # environment would arrive. The environment is set by a script of our own that CTest reads
    # after the discovered tests.
    if(ARG_ENVIRONMENT)
        set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
        file(WRITE "${script}"
            "if(${name}_TESTS)\n"
            "    set_tests_properties(\${${name}_TESTS}\n"
            "        PROPERTIES ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])\n"
            "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
    endif()
endfunction()

# quorin_add_fuzzer(<name> SOURCES <files...> LIBRARIES <targets...> CORPUS <folder>)
# Builds one libFuzzer target (QUORIN_FUZZ, with clang) as part of quorin_fuzzers, and registers
# with CTest, under the label "fuzz", a short run of it over its seed corpus (<folder>, relative to
# the calling folder): the corpus, then QUORIN_FUZZ_RUNS inputs made from it with a fixed seed.
set(QUORIN_FUZZ_RUNS 2000 CACHE STRING "Inputs that the CTest run of each fuzz target tries")
function(quorin_add_fuzzer name)
    cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(quorin_fuzzers ${name})
    add_test(NAME ${name}
        COMMAND "${PROJECT_SOURCE_DIR}/tests/support/run-isolated.sh" "${CMAKE_COMMAND}"
            "-DFUZZER=$<TARGET_FILE:${name}>" "-DCORPUS=${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CORPUS}"
            "-DSCRATCH=${CMAKE_CURRENT_BINARY_DIR}/${name}_new_inputs" "-DRUNS=${QUORIN_FUZZ_RUNS}"
            -P "${PROJECT_SOURCE_DIR}/cmake/RunFuzzer.cmake")
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()
