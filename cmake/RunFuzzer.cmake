# cmake -DFUZZER=<program> -DCORPUS=<folder> -DSCRATCH=<folder> -DRUNS=<n> -P RunFuzzer.cmake
# Runs a libFuzzer target over its seed corpus and then on RUNS inputs made from it, from a fixed
# seed. The inputs it finds new go to a fresh SCRATCH folder, so that the corpus stays as it is;
# an input that fails is written to the working folder. Fails when the target fails.
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
execute_process(
    COMMAND "${FUZZER}" -runs=${RUNS} -seed=1 -timeout=60 -print_final_stats=1 "${SCRATCH}"
            "${CORPUS}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${result})")
endif()
