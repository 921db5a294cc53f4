// select_directory and get_key: the key loop of the selection window.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "database/double_list.h"
#include "messages/messages.h"
#include "names/ascii_text.h"
#include "selectwin/screen/key_codes.h"
#include "selectwin/screen/terminal_console.h"
#include "selectwin/select_window.h"

namespace {

constexpr const char* title = " Verzeichnisauswahl ";
constexpr int max_rows = 12;

// Text columns for the longest entry: even, 30..70.
int window_width(std::size_t longest) {
    int width = longest > 70 ? 70 : static_cast<int>(longest);
    if (width < 30) width = 30;
    if (width % 2) ++width;
    return width;
}

// A key that the open filter line takes as a character: everything printable, and the
// bytes of characters beyond ASCII (UTF-8 arrives byte by byte).
bool filter_character(int code) {
    return (code >= 0x20 && code < 0x7F) || (code >= 0x80 && code <= 0xFF);
}

std::size_t longest(const Entries& entries) {
    std::size_t longest = 0;
    for (const char* text : entries) longest = std::max(longest, std::strlen(text));
    return longest;
}

}  // namespace

int get_key(Console& console) {
    const int c = console.read_character();
    // 0xE0 is the prefix of the separate cursor block; both blocks give the same codes.
    if (c == 0 || c == 0xE0) return key::extended + console.read_character();
    return c;
}

const char* select_directory(DoubleList& list, Console& console) {
    if (list.count() == 0) return nullptr;
    return select_directory(entries_of(list), console);
}

const char* select_directory(Entries entries, Console& console) {
    if (entries.empty()) return nullptr;
    SelectWindow window(console);
    const int width = window_width(longest(entries));
    window.open_window(std::move(entries), title, width, max_rows);
    for (;;) {
        const int code = get_key(console);
        // The open filter line takes the characters; Esc closes it, and the keys that
        // move the highlight and Enter act as ever.
        if (window.filter_open()) {
            if (code == key::escape) {
                window.close_filter();
                continue;
            }
            if (code == key::backspace) {
                window.erase_from_filter();
                continue;
            }
            if (filter_character(code)) {
                window.type_into_filter(code);
                continue;
            }
        }
        switch (code) {
        case key::enter:
            if (!window.chosen()) break;  // the filter lets nothing through
            window.close_window();
            return window.chosen();
        case key::escape:
            window.close_window();
            fatal_error(1);
        case key::home:
            window.shift_home();
            break;
        case key::up:
            window.line_up();
            break;
        case key::page_up:
            window.page_up();
            break;
        case key::left:
            window.shift_left();
            break;
        case key::right:
            window.shift_right();
            break;
        case key::end:
            window.shift_end();
            break;
        case key::down:
            window.line_down();
            break;
        case key::page_down:
            window.page_down();
            break;
        case key::screen_resized:
            window.fit_screen();
            break;
        case '/':
            window.open_filter();
            break;
        default:
            if (platform::is_ascii_letter(code)) window.jump_to_letter(code);
        }
    }
}

const char* select_directory(DoubleList& list, ScreenSize size) {
    if (list.count() == 0) return nullptr;
    return select_directory(entries_of(list), size);
}

const char* select_directory(Entries entries, ScreenSize size) {
    if (entries.empty()) return nullptr;
    std::string problem;
    std::unique_ptr<TerminalConsole> terminal = TerminalConsole::open(size, problem);
    if (!terminal) no_terminal_error(TerminalNeed::selection_window, problem);
    return select_directory(std::move(entries), *terminal);
}
