# The selection window and its screen layer: the window cell for cell on the
# in-memory screen, the terminal's rows and keys, the owner of the terminal on a
# pseudo-terminal, and the real terminal under tmux.
# The console on a screen in memory with a scripted keyboard: tests only.
add_library(vrz_test_console STATIC memory_console.cpp)
target_include_directories(vrz_test_console PUBLIC ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vrz_test_console PUBLIC vrz_screen)

vrz_layer_test(selectwin_test LAYER selectwin
  SOURCES selectwin_test.cpp select_filter_test.cpp screen_test.cpp key_decoder_test.cpp
    terminal_session_test.cpp
  LIBS vrz_selectwin vrz_test_console util)

# Shows the paths given to it in the terminal window and writes the chosen one to a file.
add_executable(selectwin_driver selectwin_driver.cpp)
target_link_libraries(selectwin_driver PRIVATE vrz_selectwin)
add_dependencies(selectwin_test selectwin_driver)

add_test(NAME tmux_selectwin
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tmux_selectwin_test.sh $<TARGET_FILE:selectwin_driver>)
set_tests_properties(tmux_selectwin PROPERTIES TIMEOUT 300 LABELS "tmux;selectwin")
