// Profile files: reading them whole, and replacing them whole on every write.
//
// Layout, all numbers little-endian:
//   "VRZPROF1"                         8 bytes
//   entry count                        u32
//   per entry: application length u16, application bytes,
//              key length u16, key bytes, value length u32, value bytes
//   FNV-1a 32 of everything before     u32
#include "pmwin/profile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/drives.h"
#include "platform/small_file.h"

namespace {

// Keeps open profiles in memory under numeric handles and mirrors them to disk. Opening decodes
// the whole file into a sorted map, queries read that map alone, and a write encodes a changed
// copy, replaces the file and then takes the copy over. encode and decode must agree byte for byte
// on the layout, since a file that decode rejects cannot be opened.
constexpr char magic[8] = {'V', 'R', 'Z', 'P', 'R', 'O', 'F', '1'};
// Far above anything a profile of ours holds; a larger count means damage.
constexpr std::size_t largest_file = 16 * 1024 * 1024;

using Entries = std::map<std::pair<std::string, std::string>, std::string>;

struct Profile {
    std::string host_path;
    Entries entries;
};

// A function-local static, so the table is built on first use.
std::map<HINI, std::unique_ptr<Profile>>& open_profiles() {
    static std::map<HINI, std::unique_ptr<Profile>> profiles;
    return profiles;
}
// Starts at 1 because 0 is NULLHANDLE, and counts on after a close, so a closed handle is not
// handed out again at once.
HINI next_handle = 1;

// The multiplication is meant to overflow: unsigned arithmetic keeps the low 32 bits. An empty
// input gives the start value.
std::uint32_t fnv1a(const std::string& bytes) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// Lowest byte first: 0x0102 in 2 bytes becomes 02 01. Higher bytes that do not fit are dropped, so
// callers must keep the value in range.
void put_number(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A cursor over bytes it does not own: the string must outlive the reader. A read that would pass
// the end returns false and leaves the position where it was.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool number(std::uint64_t& value, int bytes) {
        // pos_ never exceeds the size, so the subtraction cannot wrap, whereas adding a large
        // length to pos_ could.
        if (bytes_.size() - pos_ < static_cast<std::size_t>(bytes)) return false;
        value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[pos_ + i]))
                     << (8 * i);
        pos_ += static_cast<std::size_t>(bytes);
        return true;
    }
    bool text(std::string& out, std::uint64_t length) {
        if (bytes_.size() - pos_ < length) return false;
        out.assign(bytes_, pos_, length);
        pos_ += length;
        return true;
    }
    std::size_t position() const { return pos_; }

private:
    const std::string& bytes_;
    std::size_t pos_ = 0;
};

// The map's order makes equal entries give equal bytes. One entry with names "A" and "B" and a
// 3-byte value takes 8 + 4 + (2+1) + (2+1) + (4+3) + 4 = 29 bytes. Name lengths must fit 16 bits,
// which PrfWriteProfileData checks.
std::string encode(const Entries& entries) {
    std::string out(magic, sizeof magic);
    put_number(out, entries.size(), 4);
    for (const auto& [names, value] : entries) {
        put_number(out, names.first.size(), 2);
        out += names.first;
        put_number(out, names.second.size(), 2);
        out += names.second;
        put_number(out, value.size(), 4);
        out += value;
    }
    // The sum is computed before put_number appends to out, so it covers everything but itself.
    put_number(out, fnv1a(out), 4);
    return out;
}

