// SelectWindow: geometry, drawing and moving the highlight of the selection window.
#include "selectwin/select_window.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "database/double_list.h"
#include "messages/messages.h"
#include "names/ascii_text.h"
#include "names/name_folding.h"
#include "selectwin/entry_filter.h"

namespace {

// A display line holds at most this many characters: the window is never wider. A longer
// entry shows the part of it that fits, as any line wider than the window does.
constexpr int max_line = 300;

// Shown in the list area while the filter lets no entry through.
constexpr std::string_view nothing_matches = "kein passendes Verzeichnis";

// Code page 850 frame bytes.
constexpr char top_left = '\xDA';
constexpr char horizontal = '\xC4';
constexpr char top_right = '\xBF';
constexpr char vertical = '\xB3';
constexpr char bottom_left = '\xC0';
constexpr char bottom_right = '\xD9';
constexpr char up_arrow = '\x18';
constexpr char down_arrow = '\x19';
constexpr char position_mark = '\xDB';
constexpr char scroll_track = '\xB1';

int length(const char* text) { return static_cast<int>(std::strlen(text)); }

bool continuation_byte(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

}  // namespace

Entries entries_of(DoubleList& list) {
    Entries entries;
    entries.reserve(static_cast<std::size_t>(list.count()));
    for (const char* text = list.first(); text; text = list.next()) {
        entries.push_back(text);
        if (list.at_last()) break;
    }
    return entries;
}

SelectWindow::SelectWindow(Console& console) : console_(console) {}

SelectWindow::~SelectWindow() = default;

void SelectWindow::set_normal() {
    console_.set_foreground(0);
    console_.set_background(15);
    attribute_ = normal_attribute;
}

void SelectWindow::set_highlight() {
    console_.set_foreground(15);
    console_.set_background(0);
    attribute_ = highlight_attribute;
}

void SelectWindow::put_text_at(int column, int line, std::string_view text) {
    if (text.empty()) return;
    console_.move_cursor(column, line);
    if (line != screen_lines_ || column + static_cast<int>(text.size()) - 1 != screen_columns_) {
        console_.write_text(text);
        return;
    }
    // Written as text, the screen's last cell would take the cursor past the screen's
    // end, which scrolls the whole screen up a line: it is put in place as a cell.
    console_.write_text(text.substr(0, text.size() - 1));
    const unsigned char cell[2] = {static_cast<unsigned char>(text.back()), attribute_};
    console_.restore_cells(screen_columns_, screen_lines_, screen_columns_, screen_lines_, cell);
}

// The list area and the frame's right column: the extra column keeps a line of exactly
// width characters from wrapping.
void SelectWindow::use_list_window() { console_.set_window(left_, top_, right_ + 1, bottom_); }

void SelectWindow::fill_line(const char* text, int shift, bool pad) {
    const int n = length(text);
    const int from = std::clamp(shift, 0, std::max(n - width_, 0));
    const int shown = std::min(n - from, width_);
    std::memcpy(line_buffer_.get(), text + from, static_cast<std::size_t>(shown));
    int end = shown;
    if (pad)
        while (end < width_) line_buffer_[end++] = ' ';
    line_buffer_[end] = '\0';
}

void SelectWindow::open_window(DoubleList& list, const char* title, int width, int max_rows) {
    open_window(entries_of(list), title, width, max_rows);
}

void SelectWindow::open_window(Entries entries, const char* title, int width, int max_rows) {
    // The line buffer holds one line of the window.
    if (width > max_line) fatal_error(3);
    wanted_width_ = width;
    wanted_max_rows_ = max_rows;
    entries_ = std::move(entries);
    shown_ = entries_;
    count_ = static_cast<int>(shown_.size());
    // Folded now rather than at "/", so that no key of the filter line waits for it:
    // on a list of 100,000 entries the fresh memory alone costs milliseconds.
    words_ = std::make_unique<EntryFilter>(entries_);
    line_buffer_ = std::make_unique_for_overwrite<char[]>(max_line + 1);
    const std::size_t title_size = std::strlen(title) + 1;
    title_ = std::make_unique_for_overwrite<char[]>(title_size);
    std::memcpy(title_.get(), title, title_size);

    const Console::Position at_open = console_.query();
    saved_column_ = at_open.column;
    saved_line_ = at_open.line;
    lay_out(at_open.right, at_open.bottom);
    row_ = 1;
    index_ = 1;
    current_ = shown_[0];
    shift_ = 0;
    draw_window(1);
}

// Where the screen leaves room, the window is centred by the system's own formula
// (which needs two cells beside the list on either side before the frame lies fully on
// the screen). Where it does not, the frame is centred on what room there is, and the
// list gives up columns or lines.
void SelectWindow::lay_out(int screen_columns, int screen_lines) {
    screen_columns_ = screen_columns;
    screen_lines_ = screen_lines;
    // Below this the frame would leave too little of the list to read: the list alone.
    constexpr int least_framed_columns = 20;
    constexpr int least_framed_lines = 5;
    framed_ = screen_columns >= least_framed_columns && screen_lines >= least_framed_lines;
    const int frame = framed_ ? 1 : 0;

    // The window keeps its size however few entries the filter lets through.
    const int total = static_cast<int>(entries_.size());
    const int wanted_rows = std::min(total, wanted_max_rows_);
    if (framed_ && screen_columns - wanted_width_ >= 4) {
        width_ = wanted_width_;
        left_ = (screen_columns - width_) / 2;
    } else if (framed_) {
        width_ = std::min(wanted_width_, screen_columns - 2);
        left_ = (screen_columns - width_ - 2) / 2 + 2;
    } else {
        // The column right of the list carries the scroll marks.
        width_ = std::max(std::min(wanted_width_, screen_columns - 1), 0);
        left_ = (screen_columns - 1 - width_) / 2 + 1;
    }
    if (framed_ && screen_lines - wanted_rows >= 4) {
        max_rows_ = wanted_max_rows_;
        rows_ = wanted_rows;
        top_ = (screen_lines - rows_) / 2;
    } else {
        max_rows_ = std::min(wanted_max_rows_, screen_lines - 2 * frame);
        rows_ = std::min(total, max_rows_);
        top_ = (screen_lines - rows_ - 2 * frame) / 2 + 1 + frame;
    }
    // Without a frame, the open filter line takes the list's last line, where the list
    // has two or more; a page is one line shorter then.
    filter_line_ = !framed_ && filter_open_ && rows_ >= 2;
    if (filter_line_) max_rows_ = --rows_;
    scroll_mode_ = total > max_rows_ ? 1 : 0;
    right_ = left_ + width_ - 1;
    bottom_ = top_ + rows_ - 1;
    frame_left_ = left_ - frame;
    frame_top_ = top_ - frame;
    frame_right_ = right_ + 1;
    frame_bottom_ = bottom_ + frame + (filter_line_ ? 1 : 0);
}

void SelectWindow::draw_window(int top_entry) {
    saved_cells_ = std::make_unique_for_overwrite<unsigned char[]>(
        static_cast<std::size_t>(width_ + 3) * static_cast<std::size_t>(rows_ + 3) * 2);
    console_.save_cells(frame_left_, frame_top_, frame_right_, frame_bottom_, saved_cells_.get());
    console_.set_cursor_shape(Console::CursorShape::hidden);

    console_.set_window(frame_left_, frame_top_, frame_right_, frame_bottom_);
    set_normal();
    console_.clear();

    console_.set_window(1, 1, screen_columns_, screen_lines_);
    if (!framed_)
        draw_right_column(frame_right_, top_, scroll_mode_);
    else if (scroll_mode_)
        draw_scroll_frame(frame_left_, frame_top_, frame_right_, frame_bottom_);
    else
        draw_frame(frame_left_, frame_top_, frame_right_, frame_bottom_);

    if (filter_open_) draw_bottom_line();
    draw_list(top_entry);
}

void SelectWindow::draw_list(int top_entry) {
    set_normal();
    if (rows_ > 0 && width_ > 0) {
        // Without the frame column, so that the scroll marks stay where they are.
        console_.set_window(left_, top_, right_, bottom_);
        console_.clear();
    }
    use_list_window();
    if (count_ == 0) {
        fill_line(nothing_matches.data(), 0, false);
        put_clipped(line_buffer_.get());
    }
    for (int line = 1; line <= lines(); ++line) {
        console_.move_cursor(1, line);
        fill_line(shown_[static_cast<std::size_t>(top_entry + line - 2)], 0, false);
        put_clipped(line_buffer_.get());
    }
    console_.move_cursor(1, row_);
    previous_ = nullptr;
    show_current();
}

int SelectWindow::place_highlight(int index) {
    if (count_ == 0) {
        index_ = 0;
        row_ = 1;
        current_ = nullptr;
        return 1;
    }
    // The highlight stays on its list line as far as the area still reaches, and the
    // area is never left half empty while entries lie above it.
    int row = std::clamp(row_, 1, std::max(lines(), 1));
    if (row > index) row = index;
    int top_entry = index - row + 1;
    if (top_entry + rows_ - 1 > count_) {
        top_entry = std::max(count_ - rows_ + 1, 1);
        row = index - top_entry + 1;
    }
    index_ = index;
    row_ = row;
    current_ = shown_[static_cast<std::size_t>(index - 1)];
    return top_entry;
}

void SelectWindow::fit_screen() {
    const Console::Position now = console_.query();
    lay_out_again(now.right, now.bottom);
}

void SelectWindow::lay_out_again(int screen_columns, int screen_lines) {
    console_.set_window(1, 1, screen_columns, screen_lines);
    console_.restore_cells(frame_left_, frame_top_, frame_right_, frame_bottom_,
                           saved_cells_.get());
    lay_out(screen_columns, screen_lines);
    const int top_entry = place_highlight(index_);
    if (current_) shift_ = std::clamp(shift_, 0, std::max(length(current_) - width_, 0));
    draw_window(top_entry);
}

void SelectWindow::close_window() {
    console_.set_window(1, 1, screen_columns_, screen_lines_);
    console_.restore_cells(frame_left_, frame_top_, frame_right_, frame_bottom_,
                           saved_cells_.get());
    saved_cells_.reset();
    title_.reset();
    line_buffer_.reset();
    console_.move_cursor(saved_column_, saved_line_);
    console_.set_cursor_shape(Console::CursorShape::normal);
}

void SelectWindow::draw_frame(int left, int top, int right, int bottom) {
    draw_frame_with(left, top, right, bottom, false);
}

void SelectWindow::draw_scroll_frame(int left, int top, int right, int bottom) {
    draw_frame_with(left, top, right, bottom, true);
}

// Both frames: they differ only in the right side, which with scroll marks carries the
// arrows on the first and last list line, the position mark and the track between.
void SelectWindow::draw_frame_with(int left, int top, int right, int bottom, bool scroll_marks) {
    set_normal();
    const std::string line(static_cast<std::size_t>(width_), horizontal);
    put_text_at(left, top, top_left + line + top_right);
    std::string_view title = title_.get();
    int title_column = left + (width_ - length(title_.get())) / 2;
    if (static_cast<int>(title.size()) + 2 > width_) {
        // A window narrowed to its screen: the title would reach a corner, so it goes
        // without its blanks and, if need be, cut to the width.
        while (!title.empty() && title.front() == ' ') title.remove_prefix(1);
        while (!title.empty() && title.back() == ' ') title.remove_suffix(1);
        title = title.substr(0, static_cast<std::size_t>(width_));
        title_column = left + 1 + (width_ - static_cast<int>(title.size())) / 2;
    }
    put_text_at(title_column, top, title);
    for (int i = 1; i <= rows_; ++i) put_text_at(left, top + i, {&vertical, 1});
    draw_right_column(right, top + 1, scroll_marks);
    put_text_at(left, bottom, bottom_left + line + bottom_right);
}

void SelectWindow::draw_right_column(int column, int first_line, bool scroll_marks) {
    for (int i = 1; i <= rows_; ++i) {
        const int line = first_line + i - 1;
        if (!scroll_marks) {
            if (framed_) put_text_at(column, line, {&vertical, 1});
        } else if (i == 1 || i == rows_) {
            set_highlight();
            put_text_at(column, line, {i == 1 ? &up_arrow : &down_arrow, 1});
            set_normal();
        } else {
            put_text_at(column, line, {i == 2 ? &position_mark : &scroll_track, 1});
        }
    }
}

void SelectWindow::put_clipped(const char* text) {
    const int n = length(text);
    if (n <= width_) {
        console_.write_text({text, static_cast<std::size_t>(n)});
        return;
    }
    auto copy = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(n) + 1);
    std::memcpy(copy.get(), text, static_cast<std::size_t>(n) + 1);
    // The shift never passes length - width; kept in bounds for any caller all the same.
    const int from = std::clamp(shift_, 0, n - width_);
    console_.write_text({copy.get() + from, static_cast<std::size_t>(width_)});
}

