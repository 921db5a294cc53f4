// The 8.3 test of a directory name.
#pragma once
#include <string_view>

// True when the name fits 8.3: at most 8 bytes before the first dot and at most 3 after
// every dot. Nothing else is looked at, so A.B.C is short and the empty name too.
bool is_short_name(std::string_view name);
