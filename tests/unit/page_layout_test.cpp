#include "view/page_layout.h"

#include <gtest/gtest.h>

namespace pagora {
namespace {

TEST(PageLayout, LinesPerPage) {
    EXPECT_EQ(linesPerPageFor(500, 0, 10), 20) << "empty settings file";
    EXPECT_EQ(linesPerPageFor(120, 120, 10), 5) << "120 high: no status strip";
    EXPECT_EQ(linesPerPageFor(121, 121, 10), 3) << "121 high: 32 pixels for the status line";
    EXPECT_EQ(linesPerPageFor(10, 10, 10), 0);
}

}  // namespace
}  // namespace pagora