void SelectWindow::show_current() {
    if (!current_) {
        show_position();
        return;
    }
    if (previous_) {
        // When the list scrolled beneath the highlight, the old line has moved with it.
        if (previous_row_ == 1 && row_ == 1) previous_row_ = 2;
        if (previous_row_ == rows_ && row_ == rows_) previous_row_ = rows_ - 1;
        console_.move_cursor(1, previous_row_);
        fill_line(previous_, 0, true);
        put_clipped(line_buffer_.get());
    }
    set_highlight();
    console_.move_cursor(1, row_);
    fill_line(current_, shift_, true);
    put_clipped(line_buffer_.get());
    set_normal();
    previous_row_ = row_;
    previous_ = current_;
    show_position();
}

void SelectWindow::show_position() {
    if (!scroll_mode_) return;
    const int track = max_rows_ - 2;
    // No mark while the filter lets no entry through.
    int mark = count_ ? track * index_ / count_ + 1 : 0;
    if (mark > track) mark = track;
    console_.set_window(1, 1, screen_columns_, screen_lines_);
    for (int j = 1; j <= track; ++j) {
        put_text_at(right_ + 1, top_ + j, {j == mark ? &position_mark : &scroll_track, 1});
    }
    use_list_window();
}

void SelectWindow::line_up() {
    if (!current_) return;
    if (--row_ == 0) {
        row_ = 1;
        if (index_ == 1) return;
        // Without the frame column, so that the scroll marks stay where they are.
        console_.set_window(left_, top_, right_, bottom_);
        console_.move_cursor(1, 1);
        console_.insert_line();
        use_list_window();
    }
    current_ = shown_[static_cast<std::size_t>(--index_ - 1)];
    shift_ = 0;
    show_current();
}

