// DbFile: one database file, written in one pass after a walk or read by a search.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "database/record_layout.h"
#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/mapped_file.h"

// File layout: see record_layout.h.
//
// Writing goes to a new file of its own beside the database (platform::AtomicFile) through
// a large buffer, and close() renames it over the database only when it is complete, so a
// failed rebuild leaves the old database in place and two rebuilds at once each replace
// it with a whole file. Reading maps the whole file read-only (a database is replaced by
// renaming, never rewritten in place, so the mapping keeps showing the file as it was);
// every field read is checked against the file's end, and a field that lies outside it
// ends the run with message 7, as does a file cut short by another process meanwhile.
class DbFile {
public:
    DbFile() = default;
    // An unfinished write is thrown away.
    ~DbFile();
    DbFile(const DbFile&) = delete;
    DbFile& operator=(const DbFile&) = delete;

    void set_name(std::string_view path);
    const std::string& name() const { return name_; }
    bool wide() const { return wide_; }
    bool is_open() const { return map_.is_open() || writing_; }

    // Writing: create, append_record for the root record and every directory in
    // pre-order, set_chain_head / set_next for the links, close.
    void create(bool wide, bool long_names);
    std::int32_t append_record(std::int32_t parent, std::int32_t next, std::string_view name);
    void set_chain_head(int letter, std::int32_t offset);
    void set_next(std::int32_t record, std::int32_t next);

    // Reading: open_read, then the field accessors, then close.
    void open_read();

    // What lies at a database path, found without ever waiting on it: no file (the file,
    // or a directory on its path, does not exist), a database and its header's long-names
    // bit, or something in its place that cannot be opened as a regular file and read.
    // The one answer to whether an index exists.
    enum class Presence { missing, present, unreadable };
    struct Probe {
        Presence presence = Presence::missing;
        bool long_names = false;
    };
    static Probe probe_path(std::string_view path);
    // The probe of the named file: a missing file gives exists = false and 0; otherwise
    // exists = true and the long-names bit, and a file that cannot be read ends the run
    // with message 7.
    int probe(bool& exists);

    std::int32_t chain_head(int letter) const {
        return offset_at(static_cast<std::int64_t>(record_layout::chain_head_at(wide_, letter)));
    }
    std::int32_t parent_of(std::int32_t record) const { return offset_at(record); }
    std::int32_t next_of(std::int32_t record) const {
        return offset_at(std::int64_t{record} +
                         static_cast<std::int64_t>(record_layout::next_field(wide_)));
    }
    // The record's name, pointing into the mapped file (valid until close).
    std::string_view name_view(std::int32_t record) const;
    // The whole file while it is open for reading; behind its end at least
    // platform::MappedFile::padding zero bytes can be read.
    const unsigned char* bytes() const { return data_; }
    std::size_t size() const { return size_; }

    // Completes a write (the database replaces any earlier one), or ends a read or probe.
    // Afterwards the accessor is as new: no file, no name, 2-byte width.
    void close();

private:
    int width() const { return static_cast<int>(record_layout::offset_width(wide_)); }
    std::int32_t offset_at(std::int64_t at) const {
        if (at < 0 || at + width() > static_cast<std::int64_t>(size_)) damaged();
        const unsigned char* p = data_ + at;
        return static_cast<std::int32_t>(wide_ ? record_layout::offset_at<true>(p)
                                               : record_layout::offset_at<false>(p));
    }
    [[noreturn]] static void damaged();

    void put_offset(unsigned char* at, std::int32_t value) const;
    void patch(std::int64_t at, std::int32_t value);
    // Writes the first count bytes of the buffer and keeps the rest.
    void flush(std::size_t count);
    // Closes and deletes the unfinished file, then ends the run with the message.
    [[noreturn]] void fail_write(int message);
    void discard();
    void reset();

    std::string name_;
    bool wide_ = false;

    // Writing: the new file and the records not yet written.
    platform::AtomicFile out_file_;
    bool writing_ = false;
    std::unique_ptr<unsigned char[]> out_;
    std::size_t out_used_ = 0;
    std::int64_t out_base_ = 0;  // file offset of out_[0]

    // Reading: the whole file, mapped.
    platform::MappedFile map_;
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};
