// pm-vrz on any screen: the font and the icon follow the resolution the desktop states
// (Xft.dpi), and the selection dialog can be made larger, the list with it.
#include <gtest/gtest.h>

#include <cstdio>

#include "pm_front_end.h"

namespace {

using namespace pmtest;

TEST_F(FrontEnd, TheFontAndTheIconFollowTheScreensResolution) {
    struct Case {
        const char* resources;  // the root window's RESOURCE_MANAGER; nullptr: none
        int font_size;
        int icon_size;
    };
    const Case cases[] = {
        {nullptr, 13, 48},
        {"Xft.dpi:\t96\n", 13, 48},
        {"Xft.antialias:\t1\nXft.dpi:\t192\n", 26, 96},
        {"Xft.dpi:\t144\n", 20, 72},
    };
    std::optional<int> height_at_96;
    std::optional<std::pair<int, int>> size_at_96;
    test::RunOptions on_screen;
    on_screen.env = {{"DISPLAY", screen->display()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resources ? c.resources : "no resources");
        if (c.resources)
            test::run(
                find_program("xprop"),
                {"-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER", c.resources},
                on_screen);
        auto run = start();
        const std::string window = search_dialog();
        int size = 0, height = 0;
        for (const auto& line : trace())
            std::sscanf(line.c_str(), "font %d height %d", &size, &height);
        EXPECT_EQ(size, c.font_size);
        const std::string icon =
            test::run(find_program("xprop"), {"-id", window, "_NET_WM_ICON"}, on_screen).out;
        const std::string side = std::to_string(c.icon_size);
        EXPECT_NE(icon.find("Icon (" + side + " x " + side + ")"), std::string::npos)
            << icon.substr(0, 80);
        if (c.font_size == 13 && !height_at_96) {
            height_at_96 = height;
            size_at_96 = window_size(window);
        }
        if (c.font_size == 26 && height_at_96) {
            // The font is twice the size; its line, hinted, within a tenth of twice the
            // line at 96 dpi, and the dialog (measured in the font's units) with it.
            EXPECT_NEAR(height, 2 * *height_at_96, *height_at_96 / 5.0)
                << "the text is twice as tall";
            const auto [w, h] = window_size(window);
            EXPECT_NEAR(w, 2 * size_at_96->first, size_at_96->first / 5.0);
            EXPECT_NEAR(h, 2 * size_at_96->second, size_at_96->second / 5.0);
        }
        key(window, "Escape");
        ASSERT_EQ(run->wait(), 0);
    }
}

TEST_F(FrontEnd, TheSelectionDialogGrowsWithItsListAndKeepsItsSize) {
    std::string results;
    for (int i = 0; i < 60; ++i) results += "X:\\D" + std::to_string(i) + "\n";
    child_answers(1, results);
    auto first = start();
    search("d");
    std::string window = selection_dialog();
    const auto [w, h] = window_size(window);
    const auto [top, row] = rows();
    const Rect list = control(103);
    const int rows_before = (list.h - (top - list.y)) / row;
    const int count_traced = static_cast<int>(trace().size());
    xdo({"windowsize", "--sync", window, std::to_string(w + 150), std::to_string(h + 10 * row)});
    // The list's view after the change of size.
    int rows_after = 0, height = 0, row_after = 0;
    EXPECT_TRUE(wait_until([&] {
        const auto lines = trace();
        for (std::size_t i = count_traced; i < lines.size(); ++i) {
            int t, n, c, o;
            std::sscanf(lines[i].c_str(),
                        "list 103 view top %d rows %d of %d cursor %d offset %d height %d row %d",
                        &t, &rows_after, &n, &c, &o, &height, &row_after);
        }
        return rows_after >= rows_before + 9;
    })) << "rows before "
        << rows_before << ", after " << rows_after;
    EXPECT_EQ(height, rows_after * row_after) << "whole rows";
    EXPECT_EQ(window_size(window), std::make_pair(w + 150, h + 10 * row));
    key(window, "Escape");
    ASSERT_EQ(first->wait(), 0);
    EXPECT_EQ(profile_value("ListBox", "WinCx"), w + 150);
    EXPECT_EQ(profile_value("ListBox", "WinCy"), h + 10 * row);

    // The next time it opens as large as it was left.
    auto second = start();
    search("d");
    window = selection_dialog();
    EXPECT_EQ(window_size(window), std::make_pair(w + 150, h + 10 * row));
    key(window, "Escape");
    ASSERT_EQ(second->wait(), 0);
}

}  // namespace
