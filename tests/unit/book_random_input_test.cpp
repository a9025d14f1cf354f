// Random books made of the pieces that trouble a reader (NUL and 0x1A bytes,
// byte-order marks, bad and cut UTF-8, lone CRs, headings, lines longer than a
// chunk): whatever the bytes, the model's invariants hold and every page draws.
#include <gtest/gtest.h>

#include <random>

#include "book/chapter_index.h"
#include "book/chapter_text.h"
#include "book/wrap_box.h"
#include "fake/fake_toolkit.h"
#include "view/page_renderer.h"
#include "view/read_book.h"

namespace pagora {
namespace {

// Appends pieces picked uniformly until the book reaches at least `size` bytes, so it may
// overshoot by one piece. About one pick in 200 instead appends a run of up to 199,999 copies of
// one of two bytes, which yields lines longer than a chunk.
std::string randomBook(std::mt19937& rng, size_t size) {
    static const std::string pieces[] = {
        "\r\n", "\n",   "\r",          std::string(1, '\0'), "\x1a",     "\xB5\xDA", "\xD5\xC2",
        "abc ", "word", " ",           "\xE4\xB8\xAD",       "\xC3\xA9", "\xFF",     "\x80",
        "1. ",  "(",    "\xEF\xBB\xBF"};
    std::string book;
    while (book.size() < size) {
        if (rng() % 200 == 0)
            book += std::string(rng() % 200000, "a\xB0"[rng() % 2]);
        else
            book += pieces[rng() % std::size(pieces)];
    }
    return book;
}

TEST(BookRandomInput, ModelInvariantsHoldForAnyBytes) {
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        fake::FakeToolkit fake;
        ReaderState state(fake.toolkit());
        state.frame.width = 40 + int(rng() % 400);
        // Lines per page range from -2 to 22, so zero and negative counts are also fed in; the
        // expected page count below clamps them to 1.
        state.book.linesPerPage = int(rng() % 25) - 2;
        state.look.font.sizePt = 10;
        // Rounds 0, 10, 20 and 30 read a book of 1 to 2 MiB; the others read books under 20,000
        // bytes.
        const size_t size = round % 10 == 0 ? (1u << 20) + rng() % (1u << 20) : rng() % 20000;
        fake.writeFile("b.txt", randomBook(rng, size));
        state.book.loadPath = fake.path("b.txt");
        SCOPED_TRACE("round " + std::to_string(round));
        // A read that fails must leave the book with no pages.
        if (!readBook(state)) {
            EXPECT_EQ(state.book.pageCount, 0);
            continue;
        }
        int64_t total = 0;
        for (size_t i = 0; i < state.book.model.boxCount(); ++i) {
            ASSERT_EQ(state.book.model.boxFirstLine(i), total + 1);
            for (int32_t k = 0; k < state.book.model.box(i).lineCount(); ++k)
                ASSERT_LE(state.book.model.box(i).line(k).size(), size_t(WrapBox::kMaxLineBytes));
            total += state.book.model.box(i).lineCount();
        }
        EXPECT_EQ(state.book.model.totalLines(), total);
        const int64_t perPage = std::max(state.book.linesPerPage, 1);
        // Ceiling division: 23 lines at 5 per page give 5 pages.
        EXPECT_EQ(state.book.pageCount, (total + perPage - 1) / perPage);
        EXPECT_TRUE(drawPage(state, state.book.pageCount));
        // The last page draws and the one after it is refused.
        EXPECT_FALSE(drawPage(state, state.book.pageCount + 1));

        auto file = fake.files.openForReading(state.book.loadPath);
        ASSERT_TRUE(file);
        // The chapter search over the raw file, read in the model's encoding, must still report at
        // least one title.
        EXPECT_FALSE(
            findChapterTitles(readChapterSearchText(*file, state.book.model.isUtf8())).empty());
    }
}

}  // namespace
}  // namespace pagora
