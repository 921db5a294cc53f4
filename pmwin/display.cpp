// The X display, its size and the dialog font's metrics.
#include "pmwin/display.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {
bool display_open = false;
}

bool open_display() {
    if (display_open) return true;
    // FLTK ends the process when it cannot open a display itself; asking X first lets
    // the caller report the failure.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    fl_open_display(display);
    display_open = true;
    return true;
}

double screen_dpi() {
    static std::optional<double> dpi;
    if (!dpi) {
        dpi = 96.0;
        // The resources the desktop loaded into the server (xrdb), where Xft.dpi lives.
        const char* resources = fl_display ? XResourceManagerString(fl_display) : nullptr;
        if (resources) {
            XrmInitialize();
            if (XrmDatabase database = XrmGetStringDatabase(resources)) {
                char* type = nullptr;
                XrmValue value{};
                if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
                    const double stated = std::atof(value.addr);
                    if (stated >= 48 && stated <= 960) dpi = stated;
                }
                XrmDestroyDatabase(database);
            }
        }
    }
    return *dpi;
}

int scaled(int pixels) { return static_cast<int>(std::lround(pixels * screen_dpi() / 96.0)); }

Fl_Fontsize dialog_font_size() { return scaled(13); }

int screen_width() { return DisplayWidth(fl_display, fl_screen); }
int screen_height() { return DisplayHeight(fl_display, fl_screen); }

void work_area(int& width, int& height) {
    int x = 0, y = 0;
    Fl::screen_work_area(x, y, width, height, 0);
    if (width <= 0 || height <= 0) {
        width = screen_width();
        height = screen_height();
    }
}

DialogUnits dialog_units() {
    static std::optional<DialogUnits> units;
    if (!units) {
        fl_font(dialog_font, dialog_font_size());
        // The average over the letters, as a font's average character width means it.
        const char* letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        double average = fl_width(letters) / 52.0;
        units = dialog_units_for_font(average, fl_height());
    }
    return *units;
}
