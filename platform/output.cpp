// Standard output and error: exact bytes for pipes and files, readable text on a UTF-8
// terminal.
#include "platform/output.h"

#include "platform/write_all.h"
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// True when the locale's character set (LC_ALL, LC_CTYPE, LANG) is UTF-8.
bool locale_is_utf8() {
    const char* value = nullptr;
    // The first variable that is set and not empty decides alone: LC_ALL=C gives false even when
    // LANG is en_US.UTF-8. An empty one counts as unset.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        value = std::getenv(name);
        if (value && *value) break;
        value = nullptr;
    }
    if (!value) return false;
    return strcasestr(value, "utf-8") || strcasestr(value, "utf8");
}

// UTF-8 forms of code-page-850 bytes 0x80..0xFF.
const char* const high_glyphs[128] = {
    "Ç",      "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É",      "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "ø", "£", "Ø", "×", "ƒ",
    "á",      "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "®", "¬", "½", "¼", "¡", "«", "»",
    "░",      "▒", "▓", "│", "┤", "Á", "Â", "À", "©", "╣", "║", "╗", "╝", "¢", "¥", "┐",
    "└",      "┴", "┬", "├", "─", "┼", "ã", "Ã", "╚", "╔", "╩", "╦", "╠", "═", "╬", "¤",
    "ð",      "Ð", "Ê", "Ë", "È", "ı", "Í", "Î", "Ï", "┘", "┌", "█", "▄", "¦", "Ì", "▀",
    "Ó",      "ß", "Ô", "Ò", "õ", "Õ", "µ", "þ", "Þ", "Ú", "Û", "Ù", "ý", "Ý", "¯", "´",
    "\u00AD", "±", "‗", "¾", "¶", "§", "÷", "¸", "°", "¨", "·", "¹", "³", "²", "■", "\u00A0",
};

// Glyphs of the control range as the PC character set draws them.
const char* const low_glyphs[32] = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
};

// Storage for the ASCII results of cp850_glyph, which returns views and so needs bytes that
// outlive the call. Each slot only ever holds its own index, so a later call does not change an
// earlier view.
char single[128][2];

// The answer of should_convert for one stream. It is worked out at the first write and then kept,
// so later changes to the locale variables have no effect.
struct StreamState {
    bool checked = false;
    bool convert = false;
};

StreamState out_state, err_state;
std::string out_buffer;

bool should_convert(int fd, StreamState& state) {
    if (!state.checked) {
        state.checked = true;
        state.convert = isatty(fd) && locale_is_utf8();
    }
    return state.convert;
}

// Every call is converted by itself, so a UTF-8 sequence has to arrive whole within one call to be
// recognised on a terminal.
void emit(int fd, StreamState& state, std::string_view bytes) {
    if (should_convert(fd, state)) {
        std::string text = cp850_for_display(bytes);
        write_all(fd, text.data(), text.size());
    } else {
        write_all(fd, bytes.data(), bytes.size());
    }
}

}  // namespace

std::string_view cp850_glyph(unsigned char byte) {
    if (byte >= 0x80) return high_glyphs[byte - 0x80];
    if (byte < 0x20) return low_glyphs[byte];
    if (byte == 0x7F) return "⌂";
    single[byte][0] = static_cast<char>(byte);
    return std::string_view(single[byte], 1);
}

std::size_t utf8_sequence_length(std::string_view text) {
    if (text.empty()) return 0;
    // Plain char may be signed; without the cast, bytes from 0x80 up would compare as negative
    // numbers.
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char c = b(0);
    if (c < 0x80) return 1;
    std::size_t length;
    unsigned int min_code;
    unsigned int code;
    // The lead byte gives the length, the first bits of the code and the smallest code that needs
    // this length. Continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up match no branch and
    // give 0.
    if ((c & 0xE0) == 0xC0) {
        length = 2, min_code = 0x80, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3, min_code = 0x800, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4, min_code = 0x10000, code = c & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes 3 * 64 + 0x29 =
        // 0xE9, which is not below 0x80, so the length is 2.
        code = (code << 6) | (b(i) & 0x3F);
    }
    // Refuses overlong forms (C0 80 decodes to 0, below 0x80), codes beyond the Unicode range and
    // the surrogates.
    if (code < min_code || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

std::string cp850_for_display(std::string_view bytes) {
    std::string text;
    // Only a starting size; the text grows further when many bytes become glyphs of two or three
    // bytes.
    text.reserve(bytes.size() + bytes.size() / 4);
    std::size_t i = 0;
    while (i < bytes.size()) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            text.push_back(static_cast<char>(c));  // control bytes keep their meaning on a stream
            ++i;
            continue;
        }
        // UTF-8 is tried first, so code-page-850 bytes that happen to form a valid sequence are
        // taken as UTF-8: C3 A9 comes out as "é", not as "├®".
        std::size_t n = utf8_sequence_length(bytes.substr(i));
        if (n > 0) {
            text.append(bytes.substr(i, n));
            i += n;
        } else {
            // Only one byte is used up here, so a valid sequence may start at the very next one.
            text.append(cp850_glyph(c));
            ++i;
        }
    }
    return text;
}

void write_stdout(std::string_view bytes) {
    // Tested once, and apart from out_state: even a terminal whose locale is not UTF-8 gets each
    // write at once, while pipes and files get theirs in blocks of 8192 bytes or more.
    static const bool terminal = isatty(1);
    out_buffer.append(bytes);
    // A person at a terminal sees progress lines and questions as they are written.
    if (terminal || out_buffer.size() >= 8192) flush_stdout();
}

void flush_stdout() {
    if (out_buffer.empty()) return;
    emit(1, out_state, out_buffer);
    out_buffer.clear();
}

// Held standard output is not flushed first, so an error text may appear ahead of output written
// before it.
void write_stderr(std::string_view bytes) { emit(2, err_state, bytes); }

}  // namespace platform
