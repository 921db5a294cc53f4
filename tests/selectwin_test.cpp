// The selection window on the in-memory screen, cell by cell: geometry, frame, scroll
// marks, moving the highlight, the keys, and the screen put back on every way out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "database/double_list.h"
#include "memory_console.h"
#include "platform/output.h"
#include "platform/process.h"
#include "selectwin/screen/key_codes.h"
#include "selectwin/screen/terminal_row.h"
#include "selectwin/select_window.h"
#include "test_support.h"
#include "window_checks.h"

namespace {

using namespace window_checks;

const char* const title = " Verzeichnisauswahl ";
const std::string corner_top_left = "\xDA", corner_top_right = "\xBF";
constexpr unsigned char vertical = 0xB3, up_arrow = 0x18, down_arrow = 0x19, mark = 0xDB,
                        track = 0xB1;

#define EXPECT_SCREEN_EQ(a, b) EXPECT_TRUE((a) == (b)) << difference((a), (b), 80)

// The list area of a window of `width` columns and `rows` lines on the 80 x 25 screen.
struct Area {
    int left, right, top, bottom;
};
Area area(int width, int rows) {
    const int left = (80 - width) / 2, top = (25 - rows) / 2;
    return {left, left + width - 1, top, top + rows - 1};
}

class WindowTest : public ::testing::Test {
protected:
    MemoryConsole console{80, 25};
    DoubleList list;
    std::vector<std::string> entries;
    SelectWindow window{console};

    // The screen under the window: every cell different, in attributes other than the
    // window's, the cursor somewhere in the middle.
    WindowTest() {
        std::vector<unsigned char> cells;
        const char* bytes = "0123456789abcdefghij\x81\x84\x94";
        for (int y = 1; y <= 25; ++y)
            for (int x = 1; x <= 80; ++x) {
                cells.push_back(static_cast<unsigned char>(bytes[(x * 7 + y) % 23]));
                cells.push_back((x + y) % 7 ? 0x1E : 0x4F);
            }
        console.restore_cells(1, 1, 80, 25, cells.data());
        console.move_cursor(7, 21);
        console.set_foreground(14);
        console.set_background(1);
    }

    void fill(const std::vector<std::string>& texts) {
        for (const std::string& t : texts) {
            entries.push_back(t);
            list.append(t);
        }
    }
    // n generated paths, the first made up with 'x' to `longest` characters.
    void fill(int n, std::size_t longest = 0) {
        std::vector<std::string> texts;
        for (int k = 1; k <= n; ++k) texts.push_back(path(k));
        if (texts[0].size() < longest) texts[0].append(longest - texts[0].size(), 'x');
        fill(texts);
    }
    void open(int width) { window.open_window(list, title, width, 12); }

    std::string text(int line, int first, int last) const {
        return console.text(line, first, last);
    }
    unsigned char byte(int x, int y) const { return console.screen().cell(x, y).byte; }
    unsigned char attribute(int x, int y) const { return console.screen().cell(x, y).attribute; }

    // List line `row` shows `shown`, cut or made up with blanks to the width, in one
    // attribute.
    void expect_line(const Area& a, int row, const std::string& shown, unsigned char attr) {
        const int width = a.right - a.left + 1;
        std::string expected = shown.substr(0, static_cast<std::size_t>(width));
        expected.resize(static_cast<std::size_t>(width), ' ');
        const int y = a.top + row - 1;
        EXPECT_EQ(text(y, a.left, a.right), expected) << "list line " << row;
        for (int x = a.left; x <= a.right; ++x)
            ASSERT_EQ(attribute(x, y), attr) << "list line " << row << ", column " << x;
    }
    // The list area shows the entries from `first` (1-based) on, the one on `row`
    // highlighted and shifted by `shift`, the others normal from their start.
    void expect_list(const Area& a, int first, int row, int shift = 0) {
        for (int r = 1; r <= a.bottom - a.top + 1; ++r) {
            const std::string& entry = entries[static_cast<std::size_t>(first + r - 2)];
            if (r == row)
                expect_line(a, r, entry.substr(static_cast<std::size_t>(shift)), highlight);
            else
                expect_line(a, r, entry, normal);
        }
    }
    // The frame column right of the list area in scroll mode, the mark on track cell `at`.
    void expect_scroll_marks(const Area& a, int at) {
        const int x = a.right + 1;
        EXPECT_EQ(byte(x, a.top), up_arrow);
        EXPECT_EQ(attribute(x, a.top), highlight);
        for (int j = 1; j <= 10; ++j) {
            EXPECT_EQ(byte(x, a.top + j), j == at ? mark : track) << "track cell " << j;
            EXPECT_EQ(attribute(x, a.top + j), normal);
        }
        EXPECT_EQ(byte(x, a.bottom), down_arrow);
        EXPECT_EQ(attribute(x, a.bottom), highlight);
    }
};

TEST_F(WindowTest, TwentyEntriesOnEightyByTwentyFiveCellForCell) {
    fill(20, 45);
    const Snapshot before = snapshot(console);
    open(46);

    // Frame 16..63 x 5..18 around the list area 17..62 x 6..17.
    EXPECT_EQ(text(5, 16, 63),
              "\xDA" + std::string(12, '\xC4') + title + std::string(14, '\xC4') + "\xBF");
    EXPECT_EQ(text(18, 16, 63), "\xC0" + std::string(46, '\xC4') + "\xD9");
    for (int x = 16; x <= 63; ++x) {
        EXPECT_EQ(attribute(x, 5), normal);
        EXPECT_EQ(attribute(x, 18), normal);
    }
    for (int y = 6; y <= 17; ++y) {
        EXPECT_EQ(byte(16, y), vertical);
        EXPECT_EQ(attribute(16, y), normal);
    }
    const Area a{17, 62, 6, 17};
    expect_scroll_marks(a, 1);
    expect_list(a, 1, 1);

    // Nothing outside the frame changed.
    const Snapshot now = snapshot(console);
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) {
            if (x >= 16 && x <= 63 && y >= 5 && y <= 18) continue;
            const std::size_t i = static_cast<std::size_t>((y - 1) * 80 + x - 1);
            ASSERT_EQ(now.cells[i], before.cells[i]) << "(" << x << ", " << y << ")";
        }
    EXPECT_EQ(console.screen().cursor_shape(), Console::CursorShape::hidden);
}

