// Codes of the keys, as get_key returns them: the character code of an ordinary key,
// 256 + scan code for an extended key. The PC scan codes of the extended keys are listed
// here and nowhere else; the terminal's key decoder maps its escape sequences onto them.
#pragma once
#include <array>

namespace key {

constexpr int extended = 256;

constexpr int ctrl_c = 3;
constexpr int backspace = 8;
constexpr int tab = 9;
constexpr int enter = 13;
constexpr int ctrl_z = 26;
constexpr int escape = 27;
constexpr int ctrl_backslash = 28;

namespace scan {

// The keys a terminal sends as escape sequences; F1..F12 are f1 + 0..11.
enum Named { home, up, page_up, left, right, end, down, page_down, insert, del, f1 };
constexpr int named_count = f1 + 12;

// A named key's scan codes alone and with Shift, Ctrl and Alt.
struct Codes {
    int plain, shift, ctrl, alt;
};

constexpr std::array<Codes, named_count> named = {{
    {71, 71, 119, 151},  // Home
    {72, 72, 141, 152},  // Up
    {73, 73, 132, 153},  // PgUp
    {75, 75, 115, 155},  // Left
    {77, 77, 116, 157},  // Right
    {79, 79, 117, 159},  // End
    {80, 80, 145, 160},  // Down
    {81, 81, 118, 161},  // PgDn
    {82, 82, 146, 162},  // Ins
    {83, 83, 147, 163},  // Del
    {59, 84, 94, 104},   // F1
    {60, 85, 95, 105},    {61, 86, 96, 106},  {62, 87, 97, 107},
    {63, 88, 98, 108},    {64, 89, 99, 109},  {65, 90, 100, 110},
    {66, 91, 101, 111},   {67, 92, 102, 112}, {68, 93, 103, 113},  // F10
    {133, 135, 137, 139},                                          // F11
    {134, 136, 138, 140},                                          // F12
}};

constexpr int ctrl_space = 3;  // the PC keyboard's Ctrl+@
constexpr int shift_tab = 15;

}  // namespace scan

constexpr int plain(scan::Named named) { return extended + scan::named[named].plain; }

constexpr int f1 = plain(scan::f1);  // F1..F10 are f1 + 0..9
constexpr int home = plain(scan::home);
constexpr int up = plain(scan::up);
constexpr int page_up = plain(scan::page_up);
constexpr int left = plain(scan::left);
constexpr int right = plain(scan::right);
constexpr int end = plain(scan::end);
constexpr int down = plain(scan::down);
constexpr int page_down = plain(scan::page_down);
constexpr int insert = plain(scan::insert);
constexpr int del = plain(scan::del);

// No key of any keyboard: the console's screen has changed its size, and whatever is
// shown on it must be laid out again. Its "scan code" is no byte, so no input can
// spell it.
constexpr int screen_resized = extended + 256;

}  // namespace key
