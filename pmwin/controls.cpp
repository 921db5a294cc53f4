// Entry field, push button and list box: FLTK widgets that behave as the dialogs
// expect, and the window procedures that answer their messages.
#include "pmwin/controls.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/output.h"
#include "pmwin/display.h"
#include "pmwin/list_selection.h"
#include "pmwin/trace.h"

namespace {

// An entry field keeps at most this many characters unless told otherwise.
constexpr int default_text_limit = 32;

bool is_enter() { return Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter; }

class PushButton : public Fl_Button {
public:
    PushButton(const PixelRect& r, bool is_default)
        : Fl_Button(r.x, r.y, r.w, r.h), default_(is_default) {}

    int handle(int event) override {
        switch (event) {
        case FL_KEYBOARD:
            // Enter presses the button that has the focus, as Space does.
            if (Fl::focus() == this && is_enter()) return press();
            break;
        case FL_SHORTCUT:
            // Enter elsewhere in the dialog presses the default button, unless another
            // push button has the focus (that one takes the key first).
            if (default_ && is_enter() && !focused_push_button()) return press();
            break;
        case FL_FOCUS:
        case FL_UNFOCUS:
            // The dark frame moves between the default and the focused button.
            if (window()) window()->redraw();
            break;
        default:
            break;
        }
        return Fl_Button::handle(event);
    }

protected:
    void draw() override {
        Fl_Button::draw();
        // The button Enter would press wears a dark frame.
        const PushButton* focused = focused_push_button();
        if (focused == this || (default_ && !focused)) {
            fl_color(FL_BLACK);
            fl_rect(x(), y(), w(), h());
        }
    }

private:
    int press() {
        simulate_key_action();
        do_callback();
        return 1;
    }
    // The push button of this dialog that has the focus, or nullptr.
    const PushButton* focused_push_button() const {
        const auto* focused = dynamic_cast<const PushButton*>(Fl::focus());
        return focused && focused->window() == window() ? focused : nullptr;
    }

