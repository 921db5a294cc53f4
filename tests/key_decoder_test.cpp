// The terminal key decoder: the byte sequences of xterm, VT220, rxvt and the Linux
// console to the codes of get_key, and what waits for the rest of a sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "selectwin/screen/key_codes.h"
#include "selectwin/screen/terminal_key_decoder.h"

namespace {

using std::chrono::milliseconds;
constexpr milliseconds at_once{0};
constexpr milliseconds late{escape_wait};
constexpr int ext = key::extended;

struct Case {
    std::string input;
    milliseconds waited;
    std::vector<int> keys;
    std::size_t left = 0;  // bytes left waiting for more
};

std::string shown(const std::string& bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        if (c == 0x1B)
            text += "ESC ";
        else if (c < 0x20 || c >= 0x7F)
            text += "\\x" + std::to_string(c) + " ";
        else
            text += std::string(1, static_cast<char>(c)) + " ";
    }
    return text;
}

void expect_decoded(const Case& c) {
    const DecodedKeys d = decode_terminal_keys(c.input, c.waited);
    EXPECT_EQ(d.keys, c.keys) << shown(c.input);
    EXPECT_EQ(d.consumed, c.input.size() - c.left) << shown(c.input);
}

TEST(KeyDecoder, KeysOfTheWindow) {
    const Case cases[] = {
        // xterm, normal and application cursor mode
        {"\x1b[A", at_once, {key::up}},
        {"\x1b[B", at_once, {key::down}},
        {"\x1b[C", at_once, {key::right}},
        {"\x1b[D", at_once, {key::left}},
        {"\x1b[H", at_once, {key::home}},
        {"\x1b[F", at_once, {key::end}},
        {"\x1bOA", at_once, {key::up}},
        {"\x1bOB", at_once, {key::down}},
        {"\x1bOH", at_once, {key::home}},
        {"\x1bOF", at_once, {key::end}},
        // VT220, the Linux console, rxvt
        {"\x1b[1~", at_once, {key::home}},
        {"\x1b[4~", at_once, {key::end}},
        {"\x1b[7~", at_once, {key::home}},
        {"\x1b[8~", at_once, {key::end}},
        {"\x1b[5~", at_once, {key::page_up}},
        {"\x1b[6~", at_once, {key::page_down}},
        {"\x1b[2~", at_once, {key::insert}},
        {"\x1b[3~", at_once, {key::del}},
        // ordinary keys
        {"\r", at_once, {key::enter}},
        {"aZ5 ", at_once, {'a', 'Z', '5', ' '}},
        {"\t", at_once, {key::tab}},
        {"\x7f", at_once, {key::backspace}},
        {"\x08", at_once, {key::backspace}},
        {std::string(1, '\0'), at_once, {ext + 3}},
        {"\xc3\xbc", at_once, {0xC3, 0xBC}},  // UTF-8 comes byte by byte
    };
    for (const Case& c : cases) expect_decoded(c);
}

