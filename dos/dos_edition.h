// vrz_dos: what the DOS edition of the console finder does differently.
#pragma once
#include <string_view>

#include "console/edition.h"

extern const Edition dos_edition;

// True when every backslash-separated component of a full path, from the drive ("E:") to
// the last name, is a short 8.3 name.
bool is_short_path(std::string_view path);
