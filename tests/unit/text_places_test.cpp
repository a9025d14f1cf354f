#include "book/text_places.h"

#include <gtest/gtest.h>

#include "book/book_model.h"
#include "book/wrap_box.h"

namespace pagora {
namespace {

// Offsets in the text as the file holds it become places among the lines that
// hold text, whichever line ends it uses; blank lines, breaks and the end
// fall to the next line's start.
TEST(TextPlaces, OffsetsBecomeLinesThatHoldText) {
    const struct {
        const char* label;
        std::string text;
        std::vector<size_t> offsets;
        std::vector<TextPlace> places;
    } cases[] = {
        {"CR LF with blank lines",
         "ab\r\n\r\n\r\ncd\r\nef",
         {0, 1, 2, 4, 8, 9, 13, 14},
         {{0, 0}, {0, 1}, {1, 0}, {1, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 0}}},
        {"LF", "ab\n\ncd", {3, 4, 5}, {{1, 0}, {1, 0}, {1, 1}}},
        {"a CR alone", "ab\r\rcd\ref", {4, 7, 8}, {{1, 0}, {2, 0}, {2, 1}}},
        {"blanks first", "\r\n\n  x", {0, 4, 6}, {{0, 0}, {0, 1}, {1, 0}}},
        {"out of order", "a\nb\nc", {4, 0, 2}, {{2, 0}, {0, 0}, {1, 0}}},
    };
    for (const auto& c : cases) EXPECT_EQ(textPlacesOf(c.text, c.offsets), c.places) << c.label;
}

// A place maps to the display line that holds it and back, across boxes.
TEST(TextPlaces, PlacesMapToDisplayLinesAndBack) {
    // Box 1: text lines "aaaa" (two display lines) and "b"; box 2: "cc", "dddd"
    // (two display lines).
    BookModel::Boxes boxes = {
        std::make_shared<const WrapBox>("aaaa\nb", std::vector<uint32_t>{0, 2, 5}),
        std::make_shared<const WrapBox>("cc\r\ndddd\n", std::vector<uint32_t>{0, 4, 6})};
    const BookModel book = *BookModel::fromBoxes(boxes, TextEncoding::Gbk);
    TextLineCounts counts;
    const struct {
        TextPlace place;
        std::optional<int64_t> line;
    } cases[] = {{{0, 0}, 1}, {{0, 3}, 2},  {{1, 0}, 3},  {{2, 1}, 4},  {{3, 0}, 5},
                 {{3, 2}, 6}, {{3, 99}, 6}, {{4, 0}, {}}, {{-1, 0}, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(displayLineOf(book, c.place, counts), c.line)
            << c.place.line << ":" << c.place.column;
    for (int64_t line = 1; line <= book.totalLines(); ++line)
        EXPECT_EQ(displayLineOf(book, placeOfDisplayLine(book, line, counts), counts), line)
            << line;
}

}  // namespace
}  // namespace pagora
