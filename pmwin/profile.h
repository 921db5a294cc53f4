// Profiles: small files of binary values found by application and key name.
// The file is ours: a header, the entries, and a checksum over both; every write
// replaces the whole file through a temporary file beside it. A file that does not
// read back whole and intact cannot be opened.
#pragma once
#include "pmwin/pmwin.h"

using HINI = LHANDLE;

// Opens the profile named by a DOS path; a missing file gives an empty profile that is
// created by the first write. NULLHANDLE when the file is damaged or unreadable, or the
// path leads nowhere.
HINI PrfOpenProfile(HAB hab, PCSZ file_name);
BOOL PrfCloseProfile(HINI hini);
// Copies at most *length bytes of the value and sets *length to the count copied;
// FALSE when there is no such entry.
BOOL PrfQueryProfileData(HINI hini, PCSZ application, PCSZ key, PVOID buffer, ULONG* length);
// Stores the value (replacing one under the same names) and writes the file.
BOOL PrfWriteProfileData(HINI hini, PCSZ application, PCSZ key, const void* data, ULONG length);
