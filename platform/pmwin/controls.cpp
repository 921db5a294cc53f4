// Entry field, push button and list box: FLTK widgets that behave as the dialogs
// expect, and the window procedures that answer their messages.
#include "platform/pmwin/controls.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/output.h"
#include "platform/pmwin/display.h"
#include "platform/pmwin/trace.h"

namespace {

// An entry field keeps at most this many characters unless told otherwise.
constexpr int default_text_limit = 32;

// A push button that can be the dialog's default. Mouse clicks and the default Enter both end in
// the callback button_pressed, which tells the owner.
class PushButton : public Fl_Button {
  public:
    PushButton(const PixelRect& r, bool is_default)
        : Fl_Button(r.x, r.y, r.w, r.h), default_(is_default) {}

    int handle(int event) override {
        // Enter anywhere in the dialog presses the default button.
        if (default_ && event == FL_SHORTCUT &&
            (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
            // Shows the button pressed for a moment, as a click would; the callback then does the
            // actual work.
            simulate_key_action();
            do_callback();
            return 1;
        }
        return Fl_Button::handle(event);
    }

  protected:
    void draw() override {
        Fl_Button::draw();
        // The default button wears a dark frame.
        if (default_) {
            // Painted after the base class, whose own drawing would otherwise cover the frame.
            fl_color(FL_BLACK);
            fl_rect(x(), y(), w(), h());
        }
    }

  private:
    bool default_;
};

// The callback data carries a window handle, not a record, and the record is looked up at each
// press. A press whose window is no longer found therefore does nothing.
void button_pressed(Fl_Widget*, void* data) {
    const HWND hwnd = handle_of(data);
    const WindowRecord* record = find_window(hwnd);
    if (!record)
        return;
    WinPostMsg(record->owner, WM_COMMAND, MPFROMSHORT(static_cast<SHORT>(record->id)),
               MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}

// A browser whose rows mirror the items vector: items[i] is browser line i + 1, because FLTK
// counts lines from 1. Both must change together, or selections and item texts would refer to
// different rows.
class ListBox : public Fl_Browser {
  public:
    ListBox(const PixelRect& r, HWND hwnd) : Fl_Browser(r.x, r.y, r.w, r.h), hwnd_(hwnd) {}

    // Items as the program gave them; the browser shows them converted for display.
    std::vector<std::string> items;

    // Where the rows start and how high one is, in window pixels.
    int rows_top() const {
        // bbox gives the area inside the border and scroll bars, which is where the rows are
        // drawn.
        int X, Y, W, H;
        bbox(X, Y, W, H);
        return Y;
    }
    int row_height() const {
        // An empty list has no row to measure, so the font size stands in for the height.
        void* first = item_first();
        return first ? item_height(first) : textsize();
    }

    int handle(int event) override {
        // Enter is taken before the browser sees it. Returning 1 marks it as used, so it does not
        // go on to become the shortcut that presses the default button.
        if (event == FL_KEYBOARD &&
            (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
            notify(LN_ENTER);
            return 1;
        }
        // The browser handles the click first, so the row is already selected when the owner gets
        // LN_ENTER and asks for the selection.
        const int handled = Fl_Browser::handle(event);
        // event_clicks is above 0 from the second click of a series on, so a single click only
        // selects.
        if (event == FL_PUSH && Fl::event_clicks() > 0 && Fl::event_button() == FL_LEFT_MOUSE) {
            int X, Y, W, H;
            // Double clicks on a scroll bar lie outside this box, and those below the last row
            // find no item; neither counts as choosing a row.
            bbox(X, Y, W, H);
            if (Fl::event_inside(X, Y, W, H) && find_item(Fl::event_y()))
                notify(LN_ENTER);
        }
        return handled;
    }

  private:
    // Posted rather than sent: the owner may end the dialog, and the browser is still
    // inside its own event handling here.
    void notify(USHORT code) {
        const WindowRecord* record = find_window(hwnd_);
        if (!record)
            return;
        // The first parameter packs the control's id with the notification code, and the second
        // names the list itself.
        WinPostMsg(record->owner, WM_CONTROL,
                   MPFROM2SHORT(static_cast<SHORT>(record->id), static_cast<SHORT>(code)),
                   MPFROMLONG(hwnd_));
    }
    HWND hwnd_;
};

ListBox* list_box_of(HWND hwnd) {
    WindowRecord* record = find_window(hwnd);
    // The cast below is unchecked, so the kind must be tested first. A record of another kind
    // gives nullptr, and list_box_proc then answers 0.
    if (!record || record->kind != WindowKind::list_box)
        return nullptr;
    return static_cast<ListBox*>(record->widget);
}

MRESULT list_box_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ListBox* list = list_box_of(hwnd);
    if (!list)
        return nullptr;
    const int count = static_cast<int>(list->items.size());
    switch (msg) {
    case LM_INSERTITEM: {
        // The cast to a signed SHORT turns 0xFFFF back into -1. With three items, -1 and 7 both
        // append at index 3, while 1 inserts ahead of the second item.
        const auto where = static_cast<SHORT>(SHORT1FROMMP(mp1));
        const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
        const std::string item = text ? text : "";
        // Only appending and inserting at an index are known; sorted insertion is not.
        const int index = (where < 0 || where > count) ? count : where;  // LIT_END is -1
        // The program's own bytes are kept here for LM_QUERYITEMTEXT; only the browser gets the
        // converted text.
        list->items.insert(list->items.begin() + index, item);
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
        // LIT_NONE clears the whole selection. It is handled ahead of the range check, which would
        // refuse it as a negative index.
        if (index == LIT_NONE) {
            list->deselect();
            return MRFROMLONG(TRUE);
        }
        if (index < 0 || index >= count)
            return MRFROMLONG(FALSE);
        // A list that holds one selection at a time gives it up to the new one.
        if (select && list->type() != FL_MULTI_BROWSER)
            list->deselect();
        list->select(index + 1, select ? 1 : 0);
        return MRFROMLONG(TRUE);
    }
    case LM_QUERYSELECTION: {
        const auto after = static_cast<SHORT>(SHORT1FROMMP(mp1));
        // The search starts behind the given item, so a caller can walk a multiple selection. With
        // items 1 and 4 selected, LIT_FIRST gives 1, 1 gives 4, and 4 gives LIT_NONE.
        for (int i = (after == LIT_FIRST ? 0 : after + 1); i >= 0 && i < count; ++i)
            if (list->selected(i + 1))
                return MRFROMLONG(i);
        return MRFROMLONG(LIT_NONE);
    }
    case LM_QUERYITEMTEXT: {
        const auto index = static_cast<SHORT>(SHORT1FROMMP(mp1));
        const int limit = SHORT2FROMMP(mp1);
        char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
        // The limit counts the closing zero, so it must be at least 1 before copy_text may be
        // called. A refused request leaves the buffer untouched and answers 0.
        if (index < 0 || index >= count || !buffer || limit <= 0)
            return MRFROMLONG(0);
        const std::size_t n = copy_text(list->items[static_cast<std::size_t>(index)], buffer,
                                        static_cast<std::size_t>(limit));
        return MRFROMLONG(static_cast<std::intptr_t>(n));
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// Builds the FLTK widget for a dialog item, or gives nullptr for a frame. FLTK adds a new widget
// to the group that is current at that moment, if there is one, and that group then deletes it.
Fl_Widget* make_widget(const DialogItem& item, const PixelRect& r, HWND hwnd) {
    switch (item.window_class) {
    case ControlClass::entry_field: {
        auto* input = new Fl_Input(r.x, r.y, r.w, r.h);
        input->maximum_size(default_text_limit);
        input->textfont(dialog_font);
        input->textsize(dialog_font_size);
        input->value(platform::cp850_for_display(item.text ? item.text : "").c_str());
        return input;
    }
    case ControlClass::button: {
        auto* button = new PushButton(r, (item.style & BS_DEFAULT) != 0);
        // copy_label keeps its own copy. A plain label would point into the converted string,
        // which is gone at the end of this statement.
        button->copy_label(platform::cp850_for_display(item.text ? item.text : "").c_str());
        button->labelfont(dialog_font);
        button->labelsize(dialog_font_size);
        // The handle travels as callback data, and button_pressed turns it back with handle_of.
        button->callback(button_pressed, data_of(hwnd));
        return button;
    }
    case ControlClass::list_box: {
        auto* list = new ListBox(r, hwnd);
        const bool several = (item.style & (LS_MULTIPLESEL | LS_EXTENDEDSEL)) != 0;
        // Multiple and extended selection are treated alike. LM_SELECTITEM reads this type to
        // decide whether a new selection replaces the old one.
        list->type(several ? FL_MULTI_BROWSER : FL_HOLD_BROWSER);
        list->has_scrollbar((item.style & LS_HORZSCROLL) ? Fl_Browser_::BOTH_ALWAYS
                                                         : Fl_Browser_::VERTICAL_ALWAYS);
        // Items are paths, not formatted text: no "@" codes, no columns.
        list->format_char(0);
        list->column_char(0);
        list->textfont(dialog_font);
        list->textsize(dialog_font_size);
        // The browser makes no callbacks of its own; the owner hears of a choice through
        // ListBox::notify alone.
        list->when(FL_WHEN_NEVER);
        return list;
    }
    case ControlClass::spin_button:
        return create_spin_button(item, r);
    case ControlClass::frame:
        break;
    }
    return nullptr;
}

// The kind recorded here must agree with the widget class made by make_widget, because
// list_box_of, control_text and trace_control cast the widget by it.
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

// Entry fields and buttons have no procedure of their own here; only list boxes and spin buttons
// answer special messages.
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

} // namespace

HWND create_control(WindowRecord& dialog, const DialogItem& item, const PixelRect& rect) {
    // The record comes first because the widget needs its handle: the button for its callback, the
    // list box for its notifications.
    WindowRecord& control = create_window(kind_of(item.window_class));
    control.owner = dialog.hwnd;
    control.id = item.id;
    control.style = item.style;
    // Kept as the program gave it, while the widget shows the converted form.
    control.text = item.text ? item.text : "";
    control.proc = proc_of(item.window_class);
    control.widget = make_widget(item, rect, control.hwnd);
    if (control.widget) {
        // A control without WS_TABSTOP is passed over by keyboard navigation but still works with
        // the mouse.
        if (!(item.style & WS_TABSTOP))
            control.widget->clear_visible_focus();
        if (!(item.style & WS_VISIBLE))
            control.widget->hide();
    }
    return control.hwnd;
}

// The size includes the closing zero and must be at least 1, since size - 1 would wrap around at
// 0. "REPORT" into 4 bytes stores "REP" and a zero and returns 3; longer text is cut without
// notice.
std::size_t copy_text(const std::string& text, char* buffer, std::size_t size) {
    const std::size_t count = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = 0;
    return count;
}

std::string control_text(const WindowRecord& control) {
    // The user may have typed since the field was made, so its text comes from the widget, in the
    // UTF-8 form shown there. Other controls give the text stored in their record.
    if (control.kind == WindowKind::entry_field && control.widget)
        return static_cast<const Fl_Input*>(control.widget)->value();
    return control.text;
}

void trace_control(const WindowRecord& control) {
    if (!control.widget)
        return;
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
                std::to_string(list->row_height()) + " items " + std::to_string(list->items.size());
        // The list's own line must go out before its item lines. This case therefore writes
        // everything itself and returns, while the others share the call at the end.
        trace_line(line);
        for (std::size_t i = 0; i < list->items.size(); ++i)
            trace_line("item " + std::to_string(i) +
                       (list->selected(static_cast<int>(i) + 1) ? " * " : " - ") + list->items[i]);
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
