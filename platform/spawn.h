// Running a program and waiting for it, with one argument text split as a command tail.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits a command tail into arguments: blanks and tabs separate, double quotes group
// and are dropped, a backslash directly before a double quote gives a literal quote.
std::vector<std::string> split_command_tail(std::string_view tail);

struct RunResult {
    int exit_code = -1;  // the child's exit code, or -1 when the start failed
    int error = 0;       // errno of a failed start (ENOENT, ENOMEM, EINVAL, ENOEXEC, ...)
};

// Starts the program (a DOS path, with the `.EXE` rule of program_file) with argv
// {program, split(arg_text)...}, the caller's environment, and waits for it.
RunResult run_and_wait(std::string_view dos_program, std::string_view arg_text);

// A host program started and not waited for: its process id, or -1 and the error of
// the start (ENOENT for a program that is not there, ENOEXEC for one that cannot run).
struct StartedProgram {
    int pid = -1;
    int error = 0;
};

// Starts the host program with argv {program, args...} and the caller's environment;
// never through a shell. A program named without a slash is looked up along PATH.
StartedProgram start_host_program(const std::string& host_program,
                                  const std::vector<std::string>& args);

// The exit code (128 + signal for a signal) of a started program once it has ended, and
// the process is reaped; nothing while it runs (with wait, it is waited for). -1 for a
// process that is not, or no longer, a child.
std::optional<int> program_ended(int pid, bool wait);

// start_host_program, then waits for the program.
RunResult run_host_program(const std::string& host_program, const std::vector<std::string>& args);

// The command interpreter as a host file: COMSPEC when it is an absolute DOS or host path
// (with the `.EXE` rule of program_file), else CMD.EXE along PATH, else the installation's
// own (installed_interpreter). A relative COMSPEC is passed over. Nothing when none is there.
std::optional<std::string> command_interpreter();

// The installation's own cmd: beside the running program, else in <prefix>/lib/vrz/ for
// a program in <prefix>/bin/. Nothing when neither is there.
std::optional<std::string> installed_interpreter();

}  // namespace platform
