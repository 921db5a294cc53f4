// Volume label and serial number of the file system that holds a drive's root.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The label (at most 11 bytes) as blkid reports it; empty when there is none, nothing
// when the drive is not mapped.
std::optional<std::string> volume_label(char drive);

// DOS find-first with the volume-label attribute on a pattern such as "E:\*.*": the label
// of the pattern's drive, found as the one entry of that attribute; nothing when the drive
// has no label or is not mapped, as the find then fails.
std::optional<std::string> find_first_volume_label(std::string_view pattern);

// The serial number as "1A2B-3C4D": FAT/exFAT serial, NTFS low 32 bits, else the first
// 8 hex digits of the file system UUID, else the low 32 bits of statvfs f_fsid.
// Nothing when the drive is not mapped.
std::optional<std::string> volume_serial_text(char drive);

}  // namespace platform