TEST(KeyDecoder, FunctionKeys) {
    const Case cases[] = {
        {"\x1bOP\x1bOQ\x1bOR\x1bOS", at_once, {315, 316, 317, 318}},
        {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", at_once, {315, 316, 317, 318, 319}},
        {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", at_once, {320, 321, 322, 323, 324}},
        {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", at_once, {315, 316, 317, 318, 319}},
        {"\x1b[23~\x1b[24~", at_once, {ext + 133, ext + 134}},
    };
    for (const Case& c : cases) expect_decoded(c);
}

TEST(KeyDecoder, ModifiersGiveThePcKeyboardsCodes) {
    const Case cases[] = {
        {"\x1b[1;2A", at_once, {key::up}},              // Shift: the same key
        {"\x1b[1;5A", at_once, {ext + 141}},            // Ctrl+Up
        {"\x1b[1;3B", at_once, {ext + 160}},            // Alt+Down
        {"\x1b[1;5D", at_once, {ext + 115}},            // Ctrl+Left
        {"\x1b[5;5~", at_once, {ext + 132}},            // Ctrl+PgUp
        {"\x1b[1;2P", at_once, {ext + 84}},             // Shift+F1
        {"\x1b[15;5~", at_once, {ext + 98}},            // Ctrl+F5
        {"\x1bO5A", at_once, {ext + 141}},              // old xterm: Ctrl+Up
        {"\x1b[2$", at_once, {key::insert}},            // rxvt Shift+Ins
        {"\x1b[6^", at_once, {ext + 118}},              // rxvt Ctrl+PgDn
        {"\x1b[Z", at_once, {ext + 15}},                // Shift+Tab
        {"\x1b\x1b[A", at_once, {ext + 152}},           // Esc before a sequence: Alt+Up
        {"\x1bx\x1bX", at_once, {ext + 45, ext + 45}},  // Alt+X, either case
        {"\x1b"
         "1\x1b\r",
         at_once,
         {ext + 120, ext + 28}},
        {"\x1bOM\x1bOp\x1bOk", at_once, {key::enter, '0', '+'}},  // application keypad
    };
    for (const Case& c : cases) expect_decoded(c);
}

TEST(KeyDecoder, EscWaitsForTheRestOfASequence) {
    const Case cases[] = {
        {"\x1b", at_once, {}, 1},       // may be the start of a sequence
        {"\x1b", late, {key::escape}},  // nothing came: the Esc key
        {"\x1b", milliseconds(99), {}, 1},
        {"ab\x1b[", at_once, {'a', 'b'}, 2},  // keys before it are not held back
        {"\x1b[1;", at_once, {}, 4},
        {"\x1b[1;", late, {}},  // cut short: dropped
        {"\x1bO", late, {}},
        {"\x1b\x1b", at_once, {}, 2},
        {"\x1b\x1b", late, {key::escape, key::escape}},
        {"\x1b[A\x1b", at_once, {key::up}, 1},
        {"\x1b[A\x1b[B", at_once, {key::up, key::down}},
        {"\x1b\x1b\x1b", late, {key::escape, key::escape, key::escape}},
    };
    for (const Case& c : cases) expect_decoded(c);
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
    const Case cases[] = {
        {"\x1b[99~a", at_once, {'a'}},
        {"\x1b[?1;2c", at_once, {}},              // a terminal's report
        {"\x1b[200~x\x1b[201~", at_once, {'x'}},  // bracketed paste markers
        {"\x1b[1\x01", at_once, {1}},             // broken off by a control byte
        {"\x1b[[z", at_once, {}},
        {"\x1bOz", at_once, {}},
        {"\x1b\x80", at_once, {}},                      // Alt with a key of no scan code
        {"\x1b[" + std::string(40, '1'), at_once, {}},  // too long to be a key
        {"\x1b[" + std::string(40, '1') + "A", at_once, {'A'}},
    };
    for (const Case& c : cases) expect_decoded(c);
}

// Sequences arriving byte by byte decode as when they arrive at once.
TEST(KeyDecoder, SequencesSplitAcrossReads) {
    for (const std::string sequence : {"\x1b[A", "\x1b[15;5~", "\x1b[[C", "\x1bOS", "\x1b\x1b[B"}) {
        std::string pending;
        std::vector<int> keys;
        for (char c : sequence) {
            pending.push_back(c);
            const DecodedKeys d = decode_terminal_keys(pending, at_once);
            keys.insert(keys.end(), d.keys.begin(), d.keys.end());
            pending.erase(0, d.consumed);
        }
        EXPECT_TRUE(pending.empty()) << shown(sequence);
        EXPECT_EQ(keys, decode_terminal_keys(sequence, at_once).keys) << shown(sequence);
        EXPECT_EQ(keys.size(), 1u) << shown(sequence);
    }
}

}  // namespace
