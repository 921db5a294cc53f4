// The filter line of the selection window: which entries a filter lets through, and the
// window narrowed by the keys typed, cell by cell on the in-memory screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/double_list.h"
#include "memory_console.h"
#include "selectwin/entry_filter.h"
#include "selectwin/screen/key_codes.h"
#include "selectwin/select_window.h"
#include "window_checks.h"

namespace {

using namespace window_checks;

const char* const title = " Verzeichnisauswahl ";

// Code page 850's ü and ä, as names written on DOS hold them.
const std::string cp850_ue = "\x81", cp850_ae = "\x84";

TEST(EntryFilter, EveryWordAnywhereInThePathFoldedAsTheSearchFolds) {
    const std::vector<std::string> texts = {
        "C:\\home\\jq\\src\\vrz",            // 0
        "D:\\work\\node_modules\\pkg\\src",  // 1
        "E:\\Über\\Straße",                  // 2 UTF-8
        "E:\\" + cp850_ue + "bung",          // 3 E:\übung in code page 850
        "C:\\Programme\\Ärger",              // 4
        "F:\\Îsland",                        // 5
        "C:\\vrz src",                       // 6 a blank in a name
    };
    std::vector<const char*> entries;
    for (const std::string& t : texts) entries.push_back(t.c_str());
    const EntryFilter filter(entries);
    struct Case {
        std::string filter;
        std::vector<std::size_t> found;
    };
    const Case cases[] = {
        {"", {0, 1, 2, 3, 4, 5, 6}},
        {"   ", {0, 1, 2, 3, 4, 5, 6}},
        {"vrz", {0, 6}},
        {"VRZ", {0, 6}},
        {"src vrz", {0, 6}},  // either order
        {"vrz src", {0, 6}},
        {"src  pkg ", {1}},  // blanks before, between and after
        {"src src", {0, 1, 6}},
        {"vrz src jq", {0}},
        {"rz\\s", {}},  // words lie in one entry: "vrz" ends the first
        {"vrzd:", {}},  // nor across two
        {"e:\\", {2, 3}},
        {"jq\\src", {0}},  // a path's backslashes are characters like any other
        {"über", {2}},     // UTF-8 folds as the search folds it
        {"straße", {2}},   // ß has no capital here: itself
        {"ärger", {4}},
        {cp850_ue + "bung", {3}},  // code page 850 as code page 850
        {cp850_ae, {}},            // its folded ä is no byte inside the UTF-8 Î
        {"übung", {}},             // UTF-8 never finds code page 850
        {"x", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(filter.matching(c.filter), c.found) << c.filter;
}

// A list of generated paths on drives C and D with a few that the tests look for.
std::vector<std::string> sample_entries() {
    std::vector<std::string> texts = {"C:\\Programme\\alt\\notes", "C:\\home\\jq\\src\\vrz"};
    for (int k = 1; k <= 30; ++k) {
        char text[48];
        std::snprintf(text, sizeof text, "D:\\work\\node_modules\\pkg%02d\\src", k);
        texts.push_back(text);
    }
    texts.push_back("E:\\Über\\Straße");
    texts.push_back("E:\\daten\\src-alt");
    return texts;
}

std::string pkg(int k) {
    char text[48];
    std::snprintf(text, sizeof text, "D:\\work\\node_modules\\pkg%02d\\src", k);
    return text;
}

// Keys as typed: a text is its characters, one by one.
void type(MemoryConsole& console, const std::string& text) {
    for (unsigned char c : text) console.press(c);
}

struct KeyCase {
    const char* name;
    std::vector<int> keys;  // -1 stands for the text that follows in `texts`
    std::vector<std::string> texts;
    std::string chosen;
};

// The keys of the filter line through select_directory: what Enter then takes, and the
// screen put back as it was.
TEST(FilterKeys, EnterTakesTheHighlightedEntryOfTheNarrowedList) {
    const std::vector<std::string> entries = sample_entries();
    const KeyCase cases[] = {
        {"a word", {'/', -1, key::enter}, {"vrz"}, "C:\\home\\jq\\src\\vrz"},
        {"two words", {'/', -1, key::enter}, {"src 07"}, pkg(7)},
        {"Backspace widens",
         {'/', -1, key::backspace, key::backspace, key::enter},
         {"vrzxx"},
         "C:\\home\\jq\\src\\vrz"},
        {"Backspace on nothing",
         {'/', key::backspace, key::down, key::enter},
         {},
         "C:\\home\\jq\\src\\vrz"},
        {"the highlight stays on its entry",
         {key::down, key::down, '/', -1, key::enter},
         {"pkg0"},
         pkg(1)},
        {"else the first shown",
         {key::down, key::down, '/', -1, key::enter},
         {"alt"},
         "C:\\Programme\\alt\\notes"},
        {"Esc clears the filter, the highlight stays",
         {'/', -1, key::escape, key::down, key::enter},
         {"pkg07"},
         pkg(8)},
        {"Esc with nothing typed closes it",
         {'/', key::escape, key::down, key::enter},
         {},
         "C:\\home\\jq\\src\\vrz"},
        {"Down and Up on the narrowed list",
         {'/', -1, key::down, key::down, key::up, key::enter},
         {"pkg"},
         pkg(2)},
        {"PgDn on the narrowed list",
         {'/', -1, key::page_down, key::page_down, key::enter},
         {"pkg"},
         pkg(24)},
        {"PgDn PgUp on the narrowed list",
         {'/', -1, key::page_down, key::page_down, key::page_down, key::page_up, key::enter},
         {"pkg"},
         pkg(19)},
        {"PgDn on a list shorter than a page",
         {'/', -1, key::page_down, key::enter},
         {"alt"},
         "E:\\daten\\src-alt"},
        {"a letter goes to the filter", {'/', 'e', key::enter}, {}, "C:\\Programme\\alt\\notes"},
        {"a letter without the filter jumps", {'e', key::enter}, {}, "E:\\Über\\Straße"},
        {"a letter after Esc jumps again",
         {'/', -1, key::escape, 'e', key::enter},
         {"pkg"},
         "E:\\Über\\Straße"},
        {"UTF-8 typed byte by byte", {'/', -1, key::enter}, {"über"}, "E:\\Über\\Straße"},
        {"Backspace takes a whole UTF-8 character",
         {'/', -1, key::backspace, -1, key::enter},
         {"straß", "ß"},
         "E:\\Über\\Straße"},
        {"Enter on nothing does nothing",
         {'/', -1, key::enter, key::backspace, key::enter},
         {"vrzq"},
         "C:\\home\\jq\\src\\vrz"},
        {"moving keys on nothing do nothing",
         {'/', -1, key::down, key::page_down, key::end, key::right, key::home, key::up,
          key::page_up, key::left, key::escape, key::enter},
         {"qq"},
         "C:\\Programme\\alt\\notes"},
        {"End and Left act on the highlighted line as ever",
         {'/', -1, key::end, key::left, key::enter},
         {"07"},
         pkg(7)},
        {"'/' inside the filter is a character",
         {'/', -1, key::backspace, key::enter},
         {"src/"},
         "C:\\home\\jq\\src\\vrz"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryConsole screen(80, 25);
        DoubleList list;
        for (const std::string& e : entries) list.append(e);
        std::size_t text = 0;
        for (int k : c.keys) {
            if (k == -1)
                type(screen, c.texts[text++]);
            else
                screen.press(k);
        }
        const Snapshot before = snapshot(screen);
        const char* chosen = select_directory(list, screen);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(screen.keys_left(), 0u);
        EXPECT_TRUE(snapshot(screen) == before) << difference(snapshot(screen), before, 80);
    }
}

// Esc twice: the filter goes, then the run, with the screen put back and message 1.
TEST(FilterKeys, EscTwiceAbandonsTheRun) {
    MemoryConsole screen(80, 25);
    DoubleList list;
    for (const std::string& e : sample_entries()) list.append(e);
    screen.press('/');
    type(screen, "pkg");
    screen.press({key::page_down, key::escape, key::escape});
    EXPECT_EXIT(select_directory(list, screen), ::testing::ExitedWithCode(1),
                "Abbruch durch Benutzer");
}

// The window on the 80 x 25 screen with the sample list: 34 entries, the widest of 30
// characters, so 30 columns (25..54) and 12 lines (6..17) inside the frame.
class FilterWindow : public ::testing::Test {
protected:
    static constexpr int left = 25, right = 54, top = 6, bottom = 17;
    MemoryConsole console{80, 25};
    DoubleList list;
    SelectWindow window{console};

    FilterWindow() {
        for (const std::string& e : sample_entries()) list.append(e);
        window.open_window(list, title, 30, 12);
    }
    void type(const std::string& text) {
        for (unsigned char c : text) window.type_into_filter(c);
    }
    std::string line(int row) const { return console.text(top + row - 1, left, right); }
    unsigned char attribute(int x, int y) const { return console.screen().cell(x, y).attribute; }
    std::string padded(std::string text) const {
        text.resize(right - left + 1, ' ');
        return text;
    }
    // The track cell with the position mark, 0 for none.
    int mark_at() const {
        for (int j = 1; j <= 10; ++j)
            if (console.screen().cell(right + 1, top + j).byte == 0xDB) return j;
        return 0;
    }
};

TEST_F(FilterWindow, BackspaceTakesTheLastCharacterWhole) {
    window.open_filter();
    type("straß");
    window.erase_from_filter();
    EXPECT_EQ(window.filter(), "stra");
    type("\xE4\xB8\xAD");  // three bytes
    window.erase_from_filter();
    EXPECT_EQ(window.filter(), "stra");
    type("\x81\x84");  // code page 850: a byte a character
    window.erase_from_filter();
    EXPECT_EQ(window.filter(), "stra\x81");
}

TEST_F(FilterWindow, TheFilterLineLiesInTheBottomBorder) {
    ASSERT_EQ(console.text(top - 1, left - 1, left - 1), "\xDA");  // where the test expects it
    const std::string border = "\xC0" + std::string(30, '\xC4') + "\xD9";
    EXPECT_EQ(console.text(bottom + 1, left - 1, right + 1), border);

    window.open_filter();
    EXPECT_EQ(console.text(bottom + 1, left - 1, right + 1),
              "\xC0\xC4/ " + std::string(27, '\xC4') + "\xD9");
    type("src v");
    EXPECT_EQ(console.text(bottom + 1, left - 1, right + 1),
              "\xC0\xC4/src v " + std::string(22, '\xC4') + "\xD9");
    // "/", the text and the blank for the next character in the highlight's colours.
    for (int x = left + 1; x <= left + 7; ++x) EXPECT_EQ(attribute(x, bottom + 1), highlight);
    EXPECT_EQ(attribute(left, bottom + 1), normal);
    EXPECT_EQ(attribute(left + 8, bottom + 1), normal);

    // A filter longer than the line shows its end, the corners stay.
    type(" " + std::string(40, 'y') + "z");
    EXPECT_EQ(console.text(bottom + 1, left - 1, right + 1),
              "\xC0\xC4/" + std::string(26, 'y') + "z \xD9");
    window.close_filter();
    EXPECT_EQ(console.text(bottom + 1, left - 1, right + 1), border);
}

TEST_F(FilterWindow, TheListAreaShowsTheEntriesLetThroughAndBlanksBelow) {
    window.open_filter();
    type("alt");
    EXPECT_EQ(window.count(), 2);
    EXPECT_EQ(line(1), padded("C:\\Programme\\alt\\notes"));
    EXPECT_EQ(line(2), padded("E:\\daten\\src-alt"));
    for (int row = 3; row <= 12; ++row) EXPECT_EQ(line(row), padded("")) << row;
    for (int x = left; x <= right; ++x) {
        EXPECT_EQ(attribute(x, top), highlight);
        EXPECT_EQ(attribute(x, top + 1), normal);
        EXPECT_EQ(attribute(x, top + 5), normal);
    }
    // The frame column with the scroll marks stays; the mark stands for the narrowed list.
    EXPECT_EQ(console.screen().cell(right + 1, top).byte, 0x18);
    EXPECT_EQ(console.screen().cell(right + 1, bottom).byte, 0x19);
    EXPECT_EQ(mark_at(), 6);  // 10 * 1 / 2 + 1
    window.line_down();
    EXPECT_EQ(mark_at(), 10);
    EXPECT_STREQ(window.chosen(), "E:\\daten\\src-alt");
    window.line_down();  // the last entry shown: nothing moves
    EXPECT_EQ(window.index(), 2);
    EXPECT_EQ(window.row(), 2);
}

TEST_F(FilterWindow, NothingLetThroughSaysSo) {
    window.open_filter();
    type("xx");
    EXPECT_EQ(window.count(), 0);
    EXPECT_EQ(window.chosen(), nullptr);
    EXPECT_EQ(line(1), padded("kein passendes Verzeichnis"));
    for (int x = left; x <= right; ++x) EXPECT_EQ(attribute(x, top), normal);
    for (int row = 2; row <= 12; ++row) EXPECT_EQ(line(row), padded("")) << row;
    EXPECT_EQ(mark_at(), 0);
    window.erase_from_filter();
    window.erase_from_filter();
    EXPECT_EQ(window.count(), 34);
    EXPECT_STREQ(window.chosen(), "C:\\Programme\\alt\\notes");
    EXPECT_EQ(line(1), padded("C:\\Programme\\alt\\notes"));
    EXPECT_EQ(line(12), padded(pkg(10)));
}

// While it still shows, the highlighted entry keeps its place on the screen as far as
// the list lets it; the list area is never left half empty while entries lie above.
TEST_F(FilterWindow, TheHighlightKeepsItsEntryAndItsLine) {
    for (int i = 0; i < 20; ++i) window.line_down();  // pkg19 on the last line
    ASSERT_STREQ(window.chosen(), pkg(19).c_str());
    ASSERT_EQ(window.row(), 12);
    window.open_filter();
    type("pkg");  // 30 entries: pkg19 is the 19th, still on the last line
    EXPECT_EQ(window.index(), 19);
    EXPECT_EQ(window.row(), 12);
    EXPECT_EQ(line(1), padded(pkg(8)));
    type("1");  // pkg10..pkg19: pkg19 the last of ten, all on one page
    EXPECT_EQ(window.count(), 10);
    EXPECT_EQ(window.index(), 10);
    EXPECT_EQ(window.row(), 10);
    EXPECT_EQ(line(1), padded(pkg(10)));
    EXPECT_EQ(line(10), padded(pkg(19)));
    EXPECT_EQ(line(11), padded(""));
    type("9");  // pkg19 alone
    EXPECT_EQ(window.row(), 1);
    EXPECT_EQ(line(1), padded(pkg(19)));
    window.erase_from_filter();  // "pkg1": ten again, on one page
    EXPECT_EQ(window.row(), 10);
    window.erase_from_filter();  // "pkg": 30 again; pkg19 stays on line 10
    EXPECT_EQ(window.index(), 19);
    EXPECT_EQ(window.row(), 10);
    EXPECT_EQ(line(1), padded(pkg(10)));
    EXPECT_EQ(line(12), padded(pkg(21)));
    type("x");                   // nothing
    window.erase_from_filter();  // the highlight on the first entry again
    EXPECT_EQ(window.index(), 1);
    EXPECT_EQ(window.row(), 1);
    EXPECT_STREQ(window.chosen(), pkg(1).c_str());
}

// A resize while the filter is open keeps the filter, its line and the narrowed list.
TEST(FilterResize, TheFilterStaysAcrossAResize) {
    MemoryConsole screen(80, 25);
    DoubleList list;
    for (const std::string& e : sample_entries()) list.append(e);
    std::vector<std::string> seen;
    screen.on_read([&](const MemoryConsole& s) {
        std::string all;
        for (int y = 1; y <= s.screen().lines(); ++y) all += s.text(y) + "\n";
        seen.push_back(all);
    });
    screen.press('/');
    type(screen, "pkg1");
    screen.press_resize(40, 10);
    screen.press(key::down);
    screen.press_resize(80, 25);
    screen.press(key::enter);
    EXPECT_EQ(select_directory(list, screen), pkg(11));
    // After the first resize: 8 lines of pkg10..pkg19 inside a frame of 40 columns, the
    // filter line in its bottom border.
    const std::string& at40 = seen[7];
    EXPECT_NE(at40.find("\xB3" + pkg(10) + "\x18"), std::string::npos) << at40;
    EXPECT_NE(at40.find("\xB3" + pkg(17) + "\x19"), std::string::npos) << at40;
    EXPECT_EQ(at40.find(pkg(18)), std::string::npos) << at40;
    EXPECT_NE(at40.find("\xC0\xC4/pkg1 \xC4"), std::string::npos) << at40;
}

// Every size the window knows, framed or not: the filter line and the narrowed list stay
// inside what the window covers, every line reads as its glyphs, the keys choose as
// they do on a large screen, and the screen comes back whole.
TEST(FilterSizes, TheFilterLineStaysInsideTheWindowOnEverySize) {
    const int widths[] = {1, 2, 3, 5, 10, 18, 19, 20, 21, 30, 40, 59, 60, 61, 80, 300};
    for (int columns : widths) {
        for (int lines : {1, 2, 3, 4, 5, 6, 8, 13, 14, 15, 25}) {
            MemoryConsole screen(columns, lines);
            // Letters in an attribute the window never uses, so that every cell it
            // draws differs from what lay under it.
            std::vector<unsigned char> under;
            for (int i = 0; i < columns * lines; ++i) {
                under.push_back(static_cast<unsigned char>('a' + i % 26));
                under.push_back(0x1E);
            }
            screen.restore_cells(1, 1, columns, lines, under.data());
            DoubleList list;
            for (const std::string& e : sample_entries()) list.append(e);
            const Snapshot before = snapshot(screen);
            // What the window covers: the cells that differ once it is open.
            int x0 = columns + 1, x1 = 0, y0 = lines + 1, y1 = 0;
            std::string problems;
            int reads = 0;
            screen.on_read([&](const MemoryConsole& s) {
                const Snapshot now = snapshot(s);
                for (int y = 1; y <= lines; ++y)
                    for (int x = 1; x <= columns; ++x) {
                        const std::size_t i = static_cast<std::size_t>((y - 1) * columns + x - 1);
                        if (now.cells[i] == before.cells[i]) continue;
                        if (reads == 0) {
                            x0 = std::min(x0, x), x1 = std::max(x1, x);
                            y0 = std::min(y0, y), y1 = std::max(y1, y);
                        } else if (x < x0 || x > x1 || y < y0 || y > y1) {
                            problems += "(" + std::to_string(x) + ", " + std::to_string(y) +
                                        ") at read " + std::to_string(reads) + "; ";
                        }
                    }
                if (problems.empty()) problems = stray_glyphs(s.screen());
                ++reads;
            });
            screen.press('/');
            type(screen, "über str");  // E:\Über\Straße alone
            screen.press({key::end, key::backspace, key::backspace, key::backspace});
            type(screen, "aße and a long tail of words that match nothing");
            screen.press({key::enter, key::down, key::end});  // nothing to take or move
            screen.press({key::escape, key::down, '/'});
            type(screen, "pkg");
            screen.press({key::page_down, key::down, key::up, key::enter});
            SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(lines));
            const char* chosen = select_directory(list, screen);
            ASSERT_NE(chosen, nullptr);
            // A page is the list lines that show: fewer on a low screen.
            EXPECT_EQ(std::string(chosen).substr(0, 23), pkg(1).substr(0, 23));
            EXPECT_EQ(problems, "");
            EXPECT_TRUE(snapshot(screen) == before);
        }
    }
}

}  // namespace
