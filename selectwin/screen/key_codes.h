// Codes of the keys the selection window knows, as get_key returns them: the character
// code of an ordinary key, 256 + scan code for an extended key.
#pragma once

namespace key {

constexpr int extended = 256;

constexpr int ctrl_c = 3;
constexpr int backspace = 8;
constexpr int tab = 9;
constexpr int enter = 13;
constexpr int ctrl_z = 26;
constexpr int escape = 27;
constexpr int ctrl_backslash = 28;

constexpr int f1 = extended + 59;  // F1..F10 are f1 + 0..9
constexpr int home = extended + 71;
constexpr int up = extended + 72;
constexpr int page_up = extended + 73;
constexpr int left = extended + 75;
constexpr int right = extended + 77;
constexpr int end = extended + 79;
constexpr int down = extended + 80;
constexpr int page_down = extended + 81;
constexpr int insert = extended + 82;
constexpr int del = extended + 83;

// No key of any keyboard: the console's screen has changed its size, and whatever is
// shown on it must be laid out again. Its "scan code" is no byte, so no input can
// spell it.
constexpr int screen_resized = extended + 256;

}  // namespace key
