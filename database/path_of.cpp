// Rebuilding a directory's path from its record's chain of parents.
#include "database/path_of.h"

#include <array>

#include "database/db_file.h"
#include "database/path_limits.h"
#include "messages/messages.h"

namespace {

// Bytes that no name taken by the walk holds: control bytes, DEL, the backslash and the
// double quote (which would break the paths and the script lines built from names), and
// the slash, which no host name holds.
struct ForbiddenBytes {
    bool of[256] = {};
    constexpr ForbiddenBytes() {
        for (int c = 0; c < 0x20; ++c) of[c] = true;
        of[0x7F] = true;
        of[static_cast<unsigned char>('\\')] = true;
        of[static_cast<unsigned char>('"')] = true;
        of[static_cast<unsigned char>('/')] = true;
    }
};
constexpr ForbiddenBytes forbidden;

}  // namespace

bool walkable_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (forbidden.of[c]) return false;
    return true;
}

void path_of(const DbFile& reader, std::int32_t record, std::string& out) {
    // Every step adds at least a backslash, so the length bound also bounds the steps.
    std::array<std::int32_t, path_buffer_size> ancestors;
    std::size_t depth = 0;
    std::size_t length = out.size();
    for (std::int32_t at = record;;) {
        std::int32_t parent = reader.parent_of(at);
        if (parent == 0) break;
        // Records are written parent first, so a parent always lies before its child.
        if (parent < 0 || parent >= at) fatal_error(7);
        std::string_view name = reader.name_view(at);
        // A name the walk could not have written means a damaged or forged file, whose
        // path must not reach a script or the caller.
        if (!walkable_name(name)) fatal_error(7);
        length += 1 + name.size();
        if (length >= path_buffer_size) fatal_error(3);
        ancestors[depth++] = at;
        at = parent;
    }
    while (depth > 0) {
        out += '\\';
        out += reader.name_view(ancestors[--depth]);
    }
}
