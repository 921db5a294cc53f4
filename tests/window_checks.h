// Checks of what the selection window shows, shared by its tests: the whole screen as a
// person sees it, generated paths, and the glyphs a terminal would show.
#pragma once
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "memory_console.h"
#include "platform/output.h"
#include "selectwin/screen/terminal_row.h"

namespace window_checks {

constexpr unsigned char normal = 0x70;
constexpr unsigned char highlight = 0x0F;

// Everything a person could see: every cell and the cursor.
struct Snapshot {
    std::vector<std::pair<unsigned char, unsigned char>> cells;
    int column = 0;
    int line = 0;
    Console::CursorShape shape = Console::CursorShape::normal;
    bool operator==(const Snapshot&) const = default;
};

inline Snapshot snapshot(const MemoryConsole& console) {
    const CellScreen& s = console.screen();
    Snapshot shot;
    for (int y = 1; y <= s.lines(); ++y)
        for (int x = 1; x <= s.columns(); ++x)
            shot.cells.emplace_back(s.cell(x, y).byte, s.cell(x, y).attribute);
    shot.column = s.cursor_column();
    shot.line = s.cursor_line();
    shot.shape = s.cursor_shape();
    return shot;
}

// Where two snapshots differ first, for a failure a person can read.
inline std::string difference(const Snapshot& a, const Snapshot& b, int columns) {
    for (std::size_t i = 0; i < a.cells.size() && i < b.cells.size(); ++i) {
        if (a.cells[i] != b.cells[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "cell (%d, %d): %02X/%02X against %02X/%02X",
                          static_cast<int>(i % columns) + 1, static_cast<int>(i / columns) + 1,
                          a.cells[i].first, a.cells[i].second, b.cells[i].first, b.cells[i].second);
            return text;
        }
    }
    return "cursor (" + std::to_string(a.column) + ", " + std::to_string(a.line) + ") against (" +
           std::to_string(b.column) + ", " + std::to_string(b.line) + ")";
}

// Path k (from 1) of a generated list: "C:\DIR07".
inline std::string path(int k) {
    char text[24];
    std::snprintf(text, sizeof text, "C:\\DIR%02d", k);
    return text;
}

// A line of n characters whose every position can be told apart: "C:\" and then digits.
inline std::string long_path(int n) {
    std::string text = "C:\\";
    for (int i = 3; i < n; ++i) text.push_back(static_cast<char>('0' + (i + 1) % 10));
    return text;
}

// What a terminal would be sent for each line of the screen reads as the cells' own
// characters only: the code-page-850 glyph of a byte, or a letter of the test's UTF-8
// names; never a character made of frame bytes (such as "\xC4\xBF" read as U+013F) and
// never a control byte.
inline std::string stray_glyphs(const CellScreen& screen) {
    static const std::set<std::string> allowed = [] {
        std::set<std::string> glyphs = {"ä", "ö", "ü", "ß", "Ä", "Ö", "Ü", "é", "中", "文"};
        for (int b = 0x80; b <= 0xFF; ++b)
            glyphs.insert(std::string(platform::cp850_glyph(static_cast<unsigned char>(b))));
        for (int b = 0x01; b < 0x20; ++b)
            glyphs.insert(std::string(platform::cp850_glyph(static_cast<unsigned char>(b))));
        return glyphs;
    }();
    std::string found;
    for (int y = 1; y <= screen.lines(); ++y) {
        std::string shown;  // without the colour sequences
        const std::string sent = render_terminal_row(screen.row(y));
        for (std::size_t k = 0; k < sent.size(); ++k) {
            if (sent.compare(k, 2, "\x1b[") == 0) {
                const std::size_t end = sent.find('m', k);
                if (end != std::string::npos) {
                    k = end;
                    continue;
                }
            }
            shown.push_back(sent[k]);
        }
        std::size_t i = 0;
        while (i < shown.size()) {
            const unsigned char c = static_cast<unsigned char>(shown[i]);
            if (c < 0x80) {
                if (c < 0x20 || c == 0x7F)
                    found += "a control byte on line " + std::to_string(y) + "; ";
                ++i;
                continue;
            }
            const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            if (!allowed.count(shown.substr(i, n)))
                found += shown.substr(i, n) + " on line " + std::to_string(y) + "; ";
            i += n;
        }
    }
    return found;
}

}  // namespace window_checks
