add_test(NAME shell_functions
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/shell_test.sh ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${PROJECT_SOURCE_DIR})
# Two shells jumping 200 times each take a while on a busy machine, the more so with the
# sanitizers, where every start of a program costs more.
set_tests_properties(shell_functions PROPERTIES TIMEOUT 600 LABELS "e2e;shell")

add_test(NAME tmux_vrz_os2
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tmux_vrz_test.sh ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set_tests_properties(tmux_vrz_os2 PROPERTIES TIMEOUT 120 LABELS "tmux;e2e;console")

add_test(NAME install_layout COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install_layout PROPERTIES TIMEOUT 120 LABELS "e2e;shell")

add_test(NAME format_check COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/format_check_test.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(format_check PROPERTIES LABELS e2e)

add_test(NAME first_hour
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/first_hour_test.sh ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
          ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
set_tests_properties(first_hour PROPERTIES TIMEOUT 120 LABELS e2e)

add_test(NAME tmux_completion
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tmux_complete_test.sh ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set_tests_properties(tmux_completion PROPERTIES TIMEOUT 300 LABELS "tmux;e2e;shell")
