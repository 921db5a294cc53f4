// What fatal_error throws in the fuzz targets, so that one input's end is not the fuzzer's.
#pragma once

struct FatalError {
    int number;
};