    bool default_;
};

void button_pressed(Fl_Widget*, void* data) {
    const HWND hwnd = handle_of(data);
    const WindowRecord* record = find_window(hwnd);
    if (!record) return;
    WinPostMsg(record->owner, WM_COMMAND, MPFROMSHORT(static_cast<SHORT>(record->id)),
               MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}

SelectionMode selection_mode(ULONG style) {
    if (style & LS_EXTENDEDSEL) return SelectionMode::extended;
    if (style & LS_MULTIPLESEL) return SelectionMode::multiple;
    return SelectionMode::single;
}

// The browser only draws: which items are selected and where the cursor stands is the
// ListSelection's, and keys and clicks go to it. The browser is a multi-browser in every
// mode, so that it never drops a selection on its own.
class ListBox : public Fl_Browser {
public:
    ListBox(const PixelRect& r, HWND hwnd, SelectionMode mode)
        : Fl_Browser(r.x, r.y, r.w, r.h), selection_state(mode), hwnd_(hwnd) {
        type(FL_MULTI_BROWSER);
    }

    // Items as the program gave them; the browser shows them converted for display.
    std::vector<std::string> items;
    ListSelection selection_state;

    // Where the rows start and how high one is, in window pixels.
    int rows_top() const {
        int X, Y, W, H;
        bbox(X, Y, W, H);
        return Y;
    }
    int row_height() const {
        if (void* first = item_first()) return item_height(first);
        fl_font(textfont(), textsize());
        return fl_height();
    }
    // The rows shown whole; the list is made as high as a whole number of them.
    int visible_rows() const {
        int X, Y, W, H;
        bbox(X, Y, W, H);
        return std::max(1, H / std::max(1, row_height()));
    }
    // The first row shown.
    int top_row() const { return position() / std::max(1, row_height()); }

    // As a list box of the desktop does, the list takes the height of the whole rows
    // that fit: no row is ever cut at the bottom.
    void resize(int X, int Y, int W, int H) override {
        Fl_Browser::resize(X, Y, W, H);
        int bx, by, bw, bh;
        bbox(bx, by, bw, bh);
        const int rest = bh % std::max(1, row_height());
        if (rest > 0 && bh - rest > 0) Fl_Browser::resize(X, Y, W, H - rest);
        scroll_to(top_row());
        if (window() && window()->shown()) trace_view();
    }
    void fit_rows() { resize(x(), y(), w(), h()); }

    // Shows the rows from this one on, the last ones at most on the last row.
    void scroll_to(int top) {
        const int count = static_cast<int>(items.size());
        top = std::clamp(top, 0, std::max(0, count - visible_rows()));
        position(top * row_height());
    }
    // Scrolls no further than needed to show the cursor's row whole.
    void show_cursor() {
        const int cursor = selection_state.cursor();
        if (cursor < 0) return;
        const int top = top_row();
        if (cursor < top)
            scroll_to(cursor);
        else if (cursor >= top + visible_rows())
            scroll_to(cursor - visible_rows() + 1);
        else
            scroll_to(top);
    }

    // Shows the selection as the ListSelection holds it.
    void show_selection() {
        for (int i = 0; i < selection_state.size(); ++i)
            if ((selected(i + 1) != 0) != selection_state.selected(i))
                select(i + 1, selection_state.selected(i) ? 1 : 0);
        // Selecting an item last puts the browser's focus row there: the cursor.
        const int cursor = selection_state.cursor();
        if (cursor >= 0 && selection_line() != cursor + 1)
            select(cursor + 1, selection_state.selected(cursor) ? 1 : 0);
    }

    int handle(int event) override {
        switch (event) {
        case FL_KEYBOARD:
            if (key()) return 1;
            break;
        case FL_PUSH:
            if (in_rows()) {
                press();
                return 1;
            }
            break;
        case FL_DRAG:
            if (pressed_) {
                if (const void* item = find_item(Fl::event_y()))
                    after_input([&] { selection_state.drag(lineno(const_cast<void*>(item)) - 1); });
                return 1;
            }
            break;
        case FL_RELEASE:
            if (pressed_) {
                pressed_ = false;
                return 1;
            }
            break;
        case FL_MOUSEWHEEL:
            // Three rows a notch; sideways the browser pans as it does.
            if (Fl::event_dy() != 0) {
                scroll_to(top_row() + 3 * Fl::event_dy());
                redraw();
                trace_view();
                return 1;
            }
            break;
        default:
            break;
        }
        return Fl_Browser::handle(event);
    }

protected:
    // The cursor wears a dotted frame in the colour that stands out on its row, shown
    // while the list has the focus. Drawn over the rows, so that it is not covered.
    void draw() override {
        Fl_Browser::draw();
        const int cursor = selection_state.cursor();
        if (Fl::focus() != this || cursor < 0) return;
        int X, Y, W, H;
        bbox(X, Y, W, H);
        const int height = row_height();
        const int top = Y + cursor * height - position();
        if (top + height <= Y || top >= Y + H) return;
        fl_push_clip(X, Y, W, H);
        const Fl_Color row = selection_state.selected(cursor) ? selection_color() : color();
        fl_color(fl_contrast(FL_BLACK, row));
        fl_line_style(FL_DOT);
        fl_rect(X + 1, top + 1, W - 2, height - 2);  // inside the row, not on its neighbours
        fl_line_style(0);
        fl_pop_clip();
    }

private:
    int selection_line() const {
        void* item = selection();
        return item ? lineno(item) : 0;
    }

    // The rows' area, not the scroll bars.
    bool in_rows() const {
        int X, Y, W, H;
        bbox(X, Y, W, H);
        return Fl::event_inside(X, Y, W, H);
    }

    template <class Change> void after_input(Change change) {
        change();
        show_selection();
        show_cursor();
        redraw();
        trace_view();
    }

    // The view after each key, click or turn of the wheel, for tests that check it.
    void trace_view() const {
        if (!trace_enabled()) return;
        int X, Y, W, H;
        bbox(X, Y, W, H);
        const WindowRecord* record = find_window(hwnd_);
        trace_line("list " + std::to_string(record ? record->id : 0) + " view top " +
                   std::to_string(top_row()) + " rows " + std::to_string(visible_rows()) + " of " +
                   std::to_string(items.size()) + " cursor " +
                   std::to_string(selection_state.cursor()) + " offset " +
                   std::to_string(position()) + " height " + std::to_string(H) + " row " +
                   std::to_string(row_height()));
    }

    bool key() {
        const int state = Fl::event_state();
        const KeyState keys{(state & FL_SHIFT) != 0, (state & FL_CTRL) != 0};
        // A page is the rows shown; the view turns a page with the cursor.
        const int page = visible_rows();
        auto move = [&](CursorMove m) {
            after_input([&] {
                if (m == CursorMove::page_up) scroll_to(top_row() - page);
                if (m == CursorMove::page_down) scroll_to(top_row() + page);
                selection_state.move(m, keys, page);
            });
            return true;
        };
        switch (Fl::event_key()) {
        case FL_Enter:
        case FL_KP_Enter:
            notify(LN_ENTER);
            return true;
        case FL_Up:
            return move(CursorMove::up);
        case FL_Down:
            return move(CursorMove::down);
        case FL_Page_Up:
            return move(CursorMove::page_up);
        case FL_Page_Down:
            return move(CursorMove::page_down);
        case FL_Home:
            return move(CursorMove::home);
        case FL_End:
            return move(CursorMove::end);
        case ' ':
            after_input([&] { selection_state.space(keys); });
            return true;
        default:
            return false;
        }
    }

    void press() {
        take_focus();
        if (Fl::event_button() != FL_LEFT_MOUSE) return;
        const void* item = find_item(Fl::event_y());
        if (!item) return;
        const int index = lineno(const_cast<void*>(item)) - 1;
        // The second press of a double click only confirms what the first one chose.
        if (Fl::event_clicks() > 0) {
            notify(LN_ENTER);
            return;
        }
        const int state = Fl::event_state();
        const KeyState keys{(state & FL_SHIFT) != 0, (state & FL_CTRL) != 0};
        after_input([&] { selection_state.click(index, keys); });
        pressed_ = !keys.ctrl;
    }

    // Posted rather than sent: the owner may end the dialog, and the browser is still
    // inside its own event handling here.
    void notify(USHORT code) {
        const WindowRecord* record = find_window(hwnd_);
        if (!record) return;
        WinPostMsg(record->owner, WM_CONTROL,
                   MPFROM2SHORT(static_cast<SHORT>(record->id), static_cast<SHORT>(code)),
                   MPFROMLONG(hwnd_));
    }
    HWND hwnd_;
    bool pressed_ = false;  // a press in the rows that a drag may extend
};

ListBox* list_box_of(HWND hwnd) {
    WindowRecord* record = find_window(hwnd);
    if (!record || record->kind != WindowKind::list_box) return nullptr;
    return static_cast<ListBox*>(record->widget);
}

MRESULT list_box_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ListBox* list = list_box_of(hwnd);
    if (!list) return nullptr;
    const int count = static_cast<int>(list->items.size());
    switch (msg) {
    case LM_INSERTITEM: {
        const auto where = static_cast<SHORT>(SHORT1FROMMP(mp1));
        const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
        const std::string item = text ? text : "";
        // Only appending and inserting at an index are known; sorted insertion is not.
        const int index = (where < 0 || where > count) ? count : where;  // LIT_END is -1
        list->items.insert(list->items.begin() + index, item);
        list->selection_state.insert(index);
        const std::string shown = platform::cp850_for_display(item);
        if (index == count)
            list->add(shown.c_str());
        else
            list->insert(index + 1, shown.c_str());
        return MRFROMLONG(index);
    }
    case LM_SELECTITEM: {
        const auto index = static_cast<SHORT>(SHORT1FROMMP(mp1));
        const bool select = LONGFROMMP(mp2) != 0;
        bool done = true;
        if (index == LIT_NONE)
            list->selection_state.clear();
        else
            done = list->selection_state.set(index, select);
        list->show_selection();
        return MRFROMLONG(done ? TRUE : FALSE);
    }
    case LM_QUERYSELECTION: {
        const auto after = static_cast<SHORT>(SHORT1FROMMP(mp1));
        for (int i = (after == LIT_FIRST ? 0 : after + 1); i >= 0 && i < count; ++i)
            if (list->selection_state.selected(i)) return MRFROMLONG(i);
        return MRFROMLONG(LIT_NONE);
    }
    case LM_QUERYITEMTEXT: {
        const auto index = static_cast<SHORT>(SHORT1FROMMP(mp1));
        const int limit = SHORT2FROMMP(mp1);
        char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
        if (index < 0 || index >= count || !buffer || limit <= 0) return MRFROMLONG(0);
        const std::size_t n = copy_text(list->items[static_cast<std::size_t>(index)], buffer,
                                        static_cast<std::size_t>(limit));
        return MRFROMLONG(static_cast<std::intptr_t>(n));
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

Fl_Widget* make_widget(const DialogItem& item, const PixelRect& r, HWND hwnd) {
    switch (item.window_class) {
    case ControlClass::entry_field: {
        auto* input = new Fl_Input(r.x, r.y, r.w, r.h);
        input->maximum_size(default_text_limit);
        input->textfont(dialog_font);
        input->textsize(dialog_font_size());
        input->value(platform::cp850_for_display(item.text ? item.text : "").c_str());
        return input;
    }
    case ControlClass::button: {
        auto* button = new PushButton(r, (item.style & BS_DEFAULT) != 0);
        button->copy_label(platform::cp850_for_display(item.text ? item.text : "").c_str());
        button->labelfont(dialog_font);
        button->labelsize(dialog_font_size());
        button->callback(button_pressed, data_of(hwnd));
        return button;
    }
    case ControlClass::list_box: {
        auto* list = new ListBox(r, hwnd, selection_mode(item.style));
        list->has_scrollbar((item.style & LS_HORZSCROLL) ? Fl_Browser_::BOTH_ALWAYS
                                                         : Fl_Browser_::VERTICAL_ALWAYS);
        // Items are paths, not formatted text: no "@" codes, no columns.
        list->format_char(0);
        list->column_char(0);
        list->textfont(dialog_font);
        list->textsize(dialog_font_size());
        list->when(FL_WHEN_NEVER);
        list->fit_rows();
        return list;
    }
    case ControlClass::spin_button:
        return create_spin_button(item, r);
    case ControlClass::frame:
        break;
    }
    return nullptr;
}

WindowKind kind_of(ControlClass window_class) {
    switch (window_class) {
    case ControlClass::entry_field:
        return WindowKind::entry_field;
    case ControlClass::button:
        return WindowKind::button;
    case ControlClass::list_box:
        return WindowKind::list_box;
    case ControlClass::spin_button:
        return WindowKind::spin_button;
    case ControlClass::frame:
        break;
    }
    return WindowKind::client;
}

PFNWP proc_of(ControlClass window_class) {
    switch (window_class) {
    case ControlClass::list_box:
        return list_box_proc;
    case ControlClass::spin_button:
        return spin_button_proc;
    default:
        return WinDefWindowProc;
    }
}

std::string rect_text(const Fl_Widget* w) {
    return std::to_string(w->x()) + "," + std::to_string(w->y()) + "," + std::to_string(w->w()) +
           "," + std::to_string(w->h());
}

}  // namespace

HWND create_control(WindowRecord& dialog, const DialogItem& item, const PixelRect& rect) {
    WindowRecord& control = create_window(kind_of(item.window_class));
    control.owner = dialog.hwnd;
    control.id = item.id;
    control.style = item.style;
    control.text = item.text ? item.text : "";
    control.proc = proc_of(item.window_class);
    control.widget = make_widget(item, rect, control.hwnd);
    if (control.widget) {
        if (!(item.style & WS_TABSTOP)) control.widget->clear_visible_focus();
        if (!(item.style & WS_VISIBLE)) control.widget->hide();
    }
    return control.hwnd;
}

std::size_t copy_text(const std::string& text, char* buffer, std::size_t size) {
    const std::size_t count = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = 0;
    return count;
}

std::string control_text(const WindowRecord& control) {
    if (control.kind == WindowKind::entry_field && control.widget)
        return static_cast<const Fl_Input*>(control.widget)->value();
    return control.text;
}

void trace_control(const WindowRecord& control) {
    if (!control.widget) return;
    std::string line = "control " + std::to_string(control.id) + " ";
    switch (control.kind) {
    case WindowKind::entry_field: {
        const auto* input = static_cast<const Fl_Input*>(control.widget);
        line += "entry " + rect_text(input) + " limit " + std::to_string(input->maximum_size()) +
                " text " + input->value();
        break;
    }
    case WindowKind::button:
        line += "button " + rect_text(control.widget) + " " + control.text;
        break;
    case WindowKind::list_box: {
        const auto* list = static_cast<const ListBox*>(control.widget);
        line += "list " + rect_text(list) + " rows " + std::to_string(list->rows_top()) + "+" +
                std::to_string(list->row_height()) + " items " +
                std::to_string(list->items.size()) + " cursor " +
                std::to_string(list->selection_state.cursor());
        trace_line(line);
        for (std::size_t i = 0; i < list->items.size(); ++i)
            trace_line("item " + std::to_string(i) +
                       (list->selection_state.selected(static_cast<int>(i)) ? " * " : " - ") +
                       list->items[i]);
        return;
    }
    case WindowKind::spin_button:
        line += "spin " + rect_text(control.widget) + " " + spin_button_trace(control);
        break;
    default:
        return;
    }
    trace_line(line);
}
