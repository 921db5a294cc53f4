// Modal dialogs built from the program's templates, and the default dialog procedure.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/output.h"
#include "pmwin/controls.h"
#include "pmwin/dialog_units.h"
#include "pmwin/display.h"
#include "pmwin/pmwin.h"
#include "pmwin/program_icon.h"
#include "pmwin/resource_table.h"
#include "pmwin/trace.h"
#include "pmwin/window_table.h"

namespace {

// The window of a dialog. One that holds a list box can be resized, never below its
// template's size: the list takes the room gained, the controls below it keep their
// distance from the bottom edge and those right of it from the right edge.
class DialogWindow : public Fl_Double_Window {
public:
    DialogWindow(int w, int h) : Fl_Double_Window(w, h), template_w_(w), template_h_(h) {
        resizable(nullptr);
    }

    // Called once the controls are made; the control that grows, or nullptr.
    void let_grow(Fl_Widget* grows) {
        grows_ = grows;
        if (!grows_) return;
        for (int i = 0; i < children(); ++i) {
            Fl_Widget* c = child(i);
            places_.push_back({c, {c->x(), c->y(), c->w(), c->h()}});
        }
        grows_end_x_ = grows_->x() + grows_->w();
        grows_end_y_ = grows_->y() + grows_->h();
        size_range(template_w_, template_h_);
    }