TEST_F(WindowTest, TwelveEntriesHaveAPlainFrameThirteenHaveScrollMarks) {
    fill(12);
    open(30);
    const Area a = area(30, 12);
    for (int y = a.top; y <= a.bottom; ++y) {
        EXPECT_EQ(byte(a.right + 1, y), vertical);
        EXPECT_EQ(attribute(a.right + 1, y), normal);
    }
    expect_list(a, 1, 1);

    MemoryConsole other(80, 25);
    DoubleList thirteen;
    for (int k = 1; k <= 13; ++k) thirteen.append(path(k));
    SelectWindow scrolling(other);
    scrolling.open_window(thirteen, title, 30, 12);
    const int x = a.right + 1;
    EXPECT_EQ(other.screen().cell(x, a.top).byte, up_arrow);
    EXPECT_EQ(other.screen().cell(x, a.top + 1).byte, mark);
    EXPECT_EQ(other.screen().cell(x, a.top + 2).byte, track);
    EXPECT_EQ(other.screen().cell(x, a.bottom).byte, down_arrow);
    EXPECT_EQ(other.text(a.bottom, a.left, a.left + 7), path(12));
}

TEST_F(WindowTest, PositionMarkFollowsTheEntryOnTheTrack) {
    fill(40);
    open(30);
    const Area a = area(30, 12);
    const std::pair<int, int> cases[] = {{1, 1},   {2, 1},   {4, 2},   {20, 6}, {35, 9},
                                         {36, 10}, {37, 10}, {39, 10}, {40, 10}};
    int index = 1;
    for (auto [entry, cell] : cases) {
        while (index < entry) {
            window.line_down();
            ++index;
        }
        ASSERT_EQ(window.index(), entry);
        expect_scroll_marks(a, cell);
    }
}

TEST_F(WindowTest, DownOnTheLastLineScrollsTheListAndKeepsTheFrameColumn) {
    fill(20);
    open(30);
    const Area a = area(30, 12);
    for (int i = 0; i < 12; ++i) window.line_down();
    EXPECT_EQ(window.index(), 13);
    EXPECT_EQ(window.row(), 12);
    expect_list(a, 2, 12);
    expect_scroll_marks(a, 7);  // 10 * 13 / 20 + 1
    for (int y = a.top; y <= a.bottom; ++y) EXPECT_EQ(byte(a.left - 1, y), vertical);
}

TEST_F(WindowTest, UpOnLineOneWithEntriesAboveInsertsALineBelowTheFrameColumn) {
    fill(20);
    open(30);
    const Area a = area(30, 12);
    for (int i = 0; i < 12; ++i) window.line_down();
    window.page_up();  // to line 1 without scrolling: entry 2
    expect_list(a, 2, 1);

    window.line_up();
    EXPECT_EQ(window.index(), 1);
    EXPECT_EQ(window.row(), 1);
    // The list moved down: entry 2 redrawn normal on line 2, entry 1 highlighted on 1.
    expect_list(a, 1, 1);
    expect_scroll_marks(a, 1);
    for (int y = a.top; y <= a.bottom; ++y) EXPECT_EQ(byte(a.left - 1, y), vertical);

    const Snapshot at_top = snapshot(console);
    window.line_up();  // on the first entry: nothing at all
    EXPECT_SCREEN_EQ(snapshot(console), at_top);
    EXPECT_EQ(window.index(), 1);
}

