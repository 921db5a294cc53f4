# The selection window and its screen layer: the window cell for cell on the
# in-memory screen, the terminal's rows and keys, the owner of the terminal on a
# pseudo-terminal, and the real terminal under tmux.
vrz_layer_test(selectwin_test
  SOURCES selectwin_test.cpp screen_test.cpp key_decoder_test.cpp terminal_session_test.cpp
  LIBS vrz_selectwin util)

# Shows the paths given to it in the terminal window and writes the chosen one to a file.
add_executable(selectwin_driver selectwin_driver.cpp)
target_link_libraries(selectwin_driver PRIVATE vrz_selectwin)
add_dependencies(selectwin_test selectwin_driver)

add_test(NAME tmux_selectwin
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tmux_selectwin_test.sh $<TARGET_FILE:selectwin_driver>)
set_tests_properties(tmux_selectwin PROPERTIES TIMEOUT 300)

# The key decoder under libFuzzer, which needs clang: built with the project's compiler
# when that is clang, else with clang++ on the side (the decoder needs nothing else).
set(key_decoder_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/key_decoder_fuzz.cpp
  ${PROJECT_SOURCE_DIR}/selectwin/screen/terminal_key_decoder.cpp)
set(key_decoder_fuzz ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/key_decoder_fuzz)
find_program(VRZ_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(key_decoder_fuzz ${key_decoder_sources})
  target_include_directories(key_decoder_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(key_decoder_fuzz PRIVATE -fsanitize=fuzzer)
  target_link_options(key_decoder_fuzz PRIVATE -fsanitize=fuzzer)
elseif(VRZ_CLANGXX)
  add_custom_command(OUTPUT ${key_decoder_fuzz}
    COMMAND ${VRZ_CLANGXX} -std=c++20 -g -O1 -Wall -Wextra
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
            -I${PROJECT_SOURCE_DIR} ${key_decoder_sources} -o ${key_decoder_fuzz}
    DEPENDS ${key_decoder_sources} ${PROJECT_SOURCE_DIR}/selectwin/screen/terminal_key_decoder.h
    COMMENT "Building the key decoder fuzzer with clang++")
  add_custom_target(key_decoder_fuzz ALL DEPENDS ${key_decoder_fuzz})
else()
  message(STATUS "No clang++: the key decoder fuzzer is left out")
endif()
if(TARGET key_decoder_fuzz)
  # New inputs go to the build tree; the checked-in corpus only seeds the run.
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/key_decoder_corpus)
  add_test(NAME key_decoder_fuzz
    COMMAND ${key_decoder_fuzz} -runs=100000 -max_total_time=60 -max_len=256
            ${CMAKE_CURRENT_BINARY_DIR}/key_decoder_corpus
            ${CMAKE_CURRENT_SOURCE_DIR}/data/key_decoder_corpus)
endif()
