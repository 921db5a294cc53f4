// Decoding the bytes a terminal sends for its keys (xterm, VT220, the Linux console)
// into the codes get_key returns: pure, so that it can be tested and fuzzed on its own.
#pragma once
#include <chrono>
#include <cstddef>
#include <string_view>
#include <vector>

// How long an Esc waits for the rest of an escape sequence before it counts as the key.
constexpr std::chrono::milliseconds escape_wait{100};

// The longest escape sequence taken; a longer one is dropped, so that what waits for more
// bytes never grows beyond this.
constexpr std::size_t longest_escape_sequence = 32;

struct DecodedKeys {
    // 1..255 for a character, 256 + scan code for an extended key.
    std::vector<int> keys;
    // Bytes used; the rest is the start of an escape sequence still waiting for its end.
    std::size_t consumed = 0;
};

// since_last_byte is the time since the last of the bytes arrived. Until escape_wait has
// passed, an unfinished escape sequence at the end is left unconsumed; after it, a lone
// Esc is the Esc key and a sequence cut short is dropped. Esc followed by another key is
// that key with Alt, as a PC keyboard gives it; sequences of no known key are dropped.
DecodedKeys decode_terminal_keys(std::string_view bytes, std::chrono::milliseconds since_last_byte);
