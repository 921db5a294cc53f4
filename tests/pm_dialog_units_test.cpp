// Dialog units to pixels, and PM's lower-left screen positions to FLTK's upper-left.
#include <gtest/gtest.h>

#include "pmwin/dialog_units.h"

namespace {

TEST(DialogUnits, AreAQuarterCharacterAcrossAndAnEighthUp) {
    const DialogUnits u = dialog_units_for_font(7.0, 16.0);
    EXPECT_DOUBLE_EQ(u.x, 1.75);
    EXPECT_DOUBLE_EQ(u.y, 2.0);
}

TEST(DialogUnits, TemplateRectanglesBecomeFltkRectangles) {
    struct Case {
        DialogUnits units;
        int x, y, cx, cy, parent_height;
        PixelRect expected;
    };
    const Case cases[] = {
        // The search dialog's entry field inside a 70-pixel-high dialog.
        {{2.0, 2.0}, 9, 21, 107, 10, 70, {18, 8, 214, 20}},
        // Touching the bottom edge.
        {{2.0, 2.0}, 0, 0, 10, 5, 70, {0, 60, 20, 10}},
        // Edges are rounded, so neighbours that touch in units touch in pixels.
        {{1.5, 1.5}, 5, 2, 51, 14, 50, {8, 26, 76, 21}},
        {{1.5, 1.5}, 56, 2, 10, 14, 50, {84, 26, 15, 21}},
    };
    for (const auto& c : cases) {
        const PixelRect r = dialog_rect_to_pixels(c.units, c.x, c.y, c.cx, c.cy, c.parent_height);
        EXPECT_EQ(r.x, c.expected.x) << c.x << "," << c.y;
        EXPECT_EQ(r.y, c.expected.y) << c.x << "," << c.y;
        EXPECT_EQ(r.w, c.expected.w) << c.x << "," << c.y;
        EXPECT_EQ(r.h, c.expected.h) << c.x << "," << c.y;
    }
}

TEST(ScreenPositions, CountUpFromTheBottomInPmAndDownFromTheTopInFltk) {
    // A 74-pixel-high dialog 100 pixels above the bottom of a 768-pixel screen.
    EXPECT_EQ(fltk_top_from_pm_y(768, 100, 74), 594);
    EXPECT_EQ(pm_y_from_fltk_top(768, 594, 74), 100);
    EXPECT_EQ(fltk_top_from_pm_y(768, 0, 768), 0);
    for (int y : {-20, 0, 1, 333, 700})
        EXPECT_EQ(pm_y_from_fltk_top(600, fltk_top_from_pm_y(600, y, 50), 50), y);
}

}  // namespace
