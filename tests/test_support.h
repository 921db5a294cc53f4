// Helpers shared by the tests: scratch directories, running a program as a child, and the
// drive tables and messages the programs take and print.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test {

// A scratch directory, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Creates the directory (and its parents) below the scratch directory; its host path.
    std::string mkdir(const std::string& relative) const;
    // Writes a file below the scratch directory (parents created); its host path.
    std::string write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;

private:
    std::string path_;
};

std::string read_file(const std::string& host_path);
void write_file(const std::string& host_path, const std::string& bytes);
bool file_exists(const std::string& host_path);
// Creates `levels` nested directories of the given name below a host directory, one
// level at a time so that no single path handed to the kernel grows too long.
void make_nested(const std::string& top, const std::string& name, int levels);

// /dev/shm when it is a tmpfs this test may write to, for scratch trees on a file system
// that counts directory links; nothing otherwise.
std::optional<std::string> writable_tmpfs();

struct RunOutput {
    std::string out;  // standard output, exact bytes
    std::string err;  // standard error, exact bytes
    int code = -1;    // exit code, or 128 + signal
};

struct RunOptions {
    // The child's environment is the test's own, less the variables in `unset`, then
    // with those in `env` set.
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> unset;
    std::string cwd;
    std::string stdin_bytes;
    bool new_session = true;  // no controlling terminal, as under CI
};

RunOutput run(const std::string& program, const std::vector<std::string>& args,
              const RunOptions& options = {});

// A VRZ_DRIVES value mapping each letter onto its host directory: "E=/path;F=/path".
std::string drive_table(const std::vector<std::pair<char, std::string>>& drives);

// A message as the programs print it on standard error.
inline std::string framed(const std::string& text) { return "\nFehler : " + text + "\n"; }

// Path of a program built into build/bin.
std::string bin(const std::string& name);
// Path below the source tree.
std::string source(const std::string& relative);

}  // namespace test
