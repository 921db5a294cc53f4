// The message box: the text beside an optional critical icon, one OK button, modal.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <string>

#include "platform/output.h"
#include "pmwin/display.h"
#include "pmwin/pmwin.h"
#include "pmwin/program_icon.h"
#include "pmwin/trace.h"

namespace {

// A red disc with a white bar: the sign for an error that stops the work.
class CriticalIcon : public Fl_Widget {
public:
    // The widget is square: size serves as both width and height.
    CriticalIcon(int x, int y, int size) : Fl_Widget(x, y, size, size) {}

protected:
    // Paints back to front, so the order matters: the red disc, inset by 2 pixels, leaves a dark
    // red rim, and the bar covers both. At size 32 the bar starts 6 pixels in and 12 down and is
    // 19 wide and 6 high.
    void draw() override {
        fl_color(FL_DARK_RED);
        fl_pie(x(), y(), w(), h(), 0, 360);
        fl_color(FL_RED);
        fl_pie(x() + 2, y() + 2, w() - 4, h() - 4, 0, 360);
        fl_color(FL_WHITE);
        fl_rectf(x() + w() / 5, y() + h() * 2 / 5, w() * 3 / 5, h() / 5);
    }
};

// The data is the address of the flag that the loop in WinMessageBox tests after each wait.
void close_box(Fl_Widget*, void* data) { *static_cast<bool*>(data) = true; }

}  // namespace

// Runs its own FLTK event loop and returns once the box is closed, with MBID_OK whichever way that
// happened. A null text or caption counts as empty.
ULONG WinMessageBox(HWND, HWND, PCSZ text, PCSZ caption, ULONG, ULONG style) {
    const std::string body = text ? text : "";
    const std::string title = caption ? caption : "";
    // One trace line: a line feed of the text is written as \n.
    std::string traced = body;
    // Going on 2 further steps over the two characters just put in.
    for (std::size_t at = 0; (at = traced.find('\n', at)) != std::string::npos; at += 2)
        traced.replace(at, 1, "\\n");
    trace_line("message box \"" + title + "\" \"" + traced + "\"");

    const std::string shown_body = platform::cp850_for_display(body);
    // fl_measure uses the current font, so it must be set first, and to the same face and size as
    // the label below.
    fl_font(dialog_font, dialog_font_size());
    int text_w = 0, text_h = 0;
    fl_measure(shown_body.c_str(), text_w, text_h, 0);
    const int margin = scaled(16);
    // Without the icon this is 0, which also drops the gap beside it.
    const int icon = (style & MB_ICONHAND) ? scaled(32) : 0;
    const int button_w = scaled(80), button_h = scaled(28);
    const int content_h = std::max(icon, text_h);
    // A short text must not make the box narrower than its button with a margin on both sides.
    const int width =
        std::max(margin * 2 + icon + (icon ? margin : 0) + text_w, button_w + margin * 2);
    const int height = margin + content_h + margin + button_h + margin;

    bool done = false;
    // The constructor opens the window as the current group, so the widgets created up to end()
    // become its children and are deleted with it.
    auto* window = new Fl_Double_Window(width, height);
    window->copy_label(platform::cp850_for_display(title).c_str());
    window->xclass("pm-vrz");
    if (icon) new CriticalIcon(margin, margin + (content_h - icon) / 2, icon);
    auto* label = new Fl_Box(margin + (icon ? icon + margin : 0), margin, text_w, content_h);
    label->copy_label(shown_body.c_str());
    label->labelfont(dialog_font);
    label->labelsize(dialog_font_size());
    label->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    auto* ok = new Fl_Return_Button((width - button_w) / 2, height - margin - button_h, button_w,
                                    button_h, "OK");
    ok->labelfont(dialog_font);
    ok->labelsize(dialog_font_size());
    ok->callback(close_box, &done);
    window->end();
    // Replaces FLTK's default, which would only hide the window and leave the loop below waiting
    // with done still false.
    window->callback(close_box, &done);
    window->set_modal();
    window->icon(program_icon());
    window->position((screen_width() - width) / 2, (screen_height() - height) / 2);
    window->show();
    while (!done) Fl::wait(1e20);
    window->hide();
    delete window;
    return MBID_OK;
}
