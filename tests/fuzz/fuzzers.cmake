# The fuzz targets: clang's libFuzzer, built by CMakeLists.txt here as a project of its
# own. Each target has two tests: its checked-in corpus (corpus/TARGET) runs through
# once, then it fuzzes for a few seconds, keeping what it finds in the build tree
# (fuzz/found/TARGET). A new target: its source and add_executable in CMakeLists.txt,
# a seed corpus in corpus/, and a vrz_fuzz_tests line below.
find_program(VRZ_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)
if(NOT VRZ_CLANGXX)
  message(STATUS "clang++ not found: the fuzz targets are not built")
  return()
endif()

include(ExternalProject)
ExternalProject_Add(vrz_fuzzers
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${VRZ_CLANGXX} -DVRZ_SOURCE_DIR=${PROJECT_SOURCE_DIR}
             -DCMAKE_BUILD_TYPE=RelWithDebInfo
             -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)

# vrz_fuzz_tests(TARGET LAYER [LIBFUZZER OPTIONS...]): the two tests of TARGET_fuzzer.
function(vrz_fuzz_tests target layer)
  set(fuzzer ${CMAKE_BINARY_DIR}/fuzz/${target}_fuzzer)
  set(corpus ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/corpus/${target})
  set(found ${CMAKE_BINARY_DIR}/fuzz/found/${target})
  file(MAKE_DIRECTORY ${found})
  add_test(NAME fuzz_${target}_corpus COMMAND ${fuzzer} ${ARGN} -runs=0 ${corpus})
  add_test(NAME fuzz_${target}
    COMMAND ${fuzzer} ${ARGN} -max_total_time=10 -timeout=5 ${found} ${corpus})
  set_tests_properties(fuzz_${target}_corpus fuzz_${target} PROPERTIES
    TIMEOUT 120 LABELS "fuzz;${layer}")
endfunction()

vrz_fuzz_tests(database database)
vrz_fuzz_tests(match_pattern database)
vrz_fuzz_tests(key_decoder selectwin -max_len=256)