TEST_F(WindowTest, TwoEntriesUpOnTheFirstAndDownOnTheLastChangeNothing) {
    fill(2);
    open(30);
    const Snapshot first = snapshot(console);
    window.line_up();
    EXPECT_SCREEN_EQ(snapshot(console), first);
    window.line_down();
    const Snapshot second = snapshot(console);
    expect_list(area(30, 2), 1, 2);
    window.line_down();
    EXPECT_SCREEN_EQ(snapshot(console), second);
    EXPECT_EQ(window.index(), 2);
}

TEST_F(WindowTest, PagingOnAndOffTheEdgeLines) {
    fill(20);
    open(30);
    const Area a = area(30, 12);

    window.page_down();  // line 1 to line 12 without scrolling
    EXPECT_EQ(window.index(), 12);
    expect_list(a, 1, 12);

    window.page_down();  // on line 12: a page down, stopping at the last entry
    EXPECT_EQ(window.index(), 20);
    EXPECT_EQ(window.row(), 12);
    expect_list(a, 9, 12);
    expect_scroll_marks(a, 10);

    const Snapshot at_end = snapshot(console);
    window.page_down();
    EXPECT_SCREEN_EQ(snapshot(console), at_end);

    window.page_up();  // line 12 to line 1 without scrolling
    EXPECT_EQ(window.index(), 9);
    EXPECT_EQ(window.row(), 1);
    expect_list(a, 9, 1);

    window.page_up();  // on line 1: up by up to a page, stopping at the first entry
    EXPECT_EQ(window.index(), 1);
    expect_list(a, 1, 1);
}

TEST_F(WindowTest, PageDownWithFewerEntriesLeftThanLinesStopsAtTheLast) {
    fill(15);
    open(30);
    const Area a = area(30, 12);
    window.page_down();
    window.page_down();
    EXPECT_EQ(window.index(), 15);
    EXPECT_EQ(window.row(), 12);
    expect_list(a, 4, 12);
}

// Page after page down a long list and back up: each page key moves by the lines shown,
// whether it only takes the highlight to the edge line or scrolls a whole page.
TEST(Paging, EachPageKeyMovesByAWholePage) {
    struct Step {
        int key, index, row, first_shown;
    };
    struct Case {
        int columns, lines, count;
        int left, top, rows;  // the list area
        std::vector<Step> steps;
    };
    const std::vector<Step> fifty_on_25_lines = {
        {key::page_down, 12, 12, 1},  {key::page_down, 24, 12, 13}, {key::page_down, 36, 12, 25},
        {key::page_down, 48, 12, 37}, {key::page_down, 50, 12, 39}, {key::page_down, 50, 12, 39},
        {key::page_up, 39, 1, 39},    {key::page_up, 27, 1, 27},    {key::page_up, 15, 1, 15},
        {key::page_up, 3, 1, 3},      {key::page_up, 1, 1, 1},      {key::down, 2, 2, 1},
        {key::page_down, 12, 12, 1},  {key::up, 11, 11, 1},         {key::page_up, 1, 1, 1},
    };
    // A low screen: a page is the eight lines that show.
    const std::vector<Step> twenty_on_10_lines = {
        {key::page_down, 8, 8, 1}, {key::page_down, 16, 8, 9}, {key::page_down, 20, 8, 13},
        {key::page_up, 13, 1, 13}, {key::page_up, 5, 1, 5},    {key::page_up, 1, 1, 1},
    };
    const Case cases[] = {
        {80, 25, 50, 25, 6, 12, fifty_on_25_lines},
        {40, 10, 20, 5, 2, 8, twenty_on_10_lines},
    };
    for (const Case& c : cases) {
        MemoryConsole screen(c.columns, c.lines);
        DoubleList list;
        for (int k = 1; k <= c.count; ++k) list.append(path(k));
        SelectWindow window(screen);
        window.open_window(list, title, 30, 12);
        int step = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.lines) + ", step " +
                         std::to_string(++step));
            if (s.key == key::page_down) window.page_down();
            if (s.key == key::page_up) window.page_up();
            if (s.key == key::down) window.line_down();
            if (s.key == key::up) window.line_up();
            EXPECT_EQ(window.index(), s.index);
            EXPECT_EQ(window.row(), s.row);
            EXPECT_STREQ(window.chosen(), path(s.index).c_str());
            for (int r = 1; r <= c.rows; ++r) {
                const int y = c.top + r - 1;
                EXPECT_EQ(screen.text(y, c.left, c.left + 7), path(s.first_shown + r - 1))
                    << "list line " << r;
                EXPECT_EQ(screen.screen().cell(c.left, y).attribute,
                          r == s.row ? highlight : normal)
                    << "list line " << r;
            }
        }
    }
}

