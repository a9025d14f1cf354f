/*
 * Tests splitting a name line, a shown name and a book path joined by "|:|". The path begins at
 * the first "|:|" followed by a slash; without one, a relative path follows the last "|:|". A "|"
 * that is a multibyte trail byte is no separator, and a line with no separator has no path.
 */
#include "bookmarks/name_line.h"

#include <gtest/gtest.h>

namespace pagora {
namespace {

TEST(NameLine, PathBeginsAtTheFirstSeparatorBeforeASlash) {
    struct Case {
        const char* label;
        Text line, path, shown;
    } cases[] = {
        {"plain", "旅途|:|/书/旅途.txt", "/书/旅途.txt", "旅途"},
        {"|:| in the name and a folder", "c|:|d|:|/a|:|b/c|:|d.txt", "/a|:|b/c|:|d.txt", "c|:|d"},
        {"a relative path: the last |:|", "x|:|y|:|rel/x.txt", "rel/x.txt", "x"},
        {"no separator", "旅途", "", "旅途"},
        {"| as a trail byte is no separator", "\x81|:|/x", "", "\x81|:|/x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bookPathOfNameLine(c.line), c.path) << c.label;
        EXPECT_EQ(shownNameOfNameLine(c.line), c.shown) << c.label;
    }
    // nameLineOf joins the file name without ".txt" to the full path.
    EXPECT_EQ(nameLineOf("/书/旅途.txt"), "旅途|:|/书/旅途.txt");
}

}  // namespace
}  // namespace pagora
