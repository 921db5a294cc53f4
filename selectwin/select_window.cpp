// SelectWindow: geometry, drawing and moving the highlight of the selection window.
#include "selectwin/select_window.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "console/messages.h"
#include "database/double_list.h"
#include "platform/ascii_text.h"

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

template <typename T>
std::unique_ptr<T[]> allocate(std::size_t count) {
    std::unique_ptr<T[]> buffer(new (std::nothrow) T[count]);
    if (!buffer) fatal_error(2);
    return buffer;
}

int length(const char* text) { return static_cast<int>(std::strlen(text)); }

}  // namespace

void SelectWindow::set_normal() {
    console_.set_foreground(0);
    console_.set_background(15);
}

void SelectWindow::set_highlight() {
    console_.set_foreground(15);
    console_.set_background(0);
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
    width_ = width;
    max_rows_ = max_rows;
    list_ = &list;
    line_buffer_ = allocate<char>(max_line + 1);
    const std::size_t title_size = std::strlen(title) + 1;
    title_ = allocate<char>(title_size);
    std::memcpy(title_.get(), title, title_size);

    count_ = list.count();
    if (count_ > max_rows_) {
        rows_ = max_rows_;
        scroll_mode_ = 1;
    } else {
        rows_ = count_;
        scroll_mode_ = 0;
    }
    const Console::Position at_open = console_.query();
    screen_columns_ = at_open.right;
    screen_lines_ = at_open.bottom;
    saved_column_ = at_open.column;
    saved_line_ = at_open.line;
    left_ = (screen_columns_ - width_) / 2;
    right_ = left_ + width_ - 1;
    top_ = (screen_lines_ - rows_) / 2;
    bottom_ = top_ + rows_ - 1;

    saved_cells_ = allocate<unsigned char>(static_cast<std::size_t>(width_ + 3) *
                                           static_cast<std::size_t>(rows_ + 3) * 2);
    console_.save_cells(left_ - 1, top_ - 1, right_ + 1, bottom_ + 1, saved_cells_.get());
    console_.set_cursor_shape(Console::CursorShape::hidden);

    console_.set_window(left_ - 1, top_ - 1, right_ + 1, bottom_ + 1);
    set_normal();
    console_.clear();

    console_.set_window(1, 1, screen_columns_, screen_lines_);
    if (scroll_mode_)
        draw_scroll_frame(left_ - 1, top_ - 1, right_ + 1, bottom_ + 1);
    else
        draw_frame(left_ - 1, top_ - 1, right_ + 1, bottom_ + 1);

    use_list_window();
    const char* text = list.first();
    for (int line = 1; line <= rows_; ++line) {
        fill_line(text, false);
        put_clipped(line_buffer_.get());
        if (line < rows_) {
            console_.write_text("\r\n");
            text = list.next();
        }
    }

    row_ = 1;
    console_.move_cursor(1, 1);
    current_ = list.first();
    index_ = 1;
    shift_ = 0;
    previous_ = nullptr;
    show_current();
}

void SelectWindow::close_window() {
    console_.set_window(1, 1, screen_columns_, screen_lines_);
    console_.restore_cells(left_ - 1, top_ - 1, right_ + 1, bottom_ + 1, saved_cells_.get());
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
    console_.move_cursor(left, top);
    console_.write_text(top_left + line + top_right);
    console_.move_cursor(left + (width_ - length(title_.get())) / 2, top);
    console_.write_text(title_.get());
    for (int i = 1; i <= rows_; ++i) {
        console_.move_cursor(left, top + i);
        console_.write_text({&vertical, 1});
        console_.move_cursor(right, top + i);
        if (!scroll_marks) {
            console_.write_text({&vertical, 1});
        } else if (i == 1 || i == rows_) {
            set_highlight();
            console_.write_text({i == 1 ? &up_arrow : &down_arrow, 1});
            set_normal();
        } else {
            console_.write_text({i == 2 ? &position_mark : &scroll_track, 1});
        }
    }
    console_.move_cursor(left, bottom);
    console_.write_text(bottom_left + line + bottom_right);
}

void SelectWindow::put_clipped(const char* text) {
    const int n = length(text);
    if (n <= width_) {
        console_.write_text({text, static_cast<std::size_t>(n)});
        return;
    }
    auto copy = allocate<char>(static_cast<std::size_t>(n) + 1);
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
        console_.move_cursor(right_ + 1, top_ + j);
        console_.write_text({j == mark ? &position_mark : &scroll_track, 1});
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