TEST_F(WindowTest, HorizontalScrollOfALongHighlightedLine) {
    const std::string hundred = long_path(100);
    fill({hundred, "C:\\SHORT"});
    open(70);
    const Area a = area(70, 2);
    expect_list(a, 1, 1);

    window.shift_end();
    expect_line(a, 1, hundred.substr(30), highlight);  // characters 31..100
    window.shift_right();
    EXPECT_EQ(window.shift(), 30);
    window.shift_home();
    expect_line(a, 1, hundred, highlight);
    for (int i = 0; i < 3; ++i) window.shift_right();
    expect_line(a, 1, hundred.substr(3), highlight);
    window.shift_left();
    expect_line(a, 1, hundred.substr(2), highlight);
    for (int i = 0; i < 5; ++i) window.shift_left();
    EXPECT_EQ(window.shift(), 0);
    expect_line(a, 1, hundred, highlight);
    // The frame column stays: a line of exactly the width does not wrap.
    EXPECT_EQ(byte(a.right + 1, a.top), vertical);

    window.shift_end();
    window.line_down();  // the long line from its start again, normal
    expect_list(a, 1, 2);
    EXPECT_EQ(window.shift(), 0);

    const Snapshot fits = snapshot(console);
    window.shift_right();  // a line that fits does not move
    window.shift_end();
    EXPECT_SCREEN_EQ(snapshot(console), fits);
}

TEST_F(WindowTest, JumpToLetterMovesToTheFirstEntryOfThatDrive) {
    std::vector<std::string> texts;
    for (int k = 1; k <= 20; ++k) {
        const char drive = k <= 5 ? 'C' : k <= 10 ? 'D' : k <= 18 ? 'E' : 'F';
        texts.push_back(std::string(1, drive) + ":\\DIR" + std::to_string(k));
    }
    fill(texts);
    open(30);
    const Area a = area(30, 12);

    struct Case {
        int letter, index, row, first_shown;
    };
    const Case cases[] = {
        {'e', 11, 11, 1},  // down, no scrolling
        {'D', 6, 6, 1},    // up, either case
        {'d', 6, 6, 1},    // the same letter again stays
        {'F', 19, 12, 8},  // down, scrolling line by line
        {'c', 1, 1, 1},    // up to the top, scrolling back
    };
    for (const Case& c : cases) {
        window.jump_to_letter(c.letter);
        EXPECT_EQ(window.index(), c.index) << static_cast<char>(c.letter);
        EXPECT_EQ(window.row(), c.row) << static_cast<char>(c.letter);
        expect_list(a, c.first_shown, c.row);
    }
    // The list's own cursor follows: one more step down lands on the next entry.
    window.jump_to_letter('E');
    window.line_down();
    EXPECT_STREQ(window.chosen(), "E:\\DIR12");

    const Snapshot before = snapshot(console);
    window.jump_to_letter('x');  // no entry on that drive
    EXPECT_SCREEN_EQ(snapshot(console), before);
    EXPECT_EQ(window.index(), 12);
    window.line_up();
    EXPECT_STREQ(window.chosen(), "E:\\DIR11");
}

TEST_F(WindowTest, CloseWindowPutsScreenAndCursorBack) {
    fill(20, 45);
    const Snapshot before = snapshot(console);
    open(46);
    window.line_down();
    window.page_down();
    window.shift_end();
    window.close_window();
    Snapshot after = snapshot(console);
    EXPECT_EQ(after.shape, Console::CursorShape::normal);
    EXPECT_SCREEN_EQ(after, before);
    // The console's attribute stays at normal.
    EXPECT_EQ(console.screen().attribute(), normal);
}

// select_directory with a scripted keyboard.
class SelectTest : public WindowTest {};

TEST_F(SelectTest, WidthFollowsTheLongestEntry) {
    const std::pair<std::size_t, int> cases[] = {{10, 30}, {29, 30}, {30, 30}, {31, 32}, {32, 32},
                                                 {45, 46}, {69, 70}, {70, 70}, {71, 70}, {150, 70}};
    for (const auto& c : cases) {
        const std::size_t longest = c.first;
        const int width = c.second;
        MemoryConsole screen(80, 25);
        DoubleList two;
        const std::string first = long_path(static_cast<int>(longest));
        two.append(first);
        two.append("C:\\B");
        const Area a = area(width, 2);
        bool looked = false;
        screen.on_read([&](const MemoryConsole& s) {
            if (looked) return;
            looked = true;
            EXPECT_EQ(s.text(a.top - 1, a.left - 1, a.left - 1), corner_top_left) << longest;
            EXPECT_EQ(s.text(a.top - 1, a.right + 1, a.right + 1), corner_top_right) << longest;
            // Longer lines are cut at the width; the frame stays beside them.
            EXPECT_EQ(s.text(a.top, a.left, a.right),
                      (first + std::string(70, ' ')).substr(0, static_cast<std::size_t>(width)));
            EXPECT_EQ(s.screen().cell(a.right + 1, a.top).byte, vertical);
        });
        screen.press(key::enter);
        EXPECT_STREQ(select_directory(two, screen), first.c_str());
        EXPECT_TRUE(looked);
    }
}

