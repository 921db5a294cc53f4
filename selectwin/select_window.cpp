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

namespace {

// A display line holds at most this many characters.
constexpr int max_line = 300;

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

}  // namespace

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

void SelectWindow::fill_line(const char* text, bool pad) {
    const int n = length(text);
    if (n > max_line) fatal_error(3);
    std::memcpy(line_buffer_.get(), text, static_cast<std::size_t>(n));
    int end = n;
    if (pad)
        while (end < width_) line_buffer_[end++] = ' ';
    line_buffer_[end] = '\0';
}

void SelectWindow::open_window(DoubleList& list, const char* title, int width, int max_rows) {
    if (width > max_line) fatal_error(3);
    wanted_width_ = width;
    wanted_max_rows_ = max_rows;
    list_ = &list;
    line_buffer_ = std::make_unique_for_overwrite<char[]>(max_line + 1);
    const std::size_t title_size = std::strlen(title) + 1;
    title_ = std::make_unique_for_overwrite<char[]>(title_size);
    std::memcpy(title_.get(), title, title_size);

    count_ = list.count();
    const Console::Position at_open = console_.query();
    saved_column_ = at_open.column;
    saved_line_ = at_open.line;
    lay_out(at_open.right, at_open.bottom);
    row_ = 1;
    index_ = 1;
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

    const int wanted_rows = std::min(count_, wanted_max_rows_);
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
        rows_ = std::min(count_, max_rows_);
        top_ = (screen_lines - rows_ - 2 * frame) / 2 + 1 + frame;
    }
    scroll_mode_ = count_ > max_rows_ ? 1 : 0;
    right_ = left_ + width_ - 1;
    bottom_ = top_ + rows_ - 1;
    frame_left_ = left_ - frame;
    frame_top_ = top_ - frame;
    frame_right_ = right_ + 1;
    frame_bottom_ = bottom_ + frame;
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

    use_list_window();
    const char* text = list_->first();
    for (int k = 1; k < top_entry; ++k) text = list_->next();
    for (int line = 1; line <= rows_; ++line) {
        fill_line(text, false);
        put_clipped(line_buffer_.get());
        if (line < rows_) {
            console_.write_text("\r\n");
            text = list_->next();
        }
    }

    // The list's cursor back on the highlighted entry.
    current_ = list_->first();
    for (int k = 1; k < index_; ++k) current_ = list_->next();
    console_.move_cursor(1, row_);
    previous_ = nullptr;
    show_current();
}

void SelectWindow::fit_screen() {
    const Console::Position now = console_.query();
    console_.set_window(1, 1, now.right, now.bottom);
    console_.restore_cells(frame_left_, frame_top_, frame_right_, frame_bottom_,
                           saved_cells_.get());
    lay_out(now.right, now.bottom);
    // The highlight stays where it was in the list area as far as the area still reaches,
    // and the area is never left half empty while entries lie above it.
    row_ = std::clamp(row_, 1, std::max(rows_, 1));
    int top_entry = index_ - row_ + 1;
    if (top_entry + rows_ - 1 > count_) {
        top_entry = std::max(count_ - rows_ + 1, 1);
        row_ = index_ - top_entry + 1;
    }
    shift_ = std::clamp(shift_, 0, std::max(length(current_) - width_, 0));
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
    if (previous_) {
        // When the list scrolled beneath the highlight, the old line has moved with it.
        if (previous_row_ == 1 && row_ == 1) previous_row_ = 2;
        if (previous_row_ == rows_ && row_ == rows_) previous_row_ = rows_ - 1;
        console_.move_cursor(1, previous_row_);
        fill_line(previous_, true);
        put_clipped(line_buffer_.get());
    }
    set_highlight();
    console_.move_cursor(1, row_);
    fill_line(current_, true);
    put_clipped(line_buffer_.get());
    set_normal();
    previous_row_ = row_;
    previous_ = current_;
    show_position();
}

void SelectWindow::show_position() {
    if (!scroll_mode_) return;
    const int track = max_rows_ - 2;
    int mark = track * index_ / count_ + 1;
    if (mark > track) mark = track;
    console_.set_window(1, 1, screen_columns_, screen_lines_);
    for (int j = 1; j <= track; ++j) {
        put_text_at(right_ + 1, top_ + j, {j == mark ? &position_mark : &scroll_track, 1});
    }
    use_list_window();
}

void SelectWindow::line_up() {
    if (--row_ == 0) {
        row_ = 1;
        if (list_->at_first()) return;
        // Without the frame column, so that the scroll marks stay where they are.
        console_.set_window(left_, top_, right_, bottom_);
        console_.move_cursor(1, 1);
        console_.insert_line();
        use_list_window();
    }
    current_ = list_->previous();
    --index_;
    shift_ = 0;
    show_current();
}

void SelectWindow::line_down() {
    if (++row_ > rows_) {
        row_ = rows_;
        if (list_->at_last()) return;
        console_.set_window(left_, top_, right_, bottom_);
        console_.move_cursor(width_, rows_);
        console_.write_text("\r\n");
        use_list_window();
    }
    current_ = list_->next();
    ++index_;
    shift_ = 0;
    show_current();
}

void SelectWindow::page_up() {
    shift_ = 0;
    if (row_ > 1) {
        while (row_ > 1) {
            current_ = list_->previous();
            --index_;
            --row_;
        }
        show_current();
    } else {
        for (int i = 0; i < rows_; ++i) line_up();
    }
}

void SelectWindow::page_down() {
    shift_ = 0;
    if (row_ < rows_) {
        while (row_ < rows_) {
            current_ = list_->next();
            ++index_;
            ++row_;
        }
        show_current();
    } else {
        for (int i = 0; i < rows_; ++i) line_down();
    }
}

void SelectWindow::shift_left() {
    previous_ = nullptr;
    if (--shift_ < 0) shift_ = 0;
    show_current();
}

void SelectWindow::shift_right() {
    previous_ = nullptr;
    if (++shift_ + width_ > length(current_)) --shift_;
    show_current();
}

void SelectWindow::shift_home() {
    previous_ = nullptr;
    shift_ = 0;
    show_current();
}

void SelectWindow::shift_end() {
    previous_ = nullptr;
    shift_ = std::max(length(current_) - width_, 0);
    show_current();
}

void SelectWindow::jump_to_letter(int character) {
    const int wanted = platform::ascii_upper(character);
    const char* text = list_->first();
    int k = 1;
    bool found = false;
    for (;;) {
        if (platform::ascii_upper(static_cast<unsigned char>(text[0])) == wanted) {
            found = true;
            break;
        }
        if (list_->at_last()) break;
        text = list_->next();
        ++k;
    }
    list_->first();
    for (int i = 1; i < index_; ++i) list_->next();
    if (!found) return;
    const int d = k - index_;
    if (d < 0)
        for (int i = 0; i < -d; ++i) line_up();
    else
        for (int i = 0; i < d; ++i) line_down();
}
