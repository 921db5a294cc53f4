// Running a program and waiting for it.
#include "platform/spawn.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/files_directory.h"

// Turns a program name and an argument text into a child process and its exit code. run_and_wait
// resolves the DOS name to a host file and splits the text; run_host_program starts that file and
// blocks until it ends. A caller that would rather poll uses start_host_program and program_ended,
// the two halves of that path. A failed start comes back as an errno value in the result, while a
// started pid has to go through program_ended until it yields a code, or the ended child stays a
// zombie.
extern char** environ;

namespace platform {

std::vector<std::string> split_command_tail(std::string_view tail) {
    std::vector<std::string> args;
    std::size_t i = 0;
    const std::size_t n = tail.size();
    // One argument per turn. Blanks are skipped before the end is tested, so trailing blanks add
    // no empty argument, while a lone "" does give one.
    while (true) {
        while (i < n && (tail[i] == ' ' || tail[i] == '\t')) ++i;
        if (i >= n) break;
        std::string arg;
        bool quoted = false;
        while (i < n) {
            char c = tail[i];
            if (!quoted && (c == ' ' || c == '\t')) break;
            // Tested before the plain quote so that \" neither opens nor closes a group: a "b c"
            // d\"e gives the three arguments a, b c and d"e. A backslash before anything else is
            // kept as it is.
            if (c == '\\' && i + 1 < n && tail[i + 1] == '"') {
                arg.push_back('"');
                i += 2;
                continue;
            }
            if (c == '"') {
                quoted = !quoted;
                ++i;
                continue;
            }
            arg.push_back(c);
            ++i;
        }
        args.push_back(std::move(arg));
    }
    return args;
}

StartedProgram start_host_program(const std::string& host_program,
                                  const std::vector<std::string>& args) {
    StartedProgram result;
    // A bare name is left to the PATH search of posix_spawnp; testing it here would look in the
    // current directory instead.
    const bool on_path = host_program.find('/') == std::string::npos;
    if (!on_path && access(host_program.c_str(), F_OK) != 0) {
        result.error = ENOENT;
        return result;
    }
    std::vector<char*> argv;
    // The pointers lead into host_program and args, so both must stay unchanged until the spawn
    // returns.
    argv.push_back(const_cast<char*>(host_program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    int rc = on_path
                 ? posix_spawnp(&pid, host_program.c_str(), nullptr, nullptr, argv.data(), environ)
                 : posix_spawn(&pid, host_program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        // posix_spawn returns the error number instead of setting errno. EACCES becomes ENOEXEC,
        // so a file that is there but may not be executed counts as one that cannot run.
        result.error = rc == EACCES ? ENOEXEC : rc;
        return result;
    }
    result.pid = pid;
    return result;
}

std::optional<int> program_ended(int pid, bool wait) {
    int status = 0;
    while (true) {
        const pid_t done = waitpid(pid, &status, wait ? 0 : WNOHANG);
        if (done == pid) break;
        if (done == 0) return std::nullopt;
        // Reaped elsewhere or never ours: nothing more will be known of it.
        if (errno != EINTR) return -1;
    }
    // exit(3) gives 3; a child killed by signal 9 gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

RunResult run_host_program(const std::string& host_program, const std::vector<std::string>& args) {
    RunResult result;
    const StartedProgram started = start_host_program(host_program, args);
    if (started.pid < 0) {
        result.error = started.error;
        return result;
    }
    const auto code = program_ended(started.pid, true);
    // A blocking wait still yields -1 when the child cannot be waited for, for instance because
    // SIGCHLD is ignored and the kernel reaps it.
    if (!code || *code < 0) {
        result.error = ECHILD;
        return result;
    }
    result.exit_code = *code;
    return result;
}

RunResult run_and_wait(std::string_view dos_program, std::string_view arg_text) {
    auto host = program_file(dos_program);
    if (!host) {
        RunResult result;
        result.error = ENOENT;
        return result;
    }
    return run_host_program(*host, split_command_tail(arg_text));
}

namespace {

// "/x", "\\x" and "X:..." name a place of their own; anything else lies in the current
// directory, which may be anyone's.
bool names_its_place(std::string_view path) {
    if (path.empty()) return false;
    if (path[0] == '/' || path[0] == '\\') return true;
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

std::optional<std::string> command_interpreter() {
    // A relative COMSPEC is never taken: it would run whatever lies in the current
    // directory under that name.
    if (auto comspec = env("COMSPEC"); comspec && names_its_place(*comspec))
        return program_file(*comspec);
    if (auto found = find_on_path("CMD.EXE")) return found;
    return installed_interpreter();
}

std::optional<std::string> installed_interpreter() {
    auto directory = program_host_directory();
    if (!directory) return std::nullopt;
    // A package keeps cmd off PATH, in <prefix>/lib/vrz beside <prefix>/bin.
    const std::string prefix = directory->substr(0, directory->rfind('/'));
    // For a program directory of /usr/bin this tries /usr/bin/cmd, then /usr/lib/vrz/cmd.
    for (const std::string& candidate : {*directory + "/cmd", prefix + "/lib/vrz/cmd"})
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    return std::nullopt;
}

}  // namespace platform
