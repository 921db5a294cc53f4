// Scratch directories and child processes for the tests.
#include "test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace test {

// Gives the tests their scratch trees, whole-file access and child programs. A TempDir fixes path_
// once in its constructor, and its methods join a relative name onto it before passing the work to
// the free file functions; the destructor deletes the tree. A child goes through run in a fixed
// order: pipes, fork, input written and closed, both outputs drained to their end, and only then
// the wait for its exit status.
TempDir::TempDir() {
    // mkdtemp overwrites the six X in place, so the template has to be a modifiable string. The
    // parent folder follows TMPDIR, which lets a test redirect later scratch directories by
    // setting it first.
    std::string tmpl = (fs::temp_directory_path() / "vrz-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    // Errors are collected here instead of thrown, because an exception leaving a destructor would
    // end the test program.
    std::error_code ec;
    // Make everything writable again so that read-only test directories go too.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (!it->is_symlink())
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // Runs even if the loop above stopped early. Symbolic links are removed themselves, not what
    // they point to.
    fs::remove_all(path_, ec);
}

std::string TempDir::mkdir(const std::string& relative) const {
    std::string p = path_ + "/" + relative;
    fs::create_directories(p);
    return p;
}

std::string TempDir::write(const std::string& relative, const std::string& bytes) const {
    std::string p = path_ + "/" + relative;
    // For "a/b.txt" this creates "a"; for a plain name the parent is the scratch directory itself,
    // which already exists and is no error.
    fs::create_directories(fs::path(p).parent_path());
    write_file(p, bytes);
    return p;
}

std::string TempDir::read(const std::string& relative) const {
    return read_file(path_ + "/" + relative);
}
bool TempDir::exists(const std::string& relative) const {
    return file_exists(path_ + "/" + relative);
}

std::string read_file(const std::string& host_path) {
    std::ifstream in(host_path, std::ios::binary);
    std::ostringstream s;
    // An empty file and one that cannot be opened both give an empty string; file_exists tells
    // them apart.
    s << in.rdbuf();
    return s.str();
}

void make_nested(const std::string& top, const std::string& name, int levels) {
    int dir = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    // ASSERT_ macros return from the function, which is why it is void; the caller carries on
    // after a failure.
    ASSERT_GE(dir, 0) << top;
    for (int i = 0; i < levels; ++i) {
        ASSERT_EQ(mkdirat(dir, name.c_str(), 0755), 0);
        // The next level is opened relative to its parent, so the parent may be closed only
        // afterwards. At most two descriptors are held, whatever the depth.
        int below = openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY);
        close(dir);
        dir = below;
    }
    close(dir);
}

void write_file(const std::string& host_path, const std::string& bytes) {
    std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::optional<std::string> writable_tmpfs() {
    constexpr long tmpfs_magic = 0x01021994;
    // The keyword struct is needed because a function has the same name. Within this function fs
    // hides the namespace alias.
    struct statfs fs;
    if (statfs("/dev/shm", &fs) != 0 || fs.f_type != tmpfs_magic || access("/dev/shm", W_OK) != 0)
        return std::nullopt;
    return "/dev/shm";
}

bool file_exists(const std::string& host_path) {
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    return lstat(host_path.c_str(), &st) == 0;
}

RunOutput run(const std::string& program, const std::vector<std::string>& args,
              const RunOptions& options) {
    int out_pipe[2], err_pipe[2], in_pipe[2];
    if (pipe(out_pipe) || pipe(err_pipe) || pipe(in_pipe)) throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Must happen in the child: a freshly forked process leads no process group, which setsid
        // requires.
        if (options.new_session) setsid();
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        // The originals go once the standard descriptors are in place. If the child kept
        // in_pipe[1], its own standard input would never reach the end.
        for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1], in_pipe[0], in_pipe[1]})
            ::close(fd);
        // Removal comes before setting, so a variable named in both lists ends up set.
        for (const auto& name : options.unset) unsetenv(name.c_str());
        for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
        // The directory changes before execv, so a relative program path is resolved from cwd.
        // Code 126 marks a failure here, 127 a program that could not be started.
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which would otherwise run or be flushed twice.
        _exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    ::close(in_pipe[0]);
    // Feed standard input in one go; a child that does not read it gets EPIPE, not us.
    signal(SIGPIPE, SIG_IGN);
    if (!options.stdin_bytes.empty()) {
        ssize_t w = ::write(in_pipe[1], options.stdin_bytes.data(), options.stdin_bytes.size());
        (void)w;
    }
    ::close(in_pipe[1]);
    RunOutput result;
    // Both outputs are watched together: reading one to its end first could leave the child
    // blocked on the other's full pipe.
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    int open_count = 2;
    char buffer[65536];
    while (open_count > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A closed pipe may report POLLHUP without POLLIN; it still has to be read, so that
            // the zero result closes it below.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(fds[i].fd);
                // poll ignores negative descriptors, so the finished pipe keeps its slot and index
                // i still tells output from error.
                fds[i].fd = -1;
                --open_count;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by signal 9 gives 137, as a shell would report it.
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string drive_table(const std::vector<std::pair<char, std::string>>& drives) {
    std::string table;
    for (const auto& [letter, path] : drives) {
        // The separator goes before every entry but the first, so there is no trailing one and an
        // empty list gives an empty string.
        if (!table.empty()) table += ';';
        table += letter;
        table += '=';
        table += path;
    }
    return table;
}

std::string bin(const std::string& name) { return std::string(VRZ_BIN_DIR) + "/" + name; }
std::string source(const std::string& relative) {
    return std::string(VRZ_SOURCE_DIR) + "/" + relative;
}

}  // namespace test
