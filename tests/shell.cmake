add_test(NAME shell_functions
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/shell_test.sh ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${PROJECT_SOURCE_DIR})
# Two shells jumping 200 times each take a while on a busy machine.
set_tests_properties(shell_functions PROPERTIES TIMEOUT 300)

add_test(NAME tmux_vrz_os2
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tmux_vrz_test.sh ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set_tests_properties(tmux_vrz_os2 PROPERTIES TIMEOUT 120)

add_test(NAME install_layout COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install_layout PROPERTIES TIMEOUT 120)

add_test(NAME tmux_completion
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tmux_complete_test.sh ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set_tests_properties(tmux_completion PROPERTIES TIMEOUT 300)
