// Fixed sizes of the texts the database works with.
#pragma once
#include <cstddef>

// A path built during a walk or a search, with its terminating zero.
constexpr std::size_t path_buffer_size = 4096;
// The longest directory name a record can hold: its length is one byte.
constexpr std::size_t max_name_length = 255;