TEST_F(SelectTest, KeysMoveTheHighlightAndEnterReturnsIt) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        int chosen;
    };
    const Case cases[] = {
        {"Enter at once", {}, 1},
        {"Down Down", {key::down, key::down}, 3},
        {"Down Up", {key::down, key::up}, 1},
        {"PgDn", {key::page_down}, 12},
        {"PgDn PgDn PgUp", {key::page_down, key::page_down, key::page_up}, 9},
        {"letter", {'c'}, 1},
        {"Home End Left Right leave the entry", {key::end, key::left, key::home, key::right}, 1},
    };
    for (const Case& c : cases) {
        MemoryConsole screen(80, 25);
        DoubleList twenty;
        for (int k = 1; k <= 20; ++k) twenty.append(path(k));
        for (int k : c.keys) screen.press(k);
        screen.press(key::enter);
        EXPECT_EQ(select_directory(twenty, screen), path(c.chosen)) << c.name;
        EXPECT_EQ(screen.keys_left(), 0u) << c.name;
    }
}

TEST_F(SelectTest, ExtendedKeysFromEitherCursorBlock) {
    // The separate cursor block sends 0xE0 where the keypad sends 0.
    console.press_raw(0xE0);
    console.press_raw(key::down - key::extended);
    console.press_raw(0);
    console.press_raw(key::down - key::extended);
    EXPECT_EQ(get_key(console), key::down);
    EXPECT_EQ(get_key(console), key::down);
    console.press('a');
    EXPECT_EQ(get_key(console), 'a');
}

TEST_F(SelectTest, RightStopsWithTheLastCharacterInTheLastColumn) {
    const std::string hundred = long_path(100);  // 30 characters wider than the window
    fill({hundred, "C:\\SHORT"});
    const Area a = area(70, 2);
    const int rights = 40;
    for (int i = 0; i < rights; ++i) console.press(key::right);
    console.press(key::enter);
    // The screen as each key comes to be read: Right is read as 0 and its scan code.
    std::vector<Snapshot> before_key;
    std::vector<std::string> shown;
    int reads = 0;
    console.on_read([&](const MemoryConsole& s) {
        if (reads++ % 2) return;
        before_key.push_back(snapshot(s));
        shown.push_back(s.text(a.top, a.left, a.right));
    });
    EXPECT_EQ(select_directory(list, console), hundred);
    ASSERT_EQ(before_key.size(), static_cast<std::size_t>(rights + 1));

    // Right until it stops: after `moved` Rights the next one changes nothing.
    int moved = 0;
    while (moved < rights && !(before_key[moved + 1] == before_key[moved])) ++moved;
    ASSERT_LT(moved, rights) << "Right never stopped";
    EXPECT_EQ(shown[moved], hundred.substr(30));
    EXPECT_EQ(shown[moved].back(), hundred.back()) << "the last character in the last column";
    for (int k = moved + 1; k <= rights; ++k) EXPECT_SCREEN_EQ(before_key[k], before_key[moved]);
}

TEST_F(SelectTest, OtherKeysDoNothing) {
    fill(20);
    const int ignored[] = {
        key::f1, key::f1 + 9,    key::insert, key::del, key::tab,           '0', '7', ' ',
        '-',     key::backspace, 0x81,        0xE1,     key::extended + 119};
    for (int k : ignored) console.press(k);
    console.press(key::enter);
    bool have_first = false;
    Snapshot first;
    int reads = 0;
    console.on_read([&](const MemoryConsole& s) {
        ++reads;
        if (!have_first) {
            first = snapshot(s);
            have_first = true;
        } else {
            EXPECT_SCREEN_EQ(snapshot(s), first);
        }
    });
    EXPECT_EQ(select_directory(list, console), entries[0]);
    EXPECT_GT(reads, 13);
}

TEST_F(SelectTest, EnterPutsScreenAndCursorBack) {
    fill(20, 45);
    const Snapshot before = snapshot(console);
    console.press({key::page_down, key::down, key::end, key::enter});
    EXPECT_EQ(select_directory(list, console), entries[12]);
    EXPECT_SCREEN_EQ(snapshot(console), before);
}

// The restore hook runs inside fatal_error before the message is written; the child
// reports there whether the screen was already put back.
MemoryConsole* watched_console = nullptr;
const Snapshot* screen_before = nullptr;
void report_screen() {
    const char* verdict =
        snapshot(*watched_console) == *screen_before ? "screen as before\n" : "screen changed\n";
    ssize_t w = ::write(2, verdict, std::char_traits<char>::length(verdict));
    (void)w;
}

TEST_F(SelectTest, EscPutsScreenAndCursorBackAndEndsWithMessageOne) {
    fill(20, 45);
    const Snapshot before = snapshot(console);
    watched_console = &console;
    screen_before = &before;
    console.press({key::down, key::page_down, key::right, key::escape});
    EXPECT_EXIT(
        {
            platform::set_restore_hook(report_screen);
            select_directory(list, console);
        },
        ::testing::ExitedWithCode(1), "screen as before\nAbbruch durch Benutzer\n");
}

