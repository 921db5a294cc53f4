// DbFile: creating, writing, probing and reading database files.
#include "database/db_file.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>

#include "database/path_limits.h"
#include "messages/messages.h"

namespace {

// Records are collected here and written in pieces of this many bytes, each at a multiple
// of it in the file: the file system then keeps the file in memory in blocks of that size,
// which a search maps far quicker than the small ones a file written at odd offsets gets
// (see platform::MappedFile). The buffer is touched only as far as the file reaches.
constexpr std::size_t write_buffer_size = 2 << 20;
// Room for the largest record on top of a full buffer.
constexpr std::size_t largest_record = record_layout::Layout<true>::longest;
// No offset can reach beyond this: the last field of a record at the highest offset.
constexpr std::int64_t largest_useful_size = record_layout::wide_reach + largest_record;

}  // namespace

DbFile::~DbFile() {
    if (writing_) discard();
}

void DbFile::set_name(std::string_view path) { name_.assign(path); }

void DbFile::reset() {
    writing_ = false;
    out_.reset();
    out_used_ = 0;
    out_base_ = 0;
    map_.close();
    data_ = nullptr;
    size_ = 0;
    out_file_.abandon();
    name_.clear();
    wide_ = false;
}

void DbFile::discard() {
    out_file_.abandon();
    writing_ = false;
}

void DbFile::fail_write(int message) {
    discard();
    if (message == 5) fatal_error(5, name_.c_str());
    fatal_error(message);
}

void DbFile::damaged() { fatal_error(7); }

void DbFile::create(bool wide, bool long_names) {
    // The buffer first: running out of memory then leaves no file behind.
    out_ = std::make_unique_for_overwrite<unsigned char[]>(write_buffer_size + largest_record);
    // The database itself stays untouched until the new one is complete; a rebuild of
    // the same drive running at the same time writes a file of its own.
    if (out_file_.create(name_, platform::AtomicFile::ReadOnlyTarget::replace) !=
        platform::FileStatus::ok)
        fatal_error(5, name_.c_str());
    writing_ = true;
    // Lets a test catch a rebuild at this point, its new file begun and the old one intact.
    if (std::getenv("VRZ_TEST_STOP_AFTER_CREATE")) std::raise(SIGSTOP);
    wide_ = wide;
    out_base_ = 0;
    out_used_ = record_layout::root_at(wide);
    std::fill_n(out_.get(), out_used_, 0);
    out_[0] = static_cast<unsigned char>((wide ? record_layout::wide_offsets : 0) |
                                         (long_names ? record_layout::long_names : 0));
}

void DbFile::put_offset(unsigned char* at, std::int32_t value) const {
    auto v = static_cast<std::uint32_t>(value);
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
    if (wide_) {
        at[2] = static_cast<unsigned char>(v >> 16);
        at[3] = static_cast<unsigned char>(v >> 24);
    }
}

void DbFile::flush(std::size_t count) {
    if (count == 0) return;
    // Links may have been patched elsewhere in the file since the last piece.
    platform::File& file = out_file_.file();
    if (file.seek(out_base_) != out_base_) fail_write(8);
    if (file.write(out_.get(), count) != static_cast<long>(count)) fail_write(6);
    out_base_ += static_cast<std::int64_t>(count);
    out_used_ -= count;
    std::memmove(out_.get(), out_.get() + count, out_used_);
}

std::int32_t DbFile::append_record(std::int32_t parent, std::int32_t next, std::string_view name) {
    std::int64_t offset = out_base_ + static_cast<std::int64_t>(out_used_);
    if (offset > record_layout::wide_reach) fail_write(6);  // beyond what an offset can reach
    name = name.substr(0, max_name_length);
    unsigned char* at = out_.get() + out_used_;
    put_offset(at + record_layout::parent_field, parent);
    put_offset(at + record_layout::next_field(wide_), next);
    at[record_layout::length_field(wide_)] = static_cast<unsigned char>(name.size());
    std::memcpy(at + record_layout::name_field(wide_), name.data(), name.size());
    out_used_ += record_layout::record_size(wide_, name.size());
    if (out_used_ >= write_buffer_size) flush(write_buffer_size);
    return static_cast<std::int32_t>(offset);
}