void SelectWindow::line_down() {
    if (!current_) return;
    if (++row_ > lines()) {
        row_ = lines();
        if (index_ == count_) return;
        console_.set_window(left_, top_, right_, bottom_);
        console_.move_cursor(width_, rows_);
        console_.write_text("\r\n");
        use_list_window();
    }
    current_ = shown_[static_cast<std::size_t>(++index_ - 1)];
    shift_ = 0;
    show_current();
}

void SelectWindow::page_up() {
    if (!current_) return;
    shift_ = 0;
    if (row_ > 1) {
        index_ -= row_ - 1;
        row_ = 1;
        current_ = shown_[static_cast<std::size_t>(index_ - 1)];
        show_current();
    } else {
        for (int i = 0; i < lines(); ++i) line_up();
    }
}

void SelectWindow::page_down() {
    if (!current_) return;
    shift_ = 0;
    if (row_ < lines()) {
        index_ += lines() - row_;
        row_ = lines();
        current_ = shown_[static_cast<std::size_t>(index_ - 1)];
        show_current();
    } else {
        for (int i = 0; i < lines(); ++i) line_down();
    }
}

void SelectWindow::shift_left() {
    if (!current_) return;
    previous_ = nullptr;
    if (--shift_ < 0) shift_ = 0;
    show_current();
}

