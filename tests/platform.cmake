vrz_layer_test(platform_test LAYER platform LABELS e2e SOURCES platform_test.cpp mapped_file_test.cpp dir_reader_test.cpp exclusions_test.cpp whole_file_test.cpp LIBS vrz_dos_machine vrz_platform)
add_dependencies(platform_test cmd)
