// Rendering a line of cells for a UTF-8 terminal.
#include "selectwin/screen/terminal_row.h"

#include <string_view>

#include "platform/output.h"

namespace {

// ANSI colour numbers of the PC colours 0..7 (blue, green, cyan, red, ... in PC order).
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

unsigned int code_point(std::string_view bytes) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    switch (bytes.size()) {
    case 2:
        return ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
    case 3:
        return ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    default:
        return ((b(0) & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) |
               (b(3) & 0x3Fu);
    }
}

// Terminal columns a character takes: 0 for combining marks and zero-width characters,
// 2 for the wide East Asian ranges, else 1.
int display_width(unsigned int c) {
    if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
        (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x200B && c <= 0x200F) ||
        (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) ||
        (c >= 0xFE20 && c <= 0xFE2F))
        return 0;
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
        (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
        (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
        (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
        (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
        (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD))
        return 2;
    return 1;
}

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The bytes of one write (one run, in one attribute) on the line, in their order: also
// the pieces that a later write, such as the title over the frame's top line, has left
// on either side of it.
std::string bytes_of_write(std::span<const Cell> cells, const Cell& one) {
    std::string bytes;
    for (const Cell& c : cells)
        if (c.run == one.run && c.attribute == one.attribute)
            bytes.push_back(static_cast<char>(c.byte));
    return bytes;
}

// Whether the bytes of one write hold UTF-8 text: valid UTF-8 throughout, except that
// the window's clipping may have cut a character at either end. Code page 850 text,
// such as a frame line, fails this even where two of its bytes would make a character,
// and so do the pieces of it that are left beside a title ("\xC4\xBF" is "─┐", not
// U+013F).
bool is_utf8_text(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && i < 3 && is_continuation(static_cast<unsigned char>(bytes[i]))) ++i;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = platform::utf8_sequence_length(std::string_view(bytes).substr(i));
        if (n >= 2) {
            i += n;
            continue;
        }
        // The start of a character cut at the end of the write.
        const std::size_t needed = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (c < 0xC2 || c > 0xF4 || bytes.size() - i >= needed) return false;
        for (std::size_t k = i + 1; k < bytes.size(); ++k)
            if (!is_continuation(static_cast<unsigned char>(bytes[k]))) return false;
        return true;
    }
    return true;
}

}  // namespace

std::string sgr_for_attribute(unsigned char attribute) {
    if (attribute == 0x07) return "\x1b[0m";
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    std::string sgr = "\x1b[0;";
    sgr += std::to_string((foreground >= 8 ? 90 : 30) + ansi_colour[foreground & 7]);
    sgr += ';';
    sgr += std::to_string(40 + ansi_colour[background]);
    sgr += 'm';
    return sgr;
}

std::string render_terminal_row(std::span<const Cell> cells) {
    std::string out;
    int attribute = -1;
    int owed = 0;  // columns the characters so far took less than their cells
    std::size_t run_end = 0;
    bool utf8 = false;  // the current write is UTF-8 text
    std::size_t i = 0;
    while (i < cells.size()) {
        const Cell& c = cells[i];
        if (i == run_end) {
            // A new write (or colour) begins: make up the columns of the one before.
            out.append(static_cast<std::size_t>(owed), ' ');
            owed = 0;
            run_end = i + 1;
            while (run_end < cells.size() && cells[run_end].run == c.run &&
                   cells[run_end].attribute == c.attribute)
                ++run_end;
            utf8 = c.run != 0 && is_utf8_text(bytes_of_write(cells, c));
        }
        if (c.attribute != attribute) {
            attribute = c.attribute;
            out += sgr_for_attribute(c.attribute);
        }
        if (c.byte >= 0x80 && utf8) {
            char bytes[4];
            std::size_t n = 0;
            for (std::size_t k = i; k < run_end && n < 4; ++k)
                bytes[n++] = static_cast<char>(cells[k].byte);
            const std::size_t length = platform::utf8_sequence_length({bytes, n});
            // C1 controls are valid UTF-8 too, but a terminal may act on them.
            if (length >= 2 && code_point({bytes, length}) >= 0xA0) {
                out.append(bytes, length);
                owed += static_cast<int>(length) - display_width(code_point({bytes, length}));
                i += length;
                continue;
            }
        }
        out += platform::cp850_glyph(c.byte);
        ++i;
    }
    out.append(static_cast<std::size_t>(owed), ' ');
    return out;
}
