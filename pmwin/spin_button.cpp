// The read-only spin button: a field that shows one of a fixed array of texts, with
// up and down arrows (and the Up and Down keys) to step through them.
#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/output.h"
#include "pmwin/controls.h"
#include "pmwin/display.h"

namespace {

// Shows one text out of a list and lets the user step through it, while the program fills and
// reads the list by messages. Clicks and arrow keys end in step, which moves current and asks for
// a redraw; SPBM_SETARRAY replaces the list and SPBM_QUERYVALUE copies out the text at current.
// Both sides share values and current, and current must stay below the list's size whenever the
// list is not empty.
class SpinButton : public Fl_Widget {
public:
    SpinButton(const PixelRect& r, bool left_justified)
        : Fl_Widget(r.x, r.y, r.w, r.h), left_(left_justified) {}

    std::vector<std::string> values;  // as the program gave them
    std::size_t current = 0;

    // Returns a reference, so an empty list needs a string that outlives the call.
    const std::string& value() const {
        static const std::string none;
        return values.empty() ? none : values[current];
    }

    // Up goes to the next value, down to the one before; both wrap around.
    void step(int direction) {
        if (values.empty()) return;
        const std::size_t n = values.size();
        // Adding n before subtracting keeps the unsigned index from going below zero: with 3
        // values, down from 0 gives (0 + 2) % 3 = 2, and up from 2 gives 0.
        current = direction > 0 ? (current + 1) % n : (current + n - 1) % n;
        redraw();
    }

    int handle(int event) override {
        switch (event) {
        case FL_PUSH:
            if (Fl::visible_focus() && visible_focus()) Fl::focus(this);
            // The upper half of the arrow column steps up, the lower half down; a click in the
            // text field only takes the focus.
            if (Fl::event_x() >= arrows_x()) step(Fl::event_y() < y() + h() / 2 ? 1 : -1);
            return 1;
        // Returning 0 for other keys lets FLTK offer them elsewhere.
        case FL_KEYBOARD:
            if (Fl::event_key() == FL_Up)
                step(1);
            else if (Fl::event_key() == FL_Down)
                step(-1);
            else
                return 0;
            return 1;
        case FL_FOCUS:
        case FL_UNFOCUS:
            redraw();
            // A nonzero answer to FL_FOCUS accepts the keyboard focus.
            return visible_focus() ? 1 : 0;
        default:
            return Fl_Widget::handle(event);
        }
    }

protected:
    void draw() override {
        const int field_w = arrows_x() - x();
        draw_box(FL_DOWN_BOX, x(), y(), field_w, h(), FL_BACKGROUND2_COLOR);
        fl_font(dialog_font, dialog_font_size());
        fl_color(FL_FOREGROUND_COLOR);
        const int dx = Fl::box_dx(FL_DOWN_BOX) + 2;
        const std::string shown = platform::cp850_for_display(value());
        fl_push_clip(x() + dx, y(), field_w - 2 * dx, h());
        fl_draw(shown.c_str(), x() + dx, y(), field_w - 2 * dx, h(),
                static_cast<Fl_Align>((left_ ? FL_ALIGN_LEFT : FL_ALIGN_RIGHT) | FL_ALIGN_INSIDE |
                                      FL_ALIGN_CLIP));
        fl_pop_clip();
        if (Fl::focus() == this) draw_focus(FL_DOWN_BOX, x(), y(), field_w, h());
        const int aw = x() + w() - arrows_x();
        const int half = h() / 2;
        draw_box(FL_UP_BOX, arrows_x(), y(), aw, half, FL_BACKGROUND_COLOR);
        // Taking the rest of the height leaves no gap when it is odd: 25 splits into 12 and 13.
        draw_box(FL_UP_BOX, arrows_x(), y() + half, aw, h() - half, FL_BACKGROUND_COLOR);
        fl_color(active_r() ? FL_FOREGROUND_COLOR : FL_INACTIVE_COLOR);
        arrow(arrows_x() + aw / 2, y() + half / 2, true);
        arrow(arrows_x() + aw / 2, y() + half + (h() - half) / 2, false);
    }

private:
    // Left edge of the arrow column, shared by drawing and hit testing so that they agree. The
    // column is three quarters of the height but at least 12 wide: height 20 gives 15, height 12
    // gives 12.
    int arrows_x() const { return x() + w() - std::max(12, h() * 3 / 4); }

    // With s = 3 the triangle spans 3 pixels to either side of cx and 2 above and below cy.
    static void arrow(int cx, int cy, bool up) {
        const int s = 3;
        if (up)
            fl_polygon(cx - s, cy + s / 2 + 1, cx + s, cy + s / 2 + 1, cx, cy - s / 2 - 1);
        else
            fl_polygon(cx - s, cy - s / 2 - 1, cx + s, cy - s / 2 - 1, cx, cy + s / 2 + 1);
    }

    bool left_;
};

// The kind is checked first because the static_cast itself checks nothing.
SpinButton* spin_button_of(HWND hwnd) {
    WindowRecord* record = find_window(hwnd);
    if (!record || record->kind != WindowKind::spin_button) return nullptr;
    return static_cast<SpinButton*>(record->widget);
}

}  // namespace

Fl_Widget* create_spin_button(const DialogItem& item, const PixelRect& rect) {
    // Only the read-only kind over an array of texts is known; the field never takes
    // typed text.
    return new SpinButton(rect, (item.style & SPBS_JUSTLEFT) != 0);
}

// Returns null when the handle is no spin button. Messages not handled here go to
// WinDefWindowProc.
MRESULT spin_button_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    SpinButton* spin = spin_button_of(hwnd);
    if (!spin) return nullptr;
    switch (msg) {
    case SPBM_SETARRAY: {
        const auto* texts = static_cast<const char* const*>(PVOIDFROMMP(mp1));
        const auto count = static_cast<std::size_t>(LONGFROMMP(mp2));
        // The texts are copied, so the caller's array need not outlive the call. A null array
        // empties the list, and a null text becomes an empty one so that later indexes do not
        // shift.
        spin->values.clear();
        for (std::size_t i = 0; texts && i < count; ++i)
            spin->values.emplace_back(texts[i] ? texts[i] : "");
        // The old index could lie beyond the end of a shorter list.
        spin->current = 0;
        spin->redraw();
        return MRFROMLONG(TRUE);
    }
    case SPBM_QUERYVALUE: {
        char* buffer = static_cast<char*>(PVOIDFROMMP(mp1));
        // The buffer size is the low 16 bits of mp2. A size of 0 is refused, as it leaves no room
        // even for a terminator.
        const std::size_t size = SHORT1FROMMP(mp2);
        if (!buffer || size == 0) return MRFROMLONG(FALSE);
        copy_text(spin->value(), buffer, size);
        return MRFROMLONG(TRUE);
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// The cast is unchecked, so the caller must pass a spin button's record. With the values 1, 2 and
// 3 and the second one showing, the line is "value 2 of 1 2 3".
std::string spin_button_trace(const WindowRecord& control) {
    const auto* spin = static_cast<const SpinButton*>(control.widget);
    std::string line = "value " + spin->value() + " of";
    for (const auto& v : spin->values) line += " " + v;
    return line;
}
