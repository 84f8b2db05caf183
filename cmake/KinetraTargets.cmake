# Small helpers so that every folder declares its target in one line.

# kinetra_library(NAME [DEPS ...]): a static library of the *.cpp files in the calling folder.
function(kinetra_library name)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    if(ARGN)
        target_link_libraries(${name} PUBLIC ${ARGN})
    endif()
endfunction()

include(GoogleTest)

# kinetra_test(NAME [DEPS ...]): one GoogleTest program of the *.cpp files in the calling folder.
# Each of its cases is a CTest test of its own, NAME.Suite.Case, so a failure names the case.
# The cases are listed when the tests run, not when they are built: the sanitizer builds
# would otherwise run every test program at build time. Parameter values stay out of the
# names: some print as bytes of addresses, which change from run to run.
function(kinetra_test name)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(test_${name} ${sources})
    target_link_libraries(test_${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
    # GoogleTest's headers are most of what a test file's compiler reads: read once a program.
    target_precompile_headers(test_${name} PRIVATE <gtest/gtest.h>)
    target_compile_definitions(test_${name} PRIVATE
        KINETRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        KINETRA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}")
    gtest_discover_tests(test_${name} TEST_PREFIX "${name}." DISCOVERY_MODE PRE_TEST
                         NO_PRETTY_VALUES NO_PRETTY_TYPES
                         DISCOVERY_TIMEOUT 120)
endfunction()

# kinetra_fuzzer(NAME SOURCE [DEPS ...]): a libFuzzer target and its smoke run.
# The smoke run mutates a copy of the folder's corpus/ so the tree stays clean; leaks inside
# system libraries (fuzz/lsan.supp) do not fail it.
set(KINETRA_FUZZ_SECONDS 10 CACHE STRING "Length of each fuzzer's smoke run in the tests")
function(kinetra_fuzzer name source)
    add_executable(fuzz_${name} ${source})
    target_link_libraries(fuzz_${name} PRIVATE ${ARGN})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set(corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus_${name})
    set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
    add_test(NAME fuzz_${name}_smoke
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/fuzz/lsan.supp:print_suppressions=0
                sh -c "rm -rf '${corpus}' && mkdir -p '${corpus}' && \
                       (cp -r '${seeds}'/. '${corpus}' 2>/dev/null || true) && \
                       exec '$<TARGET_FILE:fuzz_${name}>' -max_total_time=${KINETRA_FUZZ_SECONDS} \
                       -timeout=120 -rss_limit_mb=4096 -print_final_stats=1 '${corpus}'")
    # Among the longest tests: CTest starts them first, so that the short ones fill the gaps.
    set_tests_properties(fuzz_${name}_smoke PROPERTIES COST ${KINETRA_FUZZ_SECONDS})
endfunction()

# Adds every direct subfolder of the calling folder that has a CMakeLists.txt.
function(kinetra_add_subfolders)
    file(GLOB lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    list(SORT lists)
    foreach(list_file ${lists})
        get_filename_component(dir ${list_file} DIRECTORY)
        add_subdirectory(${dir})
    endforeach()
endfunction()