void SelectWindow::shift_right() {
    if (!current_) return;
    previous_ = nullptr;
    if (++shift_ + width_ > length(current_)) --shift_;
    show_current();
}

void SelectWindow::shift_home() {
    if (!current_) return;
    previous_ = nullptr;
    shift_ = 0;
    show_current();
}

void SelectWindow::shift_end() {
    if (!current_) return;
    previous_ = nullptr;
    shift_ = std::max(length(current_) - width_, 0);
    show_current();
}

void SelectWindow::jump_to_letter(int character) {
    const int wanted = platform::ascii_upper(character);
    int k = 0;
    for (int i = 1; i <= count_ && !k; ++i)
        if (platform::ascii_upper(static_cast<unsigned char>(shown_[i - 1][0])) == wanted) k = i;
    if (!k) return;
    const int d = k - index_;
    if (d < 0)
        for (int i = 0; i < -d; ++i) line_up();
    else
        for (int i = 0; i < d; ++i) line_down();
}

void SelectWindow::open_filter() {
    if (filter_open_) return;
    filter_open_ = true;
    filter_.clear();
    if (framed_) {
        draw_bottom_line();
        use_list_window();
    } else {
        lay_out_again(screen_columns_, screen_lines_);
    }
}

void SelectWindow::type_into_filter(int character) {
    if (!filter_open_ || filter_.size() >= max_line) return;
    filter_.push_back(static_cast<char>(character));
    narrow();
}

