// The program's icon as an FLTK image.
#include "pmwin/program_icon.h"

#include <FL/Fl_RGB_Image.H>

#include <vector>

#include "pmwin/display.h"
#include "pmwin/resource_table.h"

// Paints the program's icon on the first call and returns that same image, or nullptr, ever after.
// The image points into the static pixel buffer without copying it, so the buffer must never be
// resized again.
const Fl_RGB_Image* program_icon() {
    static std::vector<unsigned char> pixels;
    static const Fl_RGB_Image* image = []() -> const Fl_RGB_Image* {
        if (!program_resources.icon) return nullptr;
        const int size = scaled(48);
        pixels.resize(static_cast<std::size_t>(size) * size * 4);
        program_resources.icon(size, pixels.data());
        return new Fl_RGB_Image(pixels.data(), size, size, 4);
    }();
    return image;
}
