// MappedFile: mmap of a whole file with zero padding behind it, guarded against SIGBUS.
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "platform/drives.h"

namespace platform {

namespace {

// The open mappings, as the SIGBUS handler sees them. A run maps one database at a time;
// a mapping that finds no free slot still works, only unguarded.
struct Guard {
    std::atomic<char*> begin{nullptr};
    std::atomic<std::size_t> length{0};
    std::atomic<bool> cut{false};
};
Guard guards[8];
std::size_t page_size = 4096;
int guarded = 0;
struct sigaction previous_action;

void on_sigbus(int, siginfo_t* info, void*) {
    char* at = static_cast<char*>(info->si_addr);
    for (Guard& g : guards) {
        char* begin = g.begin.load();
        if (!begin || at < begin || at >= begin + g.length.load()) continue;
        // The file lost this page: zeros stand in for it from now on.
        char* page = begin + ((at - begin) & ~(page_size - 1));
        if (mmap(page, page_size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            g.cut.store(true);
            return;
        }
    }
    // Not a page of ours: the fault repeats under the handler that was there before.
    sigaction(SIGBUS, &previous_action, nullptr);
}

Guard* take_guard(char* begin, std::size_t length) {
    for (Guard& g : guards) {
        if (g.begin.load()) continue;
        g.cut.store(false);
        g.length.store(length);
        g.begin.store(begin);
        if (guarded++ == 0) {
            struct sigaction action {};
            action.sa_sigaction = on_sigbus;
            action.sa_flags = SA_SIGINFO;
            sigemptyset(&action.sa_mask);
            sigaction(SIGBUS, &action, &previous_action);
        }
        return &g;
    }
    return nullptr;
}

void release_guard(char* begin) {
    for (Guard& g : guards) {
        if (g.begin.load() != begin) continue;
        g.begin.store(nullptr);
        if (--guarded == 0) sigaction(SIGBUS, &previous_action, nullptr);
        return;
    }
}

Guard* guard_of(const void* begin) {
    for (Guard& g : guards)
        if (g.begin.load() == begin) return &g;
    return nullptr;
}

}  // namespace

MappedFile::~MappedFile() { close(); }

FileStatus MappedFile::open(std::string_view dos_path) {
    close();
    out_of_memory_ = false;
    File file;
    FileStatus status = file.open_regular(dos_path);
    if (status != FileStatus::ok) return status;
    std::int64_t size = file.size();
    if (size < 0) return FileStatus::failed;
    page_size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t file_pages = (static_cast<std::size_t>(size) + page_size - 1) & ~(page_size - 1);
    std::size_t length = file_pages + ((padding + page_size - 1) & ~(page_size - 1));
    // Address space for the file and the zero pages behind it, starting at a multiple of
    // 2 MiB, then the file over its start. Where the file system holds the file in blocks
    // of that size, the kernel can then map each with one entry instead of 512, which
    // makes reading the whole file quicker. Where there is no room for that, the file
    // goes at any page.
    const std::size_t huge = std::size_t{2} << 20;
    std::size_t reserved = length + huge;
    void* reservation =
        mmap(nullptr, reserved, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    void* region = nullptr;
    if (reservation != MAP_FAILED) {
        auto base = reinterpret_cast<std::uintptr_t>(reservation);
        region = reinterpret_cast<void*>((base + huge - 1) & ~(huge - 1));
    } else {
        reserved = length;
        reservation =
            mmap(nullptr, reserved, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (reservation == MAP_FAILED) return read_into_memory(file, size);
        region = reservation;
    }
    if (size > 0 && mmap(region, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE | MAP_FIXED,
                         file.descriptor(), 0) == MAP_FAILED) {
        munmap(reservation, reserved);
        return read_into_memory(file, size);
    }
    if (size > 0) madvise(region, static_cast<std::size_t>(size), MADV_HUGEPAGE);
    region_ = region;
    reservation_ = reservation;
    reserved_ = reserved;
    size_ = static_cast<std::size_t>(size);
    if (size > 0) take_guard(static_cast<char*>(region), file_pages);
    return FileStatus::ok;
}

FileStatus MappedFile::read_into_memory(File& file, std::int64_t size) {
    const auto bytes = static_cast<std::size_t>(size);
    auto* copy = static_cast<unsigned char*>(std::calloc(bytes + padding, 1));
    if (!copy) {
        out_of_memory_ = true;
        return FileStatus::failed;
    }
    long done = file.read(copy, bytes);
    if (done < 0) {
        std::free(copy);
        return FileStatus::failed;
    }
    copy_ = copy;
    region_ = copy;
    size_ = bytes;
    // Cut short by another process since its size was taken: what was read is not the file.
    copy_short_ = static_cast<std::size_t>(done) < bytes;
    return FileStatus::ok;
}

bool MappedFile::cut_short() const {
    if (copy_) return copy_short_;
    Guard* g = region_ ? guard_of(region_) : nullptr;
    return g && g->cut.load();
}

void MappedFile::close() {
    if (!region_) return;
    if (copy_) {
        std::free(copy_);
        copy_ = nullptr;
        copy_short_ = false;
        region_ = nullptr;
        size_ = 0;
        return;
    }
    release_guard(static_cast<char*>(region_));
    munmap(reservation_, reserved_);
    region_ = nullptr;
    reservation_ = nullptr;
    reserved_ = 0;
    size_ = 0;
}

}  // namespace platform
