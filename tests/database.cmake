# The directory database layer: file format, walk, search, matcher.
vrz_layer_test(database_test
  SOURCES db_file_test.cpp walk_test.cpp walk_threads_test.cpp search_test.cpp match_pattern_test.cpp
          name_matcher_test.cpp chain_order_scan_test.cpp name_folding_test.cpp
  LIBS vrz_database)

# Naming and locating databases, with the command interpreter stand-in.
vrz_layer_test(naming_test SOURCES naming_test.cpp LIBS vrz_console)
add_dependencies(naming_test cmd)

# Fuzz targets: clang's libFuzzer, built as a project of its own. The checked-in corpus
# runs every time; then each target fuzzes for a few seconds, keeping what it finds in
# the build tree.
find_program(VRZ_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)
if(VRZ_CLANGXX)
  include(ExternalProject)
  ExternalProject_Add(vrz_fuzzers
    SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/fuzz
    BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${VRZ_CLANGXX} -DVRZ_SOURCE_DIR=${PROJECT_SOURCE_DIR}
               -DCMAKE_BUILD_TYPE=RelWithDebInfo
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  foreach(target database match_pattern)
    set(fuzzer ${CMAKE_BINARY_DIR}/fuzz/${target}_fuzzer)
    set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${target})
    set(found ${CMAKE_BINARY_DIR}/fuzz/found/${target})
    file(MAKE_DIRECTORY ${found})
    add_test(NAME fuzz_${target}_corpus COMMAND ${fuzzer} -runs=0 ${corpus})
    add_test(NAME fuzz_${target} COMMAND ${fuzzer} -max_total_time=10 -timeout=5 ${found} ${corpus})
    set_tests_properties(fuzz_${target}_corpus fuzz_${target} PROPERTIES TIMEOUT 120)
  endforeach()
else()
  message(STATUS "clang++ not found: the fuzz targets are not built")
endif()