    void resize(int X, int Y, int W, int H) override {
        if (grows_) {
            W = std::max(W, template_w_);
            H = std::max(H, template_h_);
        }
        Fl_Double_Window::resize(X, Y, W, H);
        if (!grows_) return;
        const int dw = W - template_w_, dh = H - template_h_;
        for (const auto& [widget, r] : places_) {
            if (widget == grows_)
                widget->resize(r.x, r.y, r.w + dw, r.h + dh);
            else
                widget->resize(r.x + (r.x >= grows_end_x_ ? dw : 0),
                               r.y + (r.y >= grows_end_y_ ? dh : 0), r.w, r.h);
        }
        redraw();
    }

private:
    int template_w_, template_h_;
    Fl_Widget* grows_ = nullptr;
    int grows_end_x_ = 0, grows_end_y_ = 0;  // its right and bottom edges in the template
    std::vector<std::pair<Fl_Widget*, PixelRect>> places_;  // as the template made them
};

// Escape cancels the dialog; closing it from the window manager is WM_CLOSE, which the
// default dialog procedure turns into a cancel as well.
void dialog_window_callback(Fl_Widget*, void* data) {
    const HWND hwnd = handle_of(data);
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
        WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    else
        WinSendMsg(hwnd, WM_CLOSE, nullptr, nullptr);
}

std::string position_text(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return std::to_string(swp.x) + "," + std::to_string(swp.y) + " size " + std::to_string(swp.cx) +
           "x" + std::to_string(swp.cy);
}

Fl_Widget* first_tab_stop(const WindowRecord& dialog) {
    for (HWND child : dialog.children) {
        const WindowRecord* control = find_window(child);
        if (control && control->widget && (control->style & WS_TABSTOP) &&
            control->widget->visible())
            return control->widget;
    }
    return nullptr;
}

// The dialog window with its controls, WM_INITDLG sent, shown when the template says
// so; NULLHANDLE when there is no such template.
HWND load_dialog(HWND owner, PFNWP proc, HMODULE resources, ULONG id, PVOID params) {
    const DialogTemplate* tmpl = find_dialog_template(resources, id);
    if (!tmpl || tmpl->item_count == 0 || tmpl->items[0].window_class != WC_FRAME || !proc)
        return NULLHANDLE;
    const DialogUnits units = dialog_units();
    const DialogItem& frame = tmpl->items[0];
    const PixelRect area =
        dialog_rect_to_pixels(units, frame.x, frame.y, frame.cx, frame.cy, screen_height());

    WindowRecord& dialog = create_window(WindowKind::dialog);
    const HWND hwnd = dialog.hwnd;
    dialog.owner = owner;
    dialog.id = frame.id;
    dialog.style = frame.style;
    dialog.text = frame.text ? frame.text : "";
    dialog.proc = proc;
    dialog.template_id = id;

    auto* window = new DialogWindow(area.w, area.h);
    window->position(area.x, area.y);
    window->copy_label(platform::cp850_for_display(dialog.text).c_str());
    window->xclass("pm-vrz");
    window->set_modal();
    if (!(frame.frame_flags & FCF_TITLEBAR)) window->border(0);
    dialog.widget = window;
    for (std::size_t i = 1; i < tmpl->item_count; ++i) {
        const DialogItem& item = tmpl->items[i];
        const PixelRect rect =
            dialog_rect_to_pixels(units, item.x, item.y, item.cx, item.cy, area.h);
        dialog.children.push_back(create_control(dialog, item, rect));
    }
    window->end();
    Fl_Widget* list = nullptr;
    for (HWND child : dialog.children)
        if (const WindowRecord* control = find_window(child);
            control && control->kind == WindowKind::list_box)
            list = control->widget;
    window->let_grow(list);
    window->icon(program_icon());
    window->callback(dialog_window_callback, data_of(hwnd));

    Fl_Widget* focus = first_tab_stop(dialog);
    const bool focus_set = WinSendMsg(hwnd, WM_INITDLG, nullptr, params) != nullptr;
    WindowRecord* record = find_window(hwnd);
    if (!record) return NULLHANDLE;
    if ((record->style & WS_VISIBLE) && !record->dismissed) {
        window->show();
        if (!focus_set && focus) focus->take_focus();
        if (trace_enabled()) {
            trace_line("dialog " + std::to_string(id) + " shown at " + position_text(hwnd));
            fl_font(dialog_font, dialog_font_size());
            trace_line("font " + std::to_string(dialog_font_size()) + " height " +
                       std::to_string(fl_height()));
            for (HWND child : record->children)
                if (const WindowRecord* control = find_window(child)) trace_control(*control);
        }
    }
    return hwnd;
}

// Runs the dialog's own message loop until it is dismissed; its result.
ULONG process_dialog(HWND hwnd) {
    QMSG msg{};
    while (true) {
        WindowRecord* record = find_window(hwnd);
        if (!record) return DID_ERROR;
        if (record->dismissed) return record->result;
        if (!WinGetMsg(NULLHANDLE, &msg, NULLHANDLE, 0, 0)) {
            // The application is ending: the dialog goes, and the loop outside sees the
            // quit message too.
            WinPostMsg(msg.hwnd, WM_QUIT, msg.mp1, msg.mp2);
            WinDismissDlg(hwnd, DID_CANCEL);
            continue;
        }
        WinDispatchMsg(NULLHANDLE, &msg);
    }
}

}  // namespace

ULONG WinDlgBox(HWND, HWND owner, PFNWP dialog_proc, HMODULE resources, ULONG dialog_id,
                PVOID create_params) {
    const HWND hwnd = load_dialog(owner, dialog_proc, resources, dialog_id, create_params);
    if (!hwnd) return DID_ERROR;
    const ULONG result = process_dialog(hwnd);
    WinDestroyWindow(hwnd);
    return result;
}

BOOL WinDismissDlg(HWND hwnd, ULONG result) {
    WindowRecord* record = find_window(hwnd);
    if (!record || record->kind != WindowKind::dialog) return FALSE;
    if (trace_enabled() && !record->dismissed)
        trace_line("dialog " + std::to_string(record->template_id) + " dismissed " +
                   std::to_string(result) + " at " + position_text(hwnd));
    record->dismissed = true;
    record->result = result;
    if (Fl_Window* window = top_level_window(*record)) window->hide();
    return TRUE;
}

MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM) {
    switch (msg) {
    case WM_COMMAND:
        // A command the dialog procedure did not take ends the dialog with its value.
        WinDismissDlg(hwnd, SHORT1FROMMP(mp1));
        return nullptr;
    case WM_CLOSE:
        WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return nullptr;
    default:
        return nullptr;
    }
}
