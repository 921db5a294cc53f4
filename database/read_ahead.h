// ReadAhead: streaming a letter chain of a mapped database from memory.
#pragma once
#include <cstdint>

#include "database/db_file.h"

// A chain runs forward through the file, and a long one has a record every few hundred
// bytes: following it link by link would wait for memory at every record, since the
// processor cannot guess where the next one lies. So while the links stay close, the
// bytes up to `distance` ahead of the chain are asked for in advance; a chain that jumps
// far (a rare initial) or backwards gets nothing, as nothing ahead of it is known to be read.
class ReadAhead {
public:
    explicit ReadAhead(const DbFile& reader) : data_(reader.bytes()), size_(reader.size()) {}

    void follow(std::int64_t record, std::int64_t next) {
        if (!data_ || next <= record || next - record > close) return;
        std::int64_t want = next + distance;
        if (want > static_cast<std::int64_t>(size_)) want = static_cast<std::int64_t>(size_);
        if (ahead_ < next) ahead_ = next;
        for (; ahead_ < want; ahead_ += 64) __builtin_prefetch(data_ + ahead_);
    }

private:
    static constexpr std::int64_t close = 4096;
    static constexpr std::int64_t distance = 2048;
    const unsigned char* data_;
    std::size_t size_;
    std::int64_t ahead_ = 0;  // everything before it has been asked for
};