void DbFile::patch(std::int64_t at, std::int32_t value) {
    std::int64_t end = out_base_ + static_cast<std::int64_t>(out_used_);
    if (at >= out_base_ && at + width() <= end) {
        put_offset(out_.get() + (at - out_base_), value);
        return;
    }
    // Already written: change the file in place.
    flush(out_used_);
    unsigned char bytes[4];
    put_offset(bytes, value);
    platform::File& file = out_file_.file();
    if (at < 0 || file.seek(at) != at) fail_write(8);
    if (file.write(bytes, static_cast<std::size_t>(width())) != width()) fail_write(6);
}

void DbFile::set_chain_head(int letter, std::int32_t offset) {
    patch(static_cast<std::int64_t>(record_layout::chain_head_at(wide_, letter)), offset);
}

void DbFile::set_next(std::int32_t record, std::int32_t next) {
    patch(std::int64_t{record} + static_cast<std::int64_t>(record_layout::next_field(wide_)), next);
}

void DbFile::open_read() {
    platform::FileStatus status = map_.open(name_);
    if (status == platform::FileStatus::missing) fatal_error(4, name_.c_str());
    if (status != platform::FileStatus::ok) {
        // Neither mapped nor read into memory for want of memory: no damage to report.
        if (map_.out_of_memory()) fatal_error(2);
        // Anything but a regular file cannot be opened; a regular file that could not be
        // read is a failed read.
        platform::File file;
        if (file.open_regular(name_) != platform::FileStatus::ok) fatal_error(4, name_.c_str());
        fatal_error(7);
    }
    // Bytes beyond what any offset can reach are never looked at.
    size_ = static_cast<std::size_t>(
        std::min(static_cast<std::int64_t>(map_.size()), largest_useful_size));
    if (size_ < 1) fatal_error(7);
    data_ = map_.data();
    wide_ = (data_[0] & record_layout::wide_offsets) != 0;
}

DbFile::Probe DbFile::probe_path(std::string_view path) {
    // Never waits on a FIFO or device in the database's place: that cannot be read as any
    // other file that cannot be opened.
    platform::File file;
    platform::FileStatus status = file.open_regular(path);
    if (status == platform::FileStatus::missing) return {Presence::missing, false};
    unsigned char header = 0;
    // An empty file is still a database that can be rebuilt; only a failing read is not.
    if (status != platform::FileStatus::ok || file.read(&header, 1) < 0)
        return {Presence::unreadable, false};
    return {Presence::present, (header & record_layout::long_names) != 0};
}

int DbFile::probe(bool& exists) {
    const Probe found = probe_path(name_);
    exists = found.presence != Presence::missing;
    if (found.presence == Presence::unreadable) fatal_error(7);
    return found.long_names ? 1 : 0;
}

std::string_view DbFile::name_view(std::int32_t record) const {
    std::int64_t at =
        std::int64_t{record} + static_cast<std::int64_t>(record_layout::length_field(wide_));
    if (record < 0 || at + 1 > static_cast<std::int64_t>(size_)) damaged();
    std::size_t length = data_[at];
    if (at + 1 + static_cast<std::int64_t>(length) > static_cast<std::int64_t>(size_)) damaged();
    return {reinterpret_cast<const char*>(data_ + at + 1), length};
}

void DbFile::close() {
    // Another process cut the file short while it was read: what was read is not the file.
    if (map_.cut_short()) {
        reset();
        fatal_error(7);
    }
    if (writing_) {
        flush(out_used_);
        if (!out_file_.commit()) fail_write(5);
        writing_ = false;
    }
    reset();
}
