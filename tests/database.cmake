# The directory database layer: file format, walk, search, matcher.
vrz_layer_test(database_test LAYER database
  SOURCES db_file_test.cpp walk_test.cpp walk_threads_test.cpp search_test.cpp match_pattern_test.cpp
          name_matcher_test.cpp chain_order_scan_test.cpp name_folding_test.cpp
  LIBS vrz_database)

# Naming and locating databases, with the command interpreter stand-in.
vrz_layer_test(naming_test LAYER database LABELS e2e SOURCES naming_test.cpp LIBS vrz_console)
add_dependencies(naming_test cmd)
