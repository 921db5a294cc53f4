vrz_layer_test(console_test LAYER console LABELS e2e
  SOURCES command_line_test.cpp run_flow_test.cpp index_integrity_test.cpp
    files_directory_test.cpp walk_hardening_test.cpp hand_off_test.cpp recent_choices_test.cpp
  LIBS vrz_console)
add_dependencies(console_test vrz_os2 vrz_dos cmd)
