// select_directory and get_key: the key loop of the selection window.
#include <string>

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

}  // namespace

int get_key(Console& console) {
    const int c = console.read_character();
    // 0xE0 is the prefix of the separate cursor block; both blocks give the same codes.
    if (c == 0 || c == 0xE0) return key::extended + console.read_character();
    return c;
}

const char* select_directory(DoubleList& list, Console& console) {
    if (list.count() == 0) return nullptr;
    SelectWindow window(console);
    window.open_window(list, title, window_width(list.longest()), max_rows);
    for (;;) {
        const int code = get_key(console);
        switch (code) {
        case key::enter:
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
        default:
            if (platform::is_ascii_letter(code)) window.jump_to_letter(code);
        }
    }
}

const char* select_directory(DoubleList& list, ScreenSize size) {
    if (list.count() == 0) return nullptr;
    std::string problem;
    std::unique_ptr<TerminalConsole> terminal = TerminalConsole::open(size, problem);
    if (!terminal) no_terminal_error(TerminalNeed::selection_window, problem);
    return select_directory(list, *terminal);
}
