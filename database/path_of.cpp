// Rebuilding a directory's path from its record's chain of parents.
#include "database/path_of.h"

#include <array>

#include "console/messages.h"
#include "database/db_file.h"
#include "database/path_limits.h"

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
        length += 1 + reader.name_view(at).size();
        if (length >= path_buffer_size) fatal_error(3);
        ancestors[depth++] = at;
        at = parent;
    }
    while (depth > 0) {
        out += '\\';
        out += reader.name_view(ancestors[--depth]);
    }
}
