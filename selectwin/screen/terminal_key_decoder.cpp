// The terminal key decoder: escape sequences to PC scan codes.
#include "selectwin/screen/terminal_key_decoder.h"

#include "selectwin/screen/key_codes.h"

namespace {

constexpr unsigned char esc = 0x1B;
constexpr int extended = key::extended;

using key::scan::del;
using key::scan::down;
using key::scan::end;
using key::scan::f1;
using key::scan::home;
using key::scan::insert;
using key::scan::left;
using key::scan::page_down;
using key::scan::page_up;
using key::scan::right;
using key::scan::up;

// Modifier bits as xterm counts them (its parameter is 1 + these).
constexpr int shift_bit = 1, alt_bit = 2, ctrl_bit = 4, meta_bit = 8;

int named_code(int named, int modifiers) {
    const key::scan::Codes& s = key::scan::named[static_cast<std::size_t>(named)];
    if (modifiers & (alt_bit | meta_bit)) return extended + s.alt;
    if (modifiers & ctrl_bit) return extended + s.ctrl;
    if (modifiers & shift_bit) return extended + s.shift;
    return extended + s.plain;
}

// Alt with an ordinary key: the scan code of that key on a US keyboard, 0 for none.
int alt_code(unsigned char c) {
    static constexpr char top_row[] = "qwertyuiop";
    static constexpr char middle_row[] = "asdfghjkl";
    static constexpr char bottom_row[] = "zxcvbnm";
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    for (int i = 0; top_row[i]; ++i)
        if (c == top_row[i]) return extended + 16 + i;
    for (int i = 0; middle_row[i]; ++i)
        if (c == middle_row[i]) return extended + 30 + i;
    for (int i = 0; bottom_row[i]; ++i)
        if (c == bottom_row[i]) return extended + 44 + i;
    if (c >= '1' && c <= '9') return extended + 120 + (c - '1');
    switch (c) {
    case '0':
        return extended + 129;
    case '-':
        return extended + 130;
    case '=':
        return extended + 131;
    case '[':
        return extended + 26;
    case ']':
        return extended + 27;
    case ';':
        return extended + 39;
    case '\'':
        return extended + 40;
    case '`':
        return extended + 41;
    case '\\':
        return extended + 43;
    case ',':
        return extended + 51;
    case '.':
        return extended + 52;
    case '/':
        return extended + 53;
    case '\r':
        return extended + 28;
    case '\t':
        return extended + 165;
    case 0x7F:
        return extended + 14;
    default:
        return 0;
    }
}

// A byte that is no part of an escape sequence.
int plain_code(unsigned char c) {
    if (c == 0) return extended + key::scan::ctrl_space;
    if (c == 0x7F) return 8;  // the Backspace key of most terminals
    return c;
}

struct Parse {
    enum Kind { key, drop, incomplete } kind = drop;
    std::size_t length = 0;
    int code = 0;
    int named = -1;  // the named key behind code, when there is one
    int modifiers = 0;
};

Parse key_of(std::size_t length, int code) { return {Parse::key, length, code, -1, 0}; }
Parse named_key(std::size_t length, int named, int modifiers) {
    return {Parse::key, length, named_code(named, modifiers), named, modifiers};
}
Parse dropped(std::size_t length) { return {Parse::drop, length, 0, -1, 0}; }
Parse incomplete() { return {Parse::incomplete, 0, 0, -1, 0}; }

bool is_parameter(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool is_final(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// Numbers of a parameter string "1;5": a missing number is 0; huge ones are capped.
struct Parameters {
    int values[4] = {0, 0, 0, 0};
    int count = 0;
    bool is_private = false;  // a report or private form, never a key

    explicit Parameters(std::string_view text) {
        count = text.empty() ? 0 : 1;
        for (unsigned char c : text) {
            if (c == ';') {
                ++count;
            } else if (c >= '0' && c <= '9') {
                if (count <= 4) {
                    int& v = values[count - 1];
                    v = v < 10000 ? v * 10 + (c - '0') : v;
                }
            } else {
                is_private = true;
            }
        }
    }
    int at(int i) const { return i < count && i < 4 ? values[i] : 0; }
    // xterm's modifier parameter, 1 + the modifier bits.
    int modifiers(int i) const { return at(i) >= 2 ? at(i) - 1 : 0; }
};

int named_for_letter(unsigned char final) {
    switch (final) {
    case 'A':
        return up;
    case 'B':
        return down;
    case 'C':
        return right;
    case 'D':
        return left;
    case 'H':
        return home;
    case 'F':
        return end;
    case 'P':
        return f1;
    case 'Q':
        return f1 + 1;
    case 'R':
        return f1 + 2;
    case 'S':
        return f1 + 3;
    default:
        return -1;
    }
}

// CSI n ~ of VT220, xterm, rxvt and the Linux console.
int named_for_number(int n) {
    switch (n) {
    case 1:
    case 7:
        return home;
    case 2:
        return insert;
    case 3:
        return del;
    case 4:
    case 8:
        return end;
    case 5:
        return page_up;
    case 6:
        return page_down;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return f1 + (n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return f1 + 5 + (n - 17);
    case 23:
        return f1 + 10;
    case 24:
        return f1 + 11;
    default:
        return -1;
    }
}

// s begins with ESC [.
Parse parse_csi(std::string_view s) {
    if (s.size() < 3) return incomplete();
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    if (at(2) == '[') {  // the Linux console's F1..F5: ESC [ [ A..E
        if (s.size() < 4) return incomplete();
        if (at(3) >= 'A' && at(3) <= 'E') return named_key(4, f1 + (at(3) - 'A'), 0);
        return is_final(at(3)) ? dropped(4) : dropped(3);
    }
    std::size_t i = 2;
    while (i < s.size() && is_parameter(at(i))) ++i;
    const std::size_t parameters_end = i;
    // rxvt ends its Shift forms with '$', which would otherwise be an intermediate byte.
    while (i < s.size() && at(i) >= 0x20 && at(i) <= 0x2F && at(i) != '$') ++i;
    if (i >= longest_escape_sequence) return dropped(i);
    if (i == s.size()) return incomplete();
    const unsigned char final = at(i);
    if (!is_final(final) && final != '$') return dropped(i);  // resumes at the odd byte
    const std::size_t length = i + 1;
    if (i != parameters_end) return dropped(length);
    const Parameters p(s.substr(2, parameters_end - 2));
    if (p.is_private) return dropped(length);

    if (int named = named_for_letter(final); named >= 0)
        return named_key(length, named, p.modifiers(1));
    int named = named_for_number(p.at(0));
    switch (final) {
    case '~':
        return named >= 0 ? named_key(length, named, p.modifiers(1)) : dropped(length);
    case '$':
        return named >= 0 ? named_key(length, named, shift_bit) : dropped(length);
    case '^':
        return named >= 0 ? named_key(length, named, ctrl_bit) : dropped(length);
    case '@':
        return named >= 0 ? named_key(length, named, ctrl_bit | shift_bit) : dropped(length);
    case 'Z':
        return key_of(length, extended + key::scan::shift_tab);
    default:
        return dropped(length);
    }
}

// The keypad in application mode: ESC O and a letter for each key.
int keypad_character(unsigned char final) {
    if (final >= 'p' && final <= 'y') return '0' + (final - 'p');
    switch (final) {
    case 'M':
        return '\r';
    case 'X':
        return '=';
    case 'j':
        return '*';
    case 'k':
        return '+';
    case 'l':
        return ',';
    case 'm':
        return '-';
    case 'n':
        return '.';
    case 'o':
        return '/';
    default:
        return 0;
    }
}

// s begins with ESC O.
Parse parse_ss3(std::string_view s) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    std::size_t i = 2;
    while (i < s.size() && is_parameter(at(i))) ++i;
    if (i >= longest_escape_sequence) return dropped(i);
    if (i == s.size()) return incomplete();
    const unsigned char final = at(i);
    if (!is_final(final)) {
        if (i == 2) return key_of(2, alt_code('O'));  // Alt+O, then the odd byte on its own
        return dropped(i);
    }
    const std::size_t length = i + 1;
    const Parameters p(s.substr(2, i - 2));
    if (p.is_private) return dropped(length);
    if (int named = named_for_letter(final); named >= 0)
        return named_key(length, named, p.count > 0 ? p.modifiers(p.count - 1) : 0);
    if (int c = keypad_character(final)) return key_of(length, c);
    return dropped(length);
}

// s begins with ESC.
Parse parse_escape(std::string_view s) {
    if (s.size() < 2) return incomplete();
    const unsigned char second = static_cast<unsigned char>(s[1]);
    if (second == '[') return parse_csi(s);
    if (second == 'O') return parse_ss3(s);
    if (second == esc) {
        // Some terminals send Alt with a cursor key as ESC and the key's sequence.
        if (s.size() < 3) return incomplete();
        const unsigned char third = static_cast<unsigned char>(s[2]);
        if (third != '[' && third != 'O') return key_of(1, esc);
        Parse inner = third == '[' ? parse_csi(s.substr(1)) : parse_ss3(s.substr(1));
        if (inner.kind == Parse::incomplete) return incomplete();
        if (inner.kind == Parse::key && inner.named >= 0)
            return named_key(inner.length + 1, inner.named, inner.modifiers | alt_bit);
        return key_of(1, esc);  // an Esc key of its own; the second starts afresh
    }
    const int code = alt_code(second);
    return code ? key_of(2, code) : dropped(2);
}

}  // namespace

DecodedKeys decode_terminal_keys(std::string_view bytes,
                                 std::chrono::milliseconds since_last_byte) {
    DecodedKeys out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c != esc) {
            out.keys.push_back(plain_code(c));
            ++i;
            continue;
        }
        const Parse p = parse_escape(bytes.substr(i));
        if (p.kind == Parse::incomplete) {
            if (since_last_byte < escape_wait) break;
            // Nothing more came: a lone Esc is the key, a sequence cut short is dropped.
            if (i + 1 == bytes.size() || static_cast<unsigned char>(bytes[i + 1]) == esc) {
                out.keys.push_back(esc);
                ++i;
                continue;
            }
            i = bytes.size();
            break;
        }
        if (p.kind == Parse::key) out.keys.push_back(p.code);
        i += p.length;
    }
    out.consumed = i;
    return out;
}