void SelectWindow::erase_from_filter() {
    if (!filter_open_ || filter_.empty()) return;
    // The whole of a character typed as several bytes (UTF-8) goes at once; any other
    // byte is a character of its own (code page 850).
    const auto* bytes = reinterpret_cast<const unsigned char*>(filter_.data());
    std::size_t end = filter_.size() - 1;
    if (folding::in_valid_sequence(bytes, filter_.size(), end))
        while (end > 0 && continuation_byte(bytes[end])) --end;
    filter_.erase(end);
    narrow();
}

void SelectWindow::close_filter() {
    if (!filter_open_) return;
    filter_open_ = false;
    filter_.clear();
    if (!filter_line_) {
        narrow();
        return;
    }
    // Without a frame the list takes its last line back.
    index_ = show_filtered();
    lay_out_again(screen_columns_, screen_lines_);
}

int SelectWindow::show_filtered() {
    const char* was = current_;
    if (filter_.empty()) {
        shown_ = entries_;
    } else {
        shown_.clear();
        for (std::size_t k : words_->matching(filter_)) shown_.push_back(entries_[k]);
    }
    count_ = static_cast<int>(shown_.size());
    shift_ = 0;
    if (was) {
        const auto at = std::find(shown_.begin(), shown_.end(), was);
        if (at != shown_.end()) return static_cast<int>(at - shown_.begin()) + 1;
    }
    return 1;
}

void SelectWindow::narrow() {
    const int top_entry = place_highlight(show_filtered());
    draw_bottom_line();
    draw_list(top_entry);
}

void SelectWindow::draw_bottom_line() {
    const bool frame_line = framed_;
    if (!frame_line && !filter_line_) return;
    console_.set_window(1, 1, screen_columns_, screen_lines_);
    set_normal();
    // The cells between the corners, or the whole last line without a frame.
    const int first = frame_line ? frame_left_ + 1 : frame_left_;
    const int cells = frame_line ? width_ : frame_right_ - frame_left_ + 1;
    const char fill = frame_line ? horizontal : ' ';
    if (!filter_open_) {
        put_text_at(first, frame_bottom_, std::string(static_cast<std::size_t>(cells), fill));
        return;
    }
    // "/" and the end of what was typed, with a blank for the next character, in the
    // highlight's colours; on a frame after one line character, so that the corner
    // still reads as one.
    const int lead = frame_line ? 1 : 0;
    const int room = cells - lead - 2;
    std::string_view typed = filter_;
    if (room < static_cast<int>(typed.size())) {
        typed.remove_prefix(typed.size() - static_cast<std::size_t>(std::max(room, 0)));
        // Never the tail of a character whose lead byte was cut off.
        while (!typed.empty() && continuation_byte(static_cast<unsigned char>(typed.front())))
            typed.remove_prefix(1);
    }
    std::string field = "/";
    field += typed;
    field += ' ';
    if (static_cast<int>(field.size()) > cells - lead)
        field.resize(static_cast<std::size_t>(std::max(cells - lead, 0)));
    const int rest = cells - lead - static_cast<int>(field.size());
    if (lead) put_text_at(first, frame_bottom_, std::string(1, fill));
    set_highlight();
    put_text_at(first + lead, frame_bottom_, field);
    set_normal();
    put_text_at(first + lead + static_cast<int>(field.size()), frame_bottom_,
                std::string(static_cast<std::size_t>(std::max(rest, 0)), fill));
}