// A path longer than a display line (300 characters, the widest the window gets) shows
// as any line wider than the window: cut at the width, Right and End reach its end, and
// Enter takes it whole. Deep trees on the host have paths of thousands of bytes.
TEST_F(SelectTest, AnEntryLongerThanALineShowsLikeAnyOther) {
    struct Case {
        const char* name;
        int length, place;      // the long entry's length and place among 20
        std::vector<int> keys;  // to it, then End
        int rights;             // Rights after End, which move nothing
    };
    const Case cases[] = {
        {"301 characters, drawn at opening", 301, 2, {key::down, key::end}, 0},
        {"1,000 characters, below the first page",
         1000,
         13,
         {key::page_down, key::down, key::end},
         3},
        {"4,095 characters, the longest path",
         4095,
         20,
         {key::page_down, key::page_down, key::end},
         1},
        {"300 characters, a line as ever", 300, 1, {key::end}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryConsole screen(80, 25);
        DoubleList twenty;
        const std::string long_one = long_path(c.length);
        for (int k = 1; k <= 20; ++k) twenty.append(k == c.place ? long_one : path(k));
        for (int k : c.keys) screen.press(k);
        for (int i = 0; i < c.rights; ++i) screen.press(key::right);
        screen.press(key::enter);
        const Snapshot before = snapshot(screen);
        const Area a = area(70, 12);
        std::string at_enter;
        screen.on_read([&](const MemoryConsole& s) {
            if (s.keys_left() != 1) return;  // Enter is the last key
            for (int y = a.top; y <= a.bottom; ++y)
                if (s.screen().cell(a.left, y).attribute == highlight)
                    at_enter = s.text(y, a.left, a.right);
        });
        EXPECT_EQ(select_directory(twenty, screen), long_one);
        EXPECT_EQ(at_enter, long_one.substr(long_one.size() - 70)) << "its last 70 characters";
        EXPECT_SCREEN_EQ(snapshot(screen), before);
    }
}

// What the display line still guards: a window wider than a line is refused.
TEST_F(SelectTest, AWindowWiderThanALineEndsWithMessageThree) {
    fill(2);
    EXPECT_EXIT(open(302), ::testing::ExitedWithCode(3), "\nFehler : ein String war zu lang\n");
}

TEST(SelectDirectory, OneEntryOrNoneAtAll) {
    MemoryConsole screen(80, 25);
    DoubleList one;
    one.append("C:\\EINZIG");
    screen.press({key::up, key::down, key::page_down, key::page_up, 'c', key::enter});
    EXPECT_STREQ(select_directory(one, screen), "C:\\EINZIG");
    DoubleList none;
    EXPECT_EQ(select_directory(none, screen), nullptr);
}

// A screen smaller than the frame: the window falls partly off it, which must not
// touch memory outside the screen (the sanitizer build watches this).
TEST(SelectDirectory, ScreensSmallerThanTheWindowAreSurvived) {
    for (auto [columns, lines] :
         {std::make_pair(20, 8), std::make_pair(1, 1), std::make_pair(80, 3)}) {
        MemoryConsole screen(columns, lines);
        DoubleList list;
        for (int k = 1; k <= 30; ++k) list.append(k == 3 ? long_path(120) : path(k));
        screen.press({key::down, key::down, key::end, key::right, key::page_down, key::page_down,
                      key::up, key::page_up, 'c', key::down, key::enter});
        EXPECT_EQ(select_directory(list, screen), path(2)) << columns << " x " << lines;
    }
}

TEST(SelectDirectory, WithoutATerminalEndsWithAClearErrorAndCodeOne) {
    test::TempDir dir;
    const std::string result = dir.path() + "/chosen";
    // A new session has no controlling terminal, so /dev/tty cannot be opened.
    const test::RunOutput r =
        test::run(test::bin("selectwin_driver"), {result, "C:\\EINS", "C:\\ZWEI"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("kein Terminal f\x81r die Verzeichnisauswahl  (/dev/tty: "),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(test::file_exists(result));
}

// The window on screens smaller than it: it shrinks to fit, its frame whole on the
// screen, the list cut to the columns left, a page of the lines left; below 20 x 5 the
// list alone, its scroll marks in the column after it.
TEST(SmallScreen, TheWindowShrinksToFitFrameIncluded) {
    struct Case {
        int columns, lines, count;
        std::size_t longest;
        int frame_left, frame_top, frame_right, frame_bottom;  // all the window covers
        bool framed;
    };
    const Case cases[] = {
        {80, 25, 20, 45, 16, 5, 63, 18, true},  // room enough: the system's own geometry
        {74, 25, 3, 100, 1, 10, 72, 14, true},  // just room enough, by the same formula
        {73, 25, 3, 100, 1, 10, 72, 14, true},  // the formula would leave column 0
        {72, 25, 3, 100, 1, 10, 72, 14, true},
        {60, 25, 20, 100, 1, 5, 60, 18, true},
        {50, 25, 2, 100, 1, 10, 50, 13, true},
        {40, 10, 20, 45, 1, 1, 40, 10, true},
        {40, 10, 3, 45, 1, 2, 40, 6, true},
        {80, 15, 20, 10, 24, 1, 55, 14, true},  // 12 lines, the frame a line lower
        {80, 8, 20, 10, 24, 1, 55, 8, true},
        {20, 5, 20, 10, 1, 1, 20, 5, true},
        {19, 5, 20, 10, 1, 1, 19, 5, false},
        {80, 4, 2, 10, 25, 2, 55, 3, false},
        {10, 3, 20, 100, 1, 1, 10, 3, false},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.columns) + " x " + std::to_string(c.lines) +
                                 ", " + std::to_string(c.count) + " entries";
        MemoryConsole screen(c.columns, c.lines);
        std::vector<unsigned char> under;
        for (int i = 0; i < c.columns * c.lines; ++i) {
            under.push_back(static_cast<unsigned char>('a' + i % 26));
            under.push_back(0x1E);
        }
        screen.restore_cells(1, 1, c.columns, c.lines, under.data());
        DoubleList list;
        std::vector<std::string> entries;
        for (int k = 1; k <= c.count; ++k) entries.push_back(path(k));
        entries[0] = long_path(static_cast<int>(c.longest));
        for (const std::string& e : entries) list.append(e);
        int width = std::min(std::max(static_cast<int>(c.longest), 30), 70);
        width += width % 2;

        SelectWindow window(screen);
        window.open_window(list, title, width, 12);
        const CellScreen& cells = screen.screen();
        auto at = [&](int x, int y) { return cells.cell(x, y).byte; };
        const int f = c.framed ? 1 : 0;
        const int left = c.frame_left + f, right = c.frame_right - 1;
        const int top = c.frame_top + f, bottom = c.frame_bottom - f;
        const int rows = bottom - top + 1;
        SCOPED_TRACE(name);
        if (c.framed) {
            EXPECT_EQ(at(c.frame_left, c.frame_top), 0xDA);
            EXPECT_EQ(at(c.frame_right, c.frame_top), 0xBF);
            EXPECT_EQ(at(c.frame_left, c.frame_bottom), 0xC0);
            EXPECT_EQ(at(c.frame_right, c.frame_bottom), 0xD9);
            const std::string top_line = screen.text(c.frame_top, c.frame_left + 1, right);
            EXPECT_NE(top_line.find("Verzeichnisauswahl"), std::string::npos) << top_line;
            for (int y = top; y <= bottom; ++y) EXPECT_EQ(at(c.frame_left, y), vertical);
        }
        // The list: entries cut to the columns there are, the first highlighted.
        for (int r = 1; r <= rows; ++r) {
            std::string shown = entries[static_cast<std::size_t>(r - 1)];
            shown.resize(static_cast<std::size_t>(right - left + 1), ' ');
            EXPECT_EQ(screen.text(top + r - 1, left, right), shown) << "list line " << r;
            EXPECT_EQ(cells.cell(left, top + r - 1).attribute, r == 1 ? highlight : normal);
        }
        if (c.count > rows) {
            EXPECT_EQ(at(c.frame_right, top), up_arrow);
            EXPECT_EQ(at(c.frame_right, bottom), down_arrow);
            for (int y = top + 1; y < bottom; ++y)
                EXPECT_EQ(at(c.frame_right, y), y == top + 1 ? mark : track) << "line " << y;
        }
        // Nothing outside the window changed.
        for (int y = 1; y <= c.lines; ++y)
            for (int x = 1; x <= c.columns; ++x) {
                if (x >= c.frame_left && x <= c.frame_right && y >= c.frame_top &&
                    y <= c.frame_bottom)
                    continue;
                const std::size_t i = static_cast<std::size_t>(((y - 1) * c.columns + x - 1) * 2);
                ASSERT_EQ(at(x, y), under[i]) << "(" << x << ", " << y << ")";
            }
        EXPECT_EQ(stray_glyphs(cells), "");

        // A page is the lines that show; the view of a long line scrolls sideways.
        window.page_down();
        EXPECT_EQ(window.index(), std::min(rows, c.count));
        window.page_up();
        window.shift_end();
        EXPECT_EQ(window.shift(), std::max(static_cast<int>(c.longest) - (right - left + 1), 0));
        const std::size_t columns = static_cast<std::size_t>(right - left + 1);
        std::string end_view = entries[0].size() > columns
                                   ? entries[0].substr(entries[0].size() - columns)
                                   : entries[0];
        end_view.resize(columns, ' ');
        EXPECT_EQ(screen.text(top, left, right), end_view);
        window.close_window();
        for (int y = 1; y <= c.lines; ++y)
            for (int x = 1; x <= c.columns; ++x) {
                const std::size_t i = static_cast<std::size_t>(((y - 1) * c.columns + x - 1) * 2);
                ASSERT_EQ(at(x, y), under[i]) << "after closing, (" << x << ", " << y << ")";
            }
    }
}

// Every size from a single cell up: keys still pick the right entry, every line of the
// screen reads as its glyphs at every key, and the screen comes back whole.
TEST(SmallScreen, EverySizeKeepsTheKeysAndTheGlyphs) {
    const std::vector<std::string> names = {
        "C:\\" + std::string(90, 'x') +
            "\xC3\xBC"
            "ber",
        "C:\\\xC3\x9C"
        "BER",
        "C:\\ABC",
        "D:\\\xE4\xB8\xAD\xE6\x96\x87",
        "D:\\Ärger\\" + std::string(40, 'y'),
        "E:\\caf\xC3\xA9",
    };
    const int widths[] = {1,  2,  3,  5,  10, 18, 19, 20, 21, 30,
                          40, 50, 59, 60, 61, 70, 72, 73, 74, 80};
    for (int columns : widths) {
        for (int lines : {1, 2, 3, 4, 5, 6, 8, 10, 13, 14, 15, 16, 25}) {
            for (int count : {2, 6, 30}) {
                MemoryConsole screen(columns, lines);
                DoubleList list;
                for (int k = 0; k < count; ++k)
                    list.append(k < 6 ? names[static_cast<std::size_t>(k)] : path(k));
                const Snapshot before = snapshot(screen);
                std::string problems;
                screen.on_read([&](const MemoryConsole& s) {
                    if (problems.empty()) problems = stray_glyphs(s.screen());
                });
                screen.press({key::down, key::end, key::right, key::page_down, key::page_down,
                              key::down, key::up, key::page_up, key::left, key::home, 'd',
                              key::down, key::enter});
                const std::string expected = count == 2 ? names[1] : names[4];
                SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(lines) + ", " +
                             std::to_string(count) + " entries");
                EXPECT_EQ(select_directory(list, screen), expected);
                EXPECT_EQ(problems, "");
                EXPECT_TRUE(snapshot(screen) == before);
            }
        }
    }
}

// A resize while the window is open lays it out anew for the size, the highlight on
// the same entry, and back again; what is left after closing holds none of it.
TEST(SmallScreen, AResizeRedrawsToTheNewSize) {
    MemoryConsole screen(80, 25);
    DoubleList list;
    std::vector<std::string> entries;
    for (int k = 1; k <= 20; ++k) entries.push_back(k == 1 ? long_path(70) : path(k));
    for (const std::string& e : entries) list.append(e);
    // The screen at each read, its lines ended by "\n". A key is two reads (0 and its
    // scan code), and so is a resize: the window laid out at 50 columns is seen at read
    // 31, after 14 Downs and the resize.
    std::vector<std::string> seen;
    int reads = 0;
    screen.on_read([&](const MemoryConsole& s) {
        ++reads;
        const CellScreen& cells = s.screen();
        std::string lines;
        for (int y = 1; y <= cells.lines(); ++y) lines += s.text(y) + "\n";
        seen.push_back(lines);
        EXPECT_EQ(stray_glyphs(cells), "") << "read " << reads;
    });
    for (int i = 0; i < 14; ++i) screen.press(key::down);  // entry 15, on list line 12
    screen.press_resize(50, 25);
    screen.press(key::down);  // entry 16
    screen.press_resize(80, 25);
    screen.press_resize(40, 10);
    screen.press_resize(80, 25);
    screen.press(key::enter);
    EXPECT_EQ(select_directory(list, screen), entries[15]);

    // At 50 columns: the frame 1..50 around 48 columns, entries 4..15 on lines 6..17.
    const std::string& at50 = seen[30];
    std::vector<std::string> lines50;
    for (std::size_t from = 0, to; (to = at50.find('\n', from)) != std::string::npos; from = to + 1)
        lines50.push_back(at50.substr(from, to - from));
    ASSERT_EQ(lines50.size(), 25u);
    EXPECT_EQ(lines50[4].size(), 50u);
    EXPECT_EQ(lines50[4].substr(0, 1), "\xDA");
    EXPECT_EQ(lines50[4].substr(49, 1), "\xBF");
    EXPECT_EQ(lines50[5].substr(1, 8), path(4));
    EXPECT_EQ(lines50[16].substr(1, 8), path(15));
    EXPECT_EQ(lines50[17].substr(0, 1), "\xC0");
    // At 40 x 10: 8 lines, the highlighted entry 16 on the last of them.
    const std::string& at40 = seen[36];
    EXPECT_EQ(at40.substr(0, 40),
              "\xDA" + std::string(8, '\xC4') + title + std::string(10, '\xC4') + "\xBF");
    EXPECT_EQ(at40.substr(41 * 8 + 1, 8), path(16));
    // Back at 80 x 25 the system's own geometry: the frame 4..75 on lines 5..18.
    const std::string& at80 = seen.back();
    EXPECT_EQ(at80.substr(81 * 4 + 3, 1), "\xDA");
    EXPECT_EQ(at80.substr(81 * 4 + 74, 1), "\xBF");
    // After closing, nothing of the window is left on the screen.
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x)
            ASSERT_EQ(screen.screen().cell(x, y).byte, ' ') << "(" << x << ", " << y << ")";
}

}  // namespace
