// Small files read whole, never waiting and never without bound.
#include "platform/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {

SmallFileProblem open_regular_host(const std::string& host, File& file, int& error) {
    file.close();
    // Without O_NONBLOCK, opening a FIFO waits for a writer, and a device may wait too.
    int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return (error == ENOENT || error == ENOTDIR) ? SmallFileProblem::missing
                                                     : SmallFileProblem::failed;
    }
    file.adopt(fd);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        file.close();
        return SmallFileProblem::not_regular;
    }
    // Reading a regular file never waits; the flag is dropped all the same, so that the
    // file reads as one opened the ordinary way.
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return SmallFileProblem::none;
}

SmallFile read_small_file(const std::string& host, std::size_t limit) {
    SmallFile result;
    File file;
    result.problem = open_regular_host(host, file, result.error);
    if (result.problem != SmallFileProblem::none) return result;
    // The size tells most too large files at once; one that grows while it is read is
    // caught by reading one byte beyond the limit.
    if (std::int64_t size = file.size(); size < 0 || static_cast<std::uint64_t>(size) > limit) {
        result.error = errno;
        result.problem = size < 0 ? SmallFileProblem::failed : SmallFileProblem::too_large;
        return result;
    }
    if (!file.read_rest(result.bytes, limit < SIZE_MAX ? limit + 1 : limit)) {
        result.error = errno;
        result.problem = SmallFileProblem::failed;
    } else if (result.bytes.size() > limit) {
        result.problem = SmallFileProblem::too_large;
    }
    if (result.problem != SmallFileProblem::none) result.bytes.clear();
    return result;
}

}  // namespace platform
