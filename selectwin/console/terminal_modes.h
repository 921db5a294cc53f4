// Terminal modes and signal endings shared by the two ways vrz takes the terminal: the
// selection window (TerminalConsole) and the one-key question (TerminalLine).
#pragma once
#include <signal.h>
#include <termios.h>

// The modes with raw input and output: no echo, no line editing, no translation of
// bytes, 8 bits, one byte per read. The signal keys are left as they were: each caller
// decides about ISIG.
termios raw_modes_of(termios modes);

// Async-signal-safe: the signal's default action from now on; the action before it goes
// to `previous` unless that is null.
void restore_default_action(int signal_number, struct sigaction* previous = nullptr);
