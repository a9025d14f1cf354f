/*
 * Tests that pageLines, drawPage, redrawCurrentPage and statusLine turn a book of wrapped boxes
 * into page rows and into draws on a fake canvas. The fixture holds a ReaderState bound to a fake
 * toolkit, with 20 lines a page, a fixed book font and colour, and a load path whose stem "abc"
 * shows up in every header. setBook installs boxes as a load would: it recomputes the page count
 * and resets to page 1. The draw tests then read the canvas's recorded draws in order, where the
 * header comes first (unless the window is low) and each non-empty text line follows.
 */
#include "view/page_renderer.h"

#include <gtest/gtest.h>

#include "book/book_model.h"
#include "book/page_table.h"
#include "book/wrap_box.h"
#include "fake/fake_toolkit.h"

namespace pagora {
namespace {

// A box whose display lines are "<prefix><k>" for k = 0 .. count - 1, one per
// text line.
std::shared_ptr<const WrapBox> boxOf(const std::string& prefix, int count) {
    // The lines are joined with CRLF, and starts records the byte offset at which each line
    // begins.
    std::string text;
    std::vector<uint32_t> starts;
    for (int k = 0; k < count; ++k) {
        // The offset is taken before the line is appended, so it points at the prefix: "a0\r\na1"
        // gives starts 0 and 4.
        starts.push_back(uint32_t(text.size()));
        text += prefix + std::to_string(k) + "\r\n";
    }
    return std::make_shared<const WrapBox>(text, starts);
}

class PageRendererTest : public ::testing::Test {
  protected:
    PageRendererTest() {
        state.book.linesPerPage = 20;
        state.look.fontColor = 0x123456;
        state.look.font = FontSpec{"楷体", 10, false};
        state.book.loadPath = "/books/abc.txt";
    }
    // Installs boxes as a load would.
    void setBook(std::vector<std::shared_ptr<const WrapBox>> boxes) {
        state.book.model = *BookModel::fromBoxes(std::move(boxes), TextEncoding::Gbk);
        // The page count comes from a fractional quotient: 45 lines / 20 = 2.25 gives 3 pages,
        // while 40 / 20 = 2.0 gives exactly 2.
        state.book.pageCount =
            pageCountFor(double(state.book.model.totalLines()) / state.book.linesPerPage);
        state.book.currentPage = 1;
    }
    // Both ends are inclusive, so range("a", 20, 29) yields ten rows, a20 to a29.
    static std::vector<Text> range(const std::string& prefix, int from, int to) {
        std::vector<Text> lines;
        for (int k = from; k <= to; ++k) lines.push_back(prefix + std::to_string(k));
        return lines;
    }
    static std::vector<Text> joined(std::vector<Text> a, const std::vector<Text>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    fake::FakeToolkit fake;
    // fake is declared above state, so it is constructed first and its toolkit exists when state
    // binds to it.
    ReaderState state{fake.toolkit()};
};

TEST_F(PageRendererTest, PageTextWalksTheBoxes) {
    // With no boxes loaded, page 1 yields a single marker row instead of an empty list.
    EXPECT_EQ(pageLines(state.book, 1), std::vector<Text>{"###页码无效###"});

    setBook({boxOf("a", 45)});
    EXPECT_EQ(state.book.pageCount, 3);
    EXPECT_EQ(pageLines(state.book, 1), range("a", 0, 19));
    EXPECT_EQ(pageLines(state.book, 3), range("a", 40, 44));
    // A page past pageCount yields an empty list, unlike the no-book marker above.
    EXPECT_TRUE(pageLines(state.book, 4).empty());

    // Two boxes of 30 lines: page 2 runs from the first into the second with
    // no gap and no blank line.
    setBook({boxOf("a", 30), boxOf("b", 30)});
    EXPECT_EQ(pageLines(state.book, 2), joined(range("a", 20, 29), range("b", 0, 9)));
    EXPECT_EQ(pageLines(state.book, 3), range("b", 10, 29));

    // A total that is a multiple of linesPerPage: the last page is full.
    setBook({boxOf("a", 25), boxOf("b", 15)});
    EXPECT_EQ(state.book.pageCount, 2);
    EXPECT_EQ(pageLines(state.book, 2), joined(range("a", 20, 24), range("b", 0, 14)));

    // Many small boxes: a late page is found without walking from the first.
    std::vector<std::shared_ptr<const WrapBox>> many;
    for (int i = 0; i < 1000; ++i) many.push_back(boxOf("m" + std::to_string(i) + "_", 3));
    setBook(many);
    EXPECT_EQ(
        pageLines(state.book, 150),
        (std::vector<Text>{"m993_1", "m993_2", "m994_0", "m994_1", "m994_2", "m995_0", "m995_1",
                           "m995_2", "m996_0", "m996_1", "m996_2", "m997_0", "m997_1", "m997_2",
                           "m998_0", "m998_1", "m998_2", "m999_0", "m999_1", "m999_2"}));
}

TEST_F(PageRendererTest, DrawPageRefusesPagesOutOfRange) {
    EXPECT_FALSE(drawPage(state, 1)) << "no book";
    setBook({boxOf("a", 45)});
    state.book.currentPage = 2;
    // This snapshot lets each refused call prove that it cleared nothing.
    const int clears = fake.canvas.clearCount();
    // The cases are zero, a negative page, one past the 3 pages, and the largest int32.
    for (int32_t page : {0, -1, 4, 2147483647}) {
        EXPECT_FALSE(drawPage(state, page)) << page;
        EXPECT_EQ(state.book.currentPage, 2) << page;
        EXPECT_EQ(fake.canvas.clearCount(), clears) << page;
    }
}

TEST_F(PageRendererTest, DrawsHeaderAndLinesAtTheirPlaces) {
    std::vector<uint32_t> starts = {0, 4, 6, 10};
    setBook({std::make_shared<const WrapBox>("L0\r\n\r\nL2\r\nL3", starts)});  // line 1 is empty
    // The header comes out in 宋体 10 bold, neither the 9 set on the canvas here nor the book's 楷体.
    fake.canvas.setFont(FontSpec{"宋体", 9, false});
    ASSERT_TRUE(drawPage(state, 1));
    EXPECT_EQ(state.book.currentPage, 1);
    const auto& draws = fake.canvas.draws();
    ASSERT_EQ(draws.size(), 4u);
    // The header is the path stem, then the page and page count, each zero-padded to five digits.
    EXPECT_EQ(draws[0].text, "≡ abc  00001/00001");
    EXPECT_EQ(draws[0].x, 6);
    EXPECT_EQ(draws[0].y, 6);
    EXPECT_EQ(draws[0].font, (FontSpec{"宋体", 10, true}));
    const struct {
        const char* text;
        int y;
    } lines[] = {{"L0", 32}, {"L2", 32 + 2 * 23}, {"L3", 32 + 3 * 23}};
    for (size_t i = 0; i < std::size(lines); ++i) {
        EXPECT_EQ(draws[i + 1].text, lines[i].text);
        EXPECT_EQ(draws[i + 1].x, 20);
        EXPECT_EQ(draws[i + 1].y, lines[i].y) << lines[i].text;
        EXPECT_EQ(draws[i + 1].font, state.look.font);
        EXPECT_EQ(draws[i + 1].color, state.look.fontColor);
    }
}

// Whatever bytes a line holds, it is one row: text that looks like a line
// separator, and a line that ends in a lone lead byte (a damaged file), which
// must not take the start of the next line with it.
TEST_F(PageRendererTest, EachLineIsOneRow) {
    const struct {
        const char* label;
        std::string text;
        std::vector<uint32_t> starts;
        std::vector<std::string> rows;
    } cases[] = {
        {"separator-like text", "他说|&|然后\r\n下一行", {0, 13}, {"他说|&|然后", "下一行"}},
        {"lone lead byte at a line's end",
         "甲\xB5\r\n|乙\r\n混沌未分天地乱",
         {0, 5, 10},
         {"甲\xB5", "|乙", "混沌未分天地乱"}},
        {"a file of one lead byte", "\xB5", {0}, {"\xB5"}},
    };
    for (const auto& c : cases) {
        setBook({std::make_shared<const WrapBox>(c.text, c.starts)});
        ASSERT_TRUE(drawPage(state, 1)) << c.label;
        const auto& draws = fake.canvas.draws();
        // The extra draw is the header.
        ASSERT_EQ(draws.size(), c.rows.size() + 1) << c.label;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(draws[i + 1].text, c.rows[i]) << c.label;
            EXPECT_EQ(draws[i + 1].y, 32 + int(i) * 23) << c.label;
        }
    }
}

TEST_F(PageRendererTest, AutoTurnMarkInTheHeader) {
    // 120 × 20 = 2400 lines, which at 20 a page gives 120 pages.
    std::vector<std::shared_ptr<const WrapBox>> boxes(1, boxOf("a", 120 * 20));
    setBook(boxes);
    state.autoTurn.active = true;
    ASSERT_TRUE(drawPage(state, 7));
    // While autoTurn is active, the header gains a trailing auto-turn mark after the page numbers.
    EXPECT_EQ(fake.canvas.draws().front().text, "≡ abc  00007/00120   [自动翻页..]");
}

TEST_F(PageRendererTest, LowWindowDrawsArrowsWithoutHeader) {
    // With three lines a page the header is left out, and each row is prefixed ">>" and starts at
    // the header's own x of 6.
    state.book.linesPerPage = 3;
    setBook({boxOf("a", 7)});
    ASSERT_TRUE(drawPage(state, 1));
    const auto& draws = fake.canvas.draws();
    ASSERT_EQ(draws.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(draws[i].text, ">>a" + std::to_string(i));
        EXPECT_EQ(draws[i].x, 6);
        // Rows step by 22 pixels, the font size 10 plus 12, starting at y 0.
        EXPECT_EQ(draws[i].y, i * (10 + 12));
    }
}

TEST_F(PageRendererTest, RedrawCurrentPage) {
    // With no book loaded, the canvas is not even cleared.
    redrawCurrentPage(state);
    EXPECT_EQ(fake.canvas.clearCount(), 0) << "no book: nothing";
    setBook({boxOf("a", 45)});
    state.book.currentPage = 2;
    redrawCurrentPage(state);
    EXPECT_EQ(fake.canvas.clearCount(), 1);
    EXPECT_EQ(fake.canvas.draws()[1].text, "a20");
}

// The page numbers are zero-padded to width 5. The sign of -1 sits after the padding as "000-1",
// and 123456 is wider than 5, so it is printed whole.
TEST(PageRenderer, StatusLinePadsPageNumbers) {
    fake::FakeToolkit fake;
    ReaderState state(fake.toolkit());
    state.book.loadPath = "/books/abc.txt";
    state.book.currentPage = 7;
    state.book.pageCount = 120;
    EXPECT_EQ(statusLine(state.book), "≡ abc  00007/00120");
    state.book.pageCount = 0;
    state.book.currentPage = -1;
    EXPECT_EQ(statusLine(state.book), "≡ abc  000-1/00000");
    state.book.currentPage = 123456;
    EXPECT_EQ(statusLine(state.book), "≡ abc  123456/00000");
}

}  // namespace
}  // namespace pagora
