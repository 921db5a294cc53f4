// The message table and the one routine through which every error ends a run.
#pragma once
#include <string_view>

// Texts 0..13, code page 850.
extern const char* const message_table[14];

// Prints message `number` (1..13) to standard error, with the detail in parentheses
// when there is one, puts the terminal back and ends the process with `number` as the
// exit code.
[[noreturn]] void fatal_error(int number, const char* detail = nullptr);
[[noreturn]] void fatal_error(int number, std::string_view detail);

// From now on, every allocation that fails, on whatever thread, ends the run with
// message 2. Each program calls it first thing, so that no other code checks for memory.
void end_run_when_memory_runs_out();

// What a run wanted the terminal for when there was none to take.
enum class TerminalNeed { selection_window, question };
// No terminal: the host's own message beside the table's, framed as they are, with the
// reason in parentheses. It ends the run with code 1, as Esc or N would: nothing was
// chosen and nothing touched.
[[noreturn]] void no_terminal_error(TerminalNeed need, std::string_view problem);

// Writes a text and one line feed to standard output (the help and notes' "puts").
void put_line(std::string_view text);
