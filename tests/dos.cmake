# The DOS edition: vrz_dos end to end beside vrz_os2 and cmd, its machine state and
# 8.3 filter, and the long-names question and the 25-line window in a real terminal.
vrz_layer_test(dos_test LAYER dos LABELS e2e SOURCES dos_test.cpp LIBS vrz_dos_edition)
add_dependencies(dos_test vrz_dos vrz_os2 cmd)

add_test(NAME tmux_vrz_dos
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tmux_vrz_dos_test.sh ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set_tests_properties(tmux_vrz_dos PROPERTIES TIMEOUT 300 LABELS "tmux;e2e;dos")
