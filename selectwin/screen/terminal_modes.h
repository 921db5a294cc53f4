// Terminal modes and signal endings for the one owner of the terminal, TerminalSession.
#pragma once
#include <signal.h>
#include <termios.h>

// The modes with raw input and output: no echo, no line editing, no translation of
// bytes, 8 bits, one byte per read, and no signal keys: Ctrl-C, Ctrl-\ and Ctrl-Z arrive
// as the bytes 0x03, 0x1C and 0x1A, so that a user's Ctrl-C never hits the script or
// shell function that called the program, and a chooser is never stopped halfway.
termios raw_modes_of(termios modes);

// Async-signal-safe: the signal's default action from now on; the action before it goes
// to `previous` unless that is null.
void restore_default_action(int signal_number, struct sigaction* previous = nullptr);

// While the terminal is taken, every signal whose default action ends the process
// (INT, TERM, HUP, QUIT, PIPE, ALRM, USR1, USR2, the real-time ones, the faults, ...)
// first runs the platform's restore hook, which gives the terminal back, and then ends
// the process as it would have without us: the action from before is put back and the
// signal delivered again. Signals the caller ignores (nohup) stay ignored.
void catch_ending_signals();
// The actions from before catch_ending_signals back.
void release_ending_signals();
