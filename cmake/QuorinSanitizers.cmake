# QUORIN_SANITIZE builds every target with AddressSanitizer (with its leak checker) and
# UndefinedBehaviorSanitizer; the first finding stops the program. Tests run with the leak
# suppressions of cmake/lsan-suppressions.txt.
option(QUORIN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
set(QUORIN_SANITIZER_ENVIRONMENT "")
if(QUORIN_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    set(QUORIN_SANITIZER_ENVIRONMENT
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan-suppressions.txt"
        "UBSAN_OPTIONS=print_stacktrace=1")
endif()
