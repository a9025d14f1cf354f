#include "view/page_layout.h"

#include <gtest/gtest.h>

namespace pagora {
namespace {

TEST(PageLayout, LinesPerPage) {
    // Start-up and the settings window take 14 pixels a line beyond the font
    // size, the on-demand resize 16; a window higher than 120 pixels keeps 32
    // for the status line (the settings window always keeps them).
    struct Case {
        const char* label;
        int canvasHeight;
        int32_t windowHeight;
        int32_t fontSize;
        int lineGap;
        int32_t lines;
    } cases[] = {
        {"start-up, empty settings file", 500, 0, 10, kLineGapAtStart, 20},
        {"start-up, 120 high: no status strip", 120, 120, 10, kLineGapAtStart, 5},
        {"start-up, 121 high: the strip", 121, 121, 10, kLineGapAtStart, 3},
        {"start-up, not one line", 10, 10, 10, kLineGapAtStart, 0},
        {"resize, 500 high", 500, 500, 10, kLineGapAfterResize, 18},
        {"resize, 120 high: the whole canvas", 120, 120, 10, kLineGapAfterResize, 4},
        {"resize, 121 high", 121, 121, 10, kLineGapAfterResize, 3},
        {"resize, exactly 104 / 26", 104, 104, 10, kLineGapAfterResize, 4},
        {"resize, 98 / 26", 130, 130, 10, kLineGapAfterResize, 3},
        {"resize, exactly 110 / 22", 110, 110, 6, kLineGapAfterResize, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linesPerPageFor(c.canvasHeight, c.fontSize, c.lineGap,
                                  keepsStatusStrip(c.windowHeight)),
                  c.lines)
            << c.label;
    }
    EXPECT_EQ(linesPerPageFor(50, 5, kLineGapAtStart, true), 0) << "18 pixels below the strip";
    EXPECT_EQ(linesPerPageFor(51, 5, kLineGapAtStart, true), 1) << "19 pixels below the strip";
}

}  // namespace
}  // namespace pagora
