// The screen layer under the selection window: the cell operations (window, wrap,
// scroll, insert line, colours, saving cells), the scripted keyboard, and what the
// terminal backend sends for a line of cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_console.h"
#include "selectwin/screen/cell_screen.h"
#include "selectwin/screen/key_codes.h"
#include "selectwin/screen/terminal_row.h"

namespace {

// A 10 x 6 screen filled with '.' in attribute 0x07.
class CellScreenTest : public ::testing::Test {
protected:
    MemoryConsole console{10, 6};
    CellScreen& screen = console.screen();

    CellScreenTest() {
        std::vector<unsigned char> dots;
        for (int i = 0; i < 60; ++i) {
            dots.push_back('.');
            dots.push_back(0x07);
        }
        screen.restore_cells(1, 1, 10, 6, dots.data());
    }
    std::string line(int y) const { return console.text(y); }
    std::vector<std::string> lines() const {
        std::vector<std::string> all;
        for (int y = 1; y <= 6; ++y) all.push_back(line(y));
        return all;
    }
    std::pair<int, int> cursor() const { return {screen.cursor_column(), screen.cursor_line()}; }
};

TEST_F(CellScreenTest, WritingWrapsAtTheWindowEdgeAndScrollsBelowItsLastLine) {
    screen.set_window(3, 2, 6, 4);
    screen.set_foreground(0);
    screen.set_background(7);
    screen.write_text("abcdefghij");
    EXPECT_EQ(lines(), (std::vector<std::string>{"..........", "..abcd....", "..efgh....",
                                                 "..ij......", "..........", ".........."}));
    // The twelfth character ends the last line: the cursor wraps at once, and the window
    // scrolls up with a blank line in the current attribute.
    screen.write_text("kl");
    EXPECT_EQ(lines(), (std::vector<std::string>{"..........", "..efgh....", "..ijkl....",
                                                 "..    ....", "..........", ".........."}));
    EXPECT_EQ(screen.cell(3, 4).attribute, 0x70);
    EXPECT_EQ(screen.cell(2, 4).attribute, 0x07);
    EXPECT_EQ(cursor(), std::make_pair(3, 4));
    EXPECT_EQ(screen.query().right, 6);
    EXPECT_EQ(screen.query().bottom, 4);
    EXPECT_EQ(screen.query().column, 1);
    EXPECT_EQ(screen.query().line, 3);
}

TEST_F(CellScreenTest, ControlBytesMoveTheCursorAndAreNotShown) {
    screen.set_window(2, 2, 8, 5);
    screen.write_text("abc\rX");  // CR: first column of the window
    EXPECT_EQ(line(2), ".Xbc......");
    screen.write_text("\nY");  // LF: one line down, keeping the column
    EXPECT_EQ(line(3), "..Y.......");
    screen.write_text("\b\bZ");  // BS: one column left
    EXPECT_EQ(line(3), ".ZY.......");
    screen.move_cursor(1, 3);
    screen.write_text("\b\bQ");  // not past the first column
    EXPECT_EQ(line(4), ".Q........");
    screen.write_text("\a\a");
    EXPECT_EQ(line(4), ".Q........");
    EXPECT_EQ(screen.take_bells(), 2);
    EXPECT_EQ(screen.take_bells(), 0);
    screen.move_cursor(1, 4);
    screen.write_text("\r\n");  // CR LF on the last line scrolls the window
    EXPECT_EQ(line(2), ".ZY.......");
    EXPECT_EQ(line(5), ".       ..");
    EXPECT_EQ(cursor(), std::make_pair(2, 5));
}

TEST_F(CellScreenTest, WindowsAndCursorPositionsOutsideTheScreenAreIgnored) {
    screen.set_window(2, 2, 5, 4);
    screen.move_cursor(3, 2);
    const struct {
        int l, t, r, b;
    } refused[] = {{0, 1, 5, 5}, {1, 0, 5, 5}, {1, 1, 11, 5},
                   {1, 1, 5, 7}, {5, 1, 4, 5}, {1, 5, 5, 4}};
    for (const auto& w : refused) {
        screen.set_window(w.l, w.t, w.r, w.b);
        EXPECT_EQ(screen.query().right, 5);
        EXPECT_EQ(cursor(), std::make_pair(4, 3)) << w.l << "," << w.t << "," << w.r << "," << w.b;
    }
    for (auto [x, y] : std::initializer_list<std::pair<int, int>>{{0, 1}, {1, 0}, {5, 1}, {1, 4}}) {
        screen.move_cursor(x, y);
        EXPECT_EQ(cursor(), std::make_pair(4, 3));
    }
    screen.set_window(1, 1, 10, 6);  // a window that fits: cursor to its top-left cell
    EXPECT_EQ(cursor(), std::make_pair(1, 1));
}

TEST_F(CellScreenTest, ColourSettersKeepTheOtherHalf) {
    struct Case {
        int start_fg, start_bg;  // set first, to reach a starting attribute
        bool foreground;
        int colour;
        unsigned char expected;
    };
    // Starting attributes reached through the setters themselves: fg 14 bg 1 = 0x1E.
    const Case cases[] = {
        {14, 1, true, 0, 0x10},     {14, 1, false, 15, 0x7E},  {14, 1, true, 15, 0x1F},
        {14, 1, false, 0, 0x0E},    {14, 1, true, 0x8C, 0x9C}, {14, 1, false, 9, 0x1E},
        {14, 1, false, 0x12, 0x2E}, {0x8F, 7, true, 3, 0x73},
    };
    for (const Case& c : cases) {
        screen.set_foreground(c.start_fg);
        screen.set_background(c.start_bg);
        if (c.foreground)
            screen.set_foreground(c.colour);
        else
            screen.set_background(c.colour);
        EXPECT_EQ(screen.attribute(), c.expected) << c.colour;
    }
    // Normal and highlight as the window sets them, from any attribute.
    for (int start : {0x00, 0x1E, 0xFF, 0x8F}) {
        screen.set_foreground(start & 0x8F);
        screen.set_background(start >> 4);
        screen.set_foreground(0);
        screen.set_background(15);
        EXPECT_EQ(screen.attribute(), 0x70);
        screen.set_foreground(15);
        screen.set_background(0);
        EXPECT_EQ(screen.attribute(), 0x0F);
    }
}

TEST_F(CellScreenTest, ClearAndInsertLineWorkInsideTheWindow) {
    screen.set_window(3, 2, 7, 5);
    screen.write_text("aaaaabbbbbcccccdddd");
    screen.set_foreground(0);
    screen.set_background(7);
    screen.move_cursor(4, 2);
    screen.insert_line();  // lines 2.. of the window move down, the last one is lost
    EXPECT_EQ(lines(), (std::vector<std::string>{"..........", "..aaaaa...", "..     ...",
                                                 "..bbbbb...", "..ccccc...", ".........."}));
    EXPECT_EQ(screen.cell(3, 3).attribute, 0x70);
    EXPECT_EQ(cursor(), std::make_pair(6, 3));

    screen.clear();
    EXPECT_EQ(lines(), (std::vector<std::string>{"..........", "..     ...", "..     ...",
                                                 "..     ...", "..     ...", ".........."}));
    EXPECT_EQ(screen.cell(7, 5).attribute, 0x70);
    EXPECT_EQ(screen.cell(8, 5).attribute, 0x07);
    EXPECT_EQ(cursor(), std::make_pair(3, 2));
}

TEST_F(CellScreenTest, SavedCellsComeBackExactlyAlsoAtTheScreensEdge) {
    screen.set_foreground(4);
    screen.write_text("\xDA\x81x");
    std::vector<unsigned char> saved(2 * 3 * 3);
    screen.save_cells(0, 0, 2, 2, saved.data());  // partly off the screen
    EXPECT_EQ(saved[2 * 4], 0xDA);                // cell (1, 1), the fifth of the rectangle
    EXPECT_EQ(saved[2 * 4 + 1], 0x04);
    EXPECT_EQ(saved[2 * 5], 0x81);

    screen.set_window(1, 1, 10, 6);
    screen.clear();
    screen.restore_cells(0, 0, 2, 2, saved.data());
    EXPECT_EQ(line(1), "\xDA\x81        ");
    EXPECT_EQ(screen.cell(2, 1).attribute, 0x04);
    EXPECT_EQ(screen.cell(3, 1).attribute, 0x04);  // cleared, not from the buffer
    EXPECT_EQ(line(2), "..        ");
    EXPECT_EQ(screen.cell(2, 2).attribute, 0x07);
}

TEST(MemoryConsole, ExtendedKeysArriveAsZeroAndScanCode) {
    MemoryConsole console(80, 25);
    console.press({'a', key::up, key::f1});
    const std::vector<int> expected = {'a', 0, 72, 0, 59};
    for (int c : expected) EXPECT_EQ(console.read_character(), c);
    // A script that has run out presses Esc.
    EXPECT_EQ(console.read_character(), key::escape);
}

// What the terminal backend sends for cells written as the window writes them.
class TerminalRowTest : public ::testing::Test {
protected:
    CellScreen screen{16, 1};
    void write(const std::string& bytes, unsigned char attribute) {
        screen.set_foreground(attribute & 0x0F);
        screen.set_background(attribute >> 4);
        screen.write_text(bytes);
    }
    std::string row() const { return render_terminal_row(screen.row(1)); }
};

const std::string normal_sgr = "\x1b[0;30;47m";
const std::string highlight_sgr = "\x1b[0;97;40m";
const std::string default_sgr = "\x1b[0m";

TEST_F(TerminalRowTest, AttributesBecomeColours) {
    EXPECT_EQ(sgr_for_attribute(0x70), normal_sgr);
    EXPECT_EQ(sgr_for_attribute(0x0F), highlight_sgr);
    EXPECT_EQ(sgr_for_attribute(0x07), default_sgr);
    EXPECT_EQ(sgr_for_attribute(0x14), "\x1b[0;31;44m");  // PC red on blue
    EXPECT_EQ(sgr_for_attribute(0x6B), "\x1b[0;96;43m");  // light cyan on brown
}

// A write that is no UTF-8 text shows byte by byte, even where two of its bytes would
// make a character: "\xC4\xBF" is "─┐" here, not U+013F.
TEST_F(TerminalRowTest, FrameBytesShowAsTheirGlyphs) {
    write("\xDA\xC4\xBF\xB3\xC0\xD9\xB1\xDB", 0x70);
    write("\x18\x19", 0x0F);
    EXPECT_EQ(row(), normal_sgr + "┌─┐│└┘▒█" + highlight_sgr + "↑↓" + default_sgr + "      ");
}

TEST_F(TerminalRowTest, TitleOverTheTopLine) {
    write("\xDA" + std::string(12, '\xC4') + "\xBF", 0x70);
    screen.move_cursor(4, 1);
    write(" Titel ", 0x70);
    EXPECT_EQ(row(), normal_sgr + "┌── Titel ───┐" + default_sgr + "  ");
}

// What the title leaves of the top line on either side are pieces of one write of code
// page 850, even where one piece alone would be UTF-8 ("\xC4\xBF", "\xDA\xC4").
TEST_F(TerminalRowTest, FramePiecesBesideATitleStayGlyphs) {
    for (int at : {2, 3, 10, 11}) {  // 10 leaves "\xC4\xBF", 2 leaves "\xDA" alone
        CellScreen line(17, 1);      // a column to spare: a write into the last one scrolls
        line.set_foreground(0);
        line.set_background(7);
        line.write_text("\xDA" + std::string(14, '\xC4') + "\xBF");
        line.move_cursor(at, 1);
        line.write_text("Titel");
        std::string shown = "┌";
        for (int x = 2; x <= 15; ++x)
            shown += x >= at && x < at + 5 ? std::string(1, "Titel"[x - at]) : std::string("─");
        shown += "┐";
        EXPECT_EQ(render_terminal_row(line.row(1)), normal_sgr + shown + default_sgr + " ") << at;
    }
}

TEST_F(TerminalRowTest, UTF8NameIsMadeUpBeforeTheFrame) {
    write("\xB3", 0x70);
    write("E:\\\xC3\xBC"
          "ber  ",
          0x0F);  // one write: the highlighted line, padded
    write("\xB3", 0x70);
    // "über" reads as it should, and the frame stays in column 12.
    EXPECT_EQ(row(), normal_sgr + "│" + highlight_sgr + "E:\\über   " + normal_sgr + "│" +
                         default_sgr + "    ");
    screen.clear_changes();

    CellScreen plain(16, 1);  // the same in the normal attribute throughout
    plain.set_foreground(0);
    plain.set_background(7);
    plain.write_text("\xB3");
    plain.write_text("E:\\\xC3\xBC"
                     "ber  ");
    plain.write_text("\xB3");
    EXPECT_EQ(render_terminal_row(plain.row(1)),
              normal_sgr + "│E:\\über   │" + default_sgr + "    ");
}

TEST_F(TerminalRowTest, ASequenceCutByTheWindowEdgeDoesNotJoinTheFrame) {
    write("ab\xC3", 0x70);  // "ab" and the first byte of "ü", cut there
    write("\xB3", 0x70);    // the frame, whose byte would complete "ó"
    EXPECT_EQ(row(), normal_sgr + "ab├│" + default_sgr + std::string(12, ' '));
}

TEST_F(TerminalRowTest, OtherBytesShowAsCodePage850) {
    const struct {
        std::string bytes, shown;
    } cases[] = {
        {"M\xFCller", "M³ller"},       // Latin-1, not UTF-8
        {"\xC2\x9B", "┬ø"},            // a C1 control is never passed on
        {"\xE4\xB8\xAD", "中 "},       // wide: two columns for three cells
        {"u\xCC\x88", "u\xCC\x88  "},  // a combining mark: no column of its own
        {"\xF0\x9F\x98\x80", "😀  "},   // four bytes, two columns
        {"\xED\xA0\x80", "ÝáÇ"},       // a surrogate is no UTF-8
        {"\xC3\xBC\xFC", "├╝³"},       // UTF-8 mixed with Latin-1: all code page 850
        {"\xBC"
         "ber\xC3\xA4",
         "╝berä "},  // cut at the start: the stray byte alone
    };
    for (const auto& c : cases) {
        CellScreen one(16, 1);
        one.set_foreground(0);
        one.set_background(7);
        one.write_text(c.bytes);
        const std::string rest(16 - c.bytes.size(), ' ');
        EXPECT_EQ(render_terminal_row(one.row(1)), normal_sgr + c.shown + default_sgr + rest)
            << c.shown;
    }
}

TEST_F(TerminalRowTest, ControlBytesInCellsNeverReachTheTerminal) {
    const unsigned char cells[] = {0x1B, 0x70, 0x07, 0x70, 0x00, 0x70, 0x9B, 0x70, 0x0D, 0x70};
    screen.restore_cells(1, 1, 5, 1, cells);
    EXPECT_EQ(row(), normal_sgr + "←• ø♪" + default_sgr + std::string(11, ' '));
}

}  // namespace