std::optional<Entries> decode(const std::string& bytes) {
    // The shortest valid file is an empty profile: 8 bytes of magic, 4 of count and 4 of checksum.
    // The length test also keeps memcmp and the substr below within the data.
    if (bytes.size() < sizeof magic + 8 || std::memcmp(bytes.data(), magic, sizeof magic) != 0)
        return std::nullopt;
    const std::string body = bytes.substr(0, bytes.size() - 4);
    Reader check(bytes);
    std::uint64_t stored = 0;
    std::string skipped;
    check.text(skipped, body.size());
    // The checksum is compared before any entry is parsed.
    if (!check.number(stored, 4) || stored != fnv1a(body)) return std::nullopt;

    Reader in(body);
    in.text(skipped, sizeof magic);
    std::uint64_t count = 0;
    if (!in.number(count, 4)) return std::nullopt;
    Entries entries;
    // A count larger than the data holds ends at the first read that runs short. If two entries
    // carry the same names, the later one wins.
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t length = 0;
        std::string application, key, value;
        if (!in.number(length, 2) || !in.text(application, length)) return std::nullopt;
        if (!in.number(length, 2) || !in.text(key, length)) return std::nullopt;
        if (!in.number(length, 4) || !in.text(value, length)) return std::nullopt;
        entries[{application, key}] = value;
    }
    // Bytes left over after the last entry also make the file invalid.
    if (in.position() != body.size()) return std::nullopt;
    return entries;
}

// The pointer stays good until the profile is closed; an unknown handle gives nullptr.
Profile* find_profile(HINI hini) {
    auto it = open_profiles().find(hini);
    return it == open_profiles().end() ? nullptr : it->second.get();
}

}  // namespace

HINI PrfOpenProfile(HAB, PCSZ file_name) {
    if (!file_name) return NULLHANDLE;
    auto host = platform::host_path(file_name);
    if (!host) return NULLHANDLE;
    auto profile = std::make_unique<Profile>();
    profile->host_path = *host;
    // Never waits on a FIFO in the profile's place.
    platform::SmallFile read = platform::read_small_file(*host, largest_file);
    // Only a file that does not exist makes a new profile; a path through something that
    // is no directory leads nowhere a profile could be written either.
    const bool missing =
        read.problem == platform::SmallFileProblem::missing && read.error == ENOENT;
    if (read.problem != platform::SmallFileProblem::none && !missing) return NULLHANDLE;
    if (!missing) {
        auto entries = decode(read.bytes);
        if (!entries) return NULLHANDLE;
        profile->entries = std::move(*entries);
    }
    const HINI hini = next_handle++;
    open_profiles()[hini] = std::move(profile);
    return hini;
}

// Nothing is written here, since each successful write has already replaced the file.
BOOL PrfCloseProfile(HINI hini) { return open_profiles().erase(hini) ? TRUE : FALSE; }

BOOL PrfQueryProfileData(HINI hini, PCSZ application, PCSZ key, PVOID buffer, ULONG* length) {
    Profile* profile = find_profile(hini);
    if (!profile || !application || !key || !length) return FALSE;
    auto it = profile->entries.find({application, key});
    if (it == profile->entries.end()) return FALSE;
    // On entry *length is the room in the buffer. A 10-byte value with room for 4 gives 4 bytes
    // and *length 4, and still TRUE. With a null buffer only the count is set.
    const ULONG count = std::min<ULONG>(*length, static_cast<ULONG>(it->second.size()));
    if (buffer) std::memcpy(buffer, it->second.data(), count);
    *length = count;
    return TRUE;
}

BOOL PrfWriteProfileData(HINI hini, PCSZ application, PCSZ key, const void* data, ULONG length) {
    Profile* profile = find_profile(hini);
    // Null data is accepted with length 0 and stores an empty value, which is still an entry.
    if (!profile || !application || !key || (!data && length)) return FALSE;
    // The file stores name lengths in 16 bits.
    if (std::strlen(application) > 0xFFFF || std::strlen(key) > 0xFFFF) return FALSE;
    // The change is made on a copy, so a failed write leaves the entries in memory as they were,
    // matching the file.
    Entries updated = profile->entries;
    updated[{application, key}] =
        length ? std::string(static_cast<const char*>(data), length) : std::string();
    // Written beside the target and renamed over it: a reader sees the old file or the
    // new one, never a part.
    if (platform::AtomicFile::replace_host_with(profile->host_path, encode(updated),
                                                platform::AtomicFile::ReadOnlyTarget::replace) !=
        platform::AtomicFile::Replaced::done)
        return FALSE;
    profile->entries = std::move(updated);
    return TRUE;
}
