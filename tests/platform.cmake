vrz_layer_test(platform_test SOURCES platform_test.cpp LIBS vrz_platform)
