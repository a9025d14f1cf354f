/*
 * Tests the line breaker and the WrapBox it returns. The fixture wraps text against one lazily
 * filled AdvanceTable over the fake measurer and copies each line of the resulting box into a
 * string. The cases check the breaking rules, with punctuation kept off line edges and without,
 * and that every line of a generated book fits its width and loses only line breaks. They also
 * compare the box's text with cleanChunkInPlace, check the byte cap on lines and run four threads
 * on one table. Hand-built boxes test line lookup, 1-based positions and search.
 */
#include <gtest/gtest.h>

#include <thread>

#include "book/chunking.h"
#include "book/line_breaker.h"
#include "book/wrap_box.h"
#include "book_generator.h"
#include "fake/fake_toolkit.h"

namespace pagora {
namespace {

// FakeMeasurer: 8 px per ASCII byte, 16 px per two-byte character.
class LineBreakerTest : public ::testing::Test {
  protected:
    // Uses a fresh scratch for each call and the four-argument wrapChunk, whose results are the
    // "on" column of the mark tests below.
    std::vector<std::string> linesOf(const std::string& text, double width) {
        LineScratch scratch;
        const WrapBox box = wrapChunk(text, width, table, scratch);
        std::vector<std::string> lines;
        for (int32_t k = 0; k < box.lineCount(); ++k) lines.emplace_back(box.line(k));
        return lines;
    }
    // Follows the fake measurer's rule: a byte of 0x80 or above with a byte after it counts as a
    // 16 px pair, and any other byte from 0x20 up counts 8 px. Control bytes count nothing, so
    // "a中" measures 8 + 16 = 24.
    static double widthOf(std::string_view line) {
        double x = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            if (static_cast<unsigned char>(line[i]) >= 0x80 && i + 1 < line.size()) {
                x += 16;
                ++i;
            } else if (static_cast<unsigned char>(line[i]) >= 0x20) {
                x += 8;
            }
        }
        return x;
    }

    fake::FakeMeasurer measurer;
    // One table serves every linesOf call in a test and caches each advance it measures.
    AdvanceTable table{measurer, FontSpec{"宋体", 9, false}};
};

std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The widths are chosen at the edges. 22 characters × 16 px = 352 fit 360, and a 23rd would reach
// 368. "aaaa " is 40 px and "bbbb" would bring the line to 72, past 64.
TEST_F(LineBreakerTest, BreaksAsTheRulesSay) {
    using Lines = std::vector<std::string>;
    const std::string zhong = "\xD6\xD0";  // 中
    const struct {
        const char* label;
        std::string text;
        double width;
        Lines lines;
    } cases[] = {
        {"empty text: one empty line", "", 360, {""}},
        {"CR LF and LF end lines", "ab\r\ncd\nef", 360, {"ab", "cd", "ef"}},
        {"a break at the end starts no line", "ab\r\n", 360, {"ab"}},
        {"blank lines vanish", "ab\r\n\r\n\ncd", 360, {"ab", "cd"}},
        {"leading line breaks vanish", "\r\n\nab", 360, {"ab"}},
        {"a line of blanks stays", "ab\r\n  \r\ncd", 360, {"ab", "  ", "cd"}},
        {"CJK breaks anywhere: 22 of 16 px fit 360",
         repeat(zhong, 23),
         360,
         {repeat(zhong, 22), zhong}},
        {"a Latin word moves whole", "aaaa bbbb", 64, {"aaaa ", "bbbb"}},
        {"a word after CJK moves whole", zhong + zhong + "abcd", 56, {zhong + zhong, "abcd"}},
        {"CJK after a word may start a line", "abcdef" + zhong, 56, {"abcdef", zhong}},
        {"a word longer than a line is cut", "abcdefghij", 32, {"abcd", "efgh", "ij"}},
        {"a long word after a short one starts on a new line then is cut",
         "ab abcdefghij",
         32,
         {"ab ", "abcd", "efgh", "ij"}},
        {"blanks at a break stay at the line's end", "abc    def", 32, {"abc    ", "def"}},
        {"width below one character: one per line", zhong + "a", 1, {zhong, "a"}},
        {"a CR alone ends a line as LF does", "a\rb\r\r\nc\r", 8, {"a", "b", "c"}},
        {"CR LF is one break", "a\r\nb", 8, {"a", "b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(linesOf(c.text, c.width), c.lines) << c.label;
}

// 80 px: five CJK characters of 16 px to the line.
TEST_F(LineBreakerTest, KeepsMarksOffTheLinesEdges) {
    using Lines = std::vector<std::string>;
    const struct {
        const char* label;
        std::string text;
        double width;
        Lines on, off;
    } cases[] = {
        {"a closing mark takes the character before it down",
         "一二三四五。六七",
         80,
         {"一二三四", "五。六七"},
         {"一二三四五", "。六七"}},
        {"a run of closing marks moves whole",
         "一二三四五”。六",
         80,
         {"一二三四", "五”。六"},
         {"一二三四五", "”。六"}},
        {"an opening mark goes down with what it opens",
         "一二三四“五六”",
         80,
         {"一二三四", "“五六”"},
         {"一二三四“", "五六”"}},
        {"a title in book marks starts the next line whole",
         "一二三《四》五",
         64,
         {"一二三", "《四》五"},
         {"一二三《", "四》五"}},
        {"an ASCII comma after CJK",
         "一二三四五,六",
         80,
         {"一二三四", "五,六"},
         {"一二三四五", ",六"}},
        {"a word moves with the opening mark before it",
         "一二三“abcd",
         80,
         {"一二三", "“abcd"},
         {"一二三“", "abcd"}},
        {"where the moved characters would not fit, the mark stays",
         "一。二",
         16,
         {"一", "。", "二"},
         {"一", "。", "二"}},
        {"a line of marks only breaks where it must",
         "。。。。。。。",
         80,
         {"。。。。。", "。。"},
         {"。。。。。", "。。"}},
        {"at most four characters move",
         "一二三四五六”」』）》",
         160,
         {"一二三四五六”」』）", "》"},
         {"一二三四五六”」』）", "》"}},
        {"lines that already end well stay",
         "一二三四。五六",
         80,
         {"一二三四。", "五六"},
         {"一二三四。", "五六"}},
    };
    // In the "at most four" case, keeping 》 off the line's start would pull down 六 and four marks,
    // which is five characters, so the break stays where the width puts it.
    for (const auto& c : cases) {
        EXPECT_EQ(linesOf(c.text, c.width), c.on) << c.label;
        LineScratch scratch;
        // Passing false as the fifth argument lets marks fall at either edge.
        const WrapBox box = wrapChunk(c.text, c.width, table, scratch, false);
        Lines off;
        for (int32_t k = 0; k < box.lineCount(); ++k) off.emplace_back(box.line(k));
        EXPECT_EQ(off, c.off) << c.label << " (marks anywhere)";
    }
}

// Trailing blanks are dropped before measuring because blanks at a break stay at the line's end.
// The 16 px floor lets one wide character stand on a line narrower than itself.
TEST_F(LineBreakerTest, EveryLineOfABookFitsTheWidth) {
    const std::string book = tools::generateBook({200 * 1024, false, false, 7});
    for (double width : {360.0, 100.0, 17.0}) {
        const auto lines = linesOf(book, width);
        std::string joined;
        for (const auto& line : lines) {
            std::string_view visible(line);
            while (!visible.empty() && visible.back() == ' ') visible.remove_suffix(1);
            ASSERT_LE(widthOf(visible), std::max(width, 16.0)) << line;
            joined += line;
        }
        // Nothing but line breaks is lost.
        std::string expected;
        // Every CR and LF is removed, so the joined lines must equal the book with only its breaks
        // taken out.
        for (char ch : book)
            if (ch != '\r' && ch != '\n') expected += ch;
        EXPECT_EQ(joined, expected) << width;
    }
}

// Found by fuzzing the loader (its input, less the NUL the loader drops
// first): at a width below one character a lone CR got a line of its own,
// and the line read back empty, its CR taken for the start of a CR LF. A CR
// alone now ends its line.
TEST_F(LineBreakerTest, NoLineReadsBackEmpty) {
    const std::string book(
        "\xef\xbb\xbd\xbd\xda\xac\xe4\xb8\x80\xba\xc3\xa1\xa3Hell wo\n\xa9\xc3ro\xb0\x94\n"
        "\r\xa9\xc3\n\xff\n\n");
    // At a width of 1 each character gets its own line. No line may be empty, and the joined lines
    // must equal the input without its CR and LF bytes.
    const auto lines = linesOf(book, 1);
    std::string joined;
    for (const auto& line : lines) {
        EXPECT_FALSE(line.empty());
        joined += line;
    }
    EXPECT_EQ(joined,
              "\xef\xbb\xbd\xbd\xda\xac\xe4\xb8\x80\xba\xc3\xa1\xa3Hell wo\xa9\xc3ro\xb0\x94"
              "\xa9\xc3\xff");
}

TEST_F(LineBreakerTest, TheBoxHoldsTheCleanedChunk) {
    // The breaker cleans as it goes; its text is cleanChunk's with every
    // leading line break dropped.
    std::string mixed;
    const char* pieces[] = {"\r\n", "\n", "\r", "ab", " ", "\xD6\xD0", "\r\n\r\n", "\n\n"};
    // The index (i*7 + i/5) % 8 walks the pieces in a shifting order, so breaks of every kind meet
    // text and one another. For example, i = 0, 1 and 5 give pieces 0, 7 and 4.
    for (int i = 0; i < 3000; ++i) mixed += pieces[(i * 7 + i / 5) % 8];
    const std::string cases[] = {
        "",
        "\r\n",
        "\r\n\r\nab\r\n\r\ncd\n\n",
        "a\r\r\nb",
        "a\r\n\rX",
        mixed,
        tools::generateBook({100000, false, true, 3}),
    };
    for (const auto& text : cases) {
        std::string cleaned = text;
        // cleanChunkInPlace cleans the buffer in place and returns its new length, which trims the
        // copy.
        cleaned.resize(cleanChunkInPlace(cleaned.data(), cleaned.size(), true));
        LineScratch scratch;
        EXPECT_EQ(wrapChunk(text, 100, table, scratch).text(), cleaned) << text.substr(0, 40);
    }
}

TEST_F(LineBreakerTest, NoLineIsLongerThanTheLimit) {
    // At a width of 1e9 only the byte cap can cut a line: 20,000 bytes make three lines, the first
    // two of exactly kMaxLineBytes each.
    const auto lines = linesOf(std::string(20000, 'a'), 1e9);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), size_t(WrapBox::kMaxLineBytes));
    EXPECT_EQ(lines[1].size(), size_t(WrapBox::kMaxLineBytes));
    // Nor cut inside a two-byte character.
    const auto wide = linesOf(repeat("\xD6\xD0", 5000), 1e9);
    ASSERT_EQ(wide.size(), 2u);
    // 8186 bytes are 4093 whole pairs, and the second line holds the remaining 1,814 bytes.
    EXPECT_EQ(wide[0].size(), 8186u);
}

TEST_F(LineBreakerTest, ThreadsShareOneLazyTable) {
    const std::string book = tools::generateBook({256 * 1024, false, false, 11});
    const auto expected = linesOf(book, 360);
    fake::FakeMeasurer freshMeasurer;
    // This table starts with nothing cached, so the four threads below fill it together while they
    // wrap the same 256 KiB book. Each result must match what the fixture's table gave.
    AdvanceTable fresh(freshMeasurer, FontSpec{"宋体", 9, false});
    std::vector<std::vector<std::string>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&] {
            LineScratch scratch;
            const WrapBox box = wrapChunk(book, 360, fresh, scratch);
            for (int32_t k = 0; k < box.lineCount(); ++k) result.emplace_back(box.line(k));
        });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(result, expected);
}

TEST(WrapBox, LinesPositionsAndSearch) {
    // Lines: "ab" | "\xD6\xD0x" | "" | "cd" (the third is an empty text line).
    const WrapBox box("ab\r\n\xD6\xD0x\n\r\ncd", {0, 4, 8, 10});
    EXPECT_EQ(box.lineCount(), 4);
    EXPECT_EQ(box.line(0), "ab");
    EXPECT_EQ(box.line(1), "\xD6\xD0x");
    EXPECT_EQ(box.line(2), "");
    EXPECT_EQ(box.line(3), "cd");
    EXPECT_EQ(box.line(4), "");
    EXPECT_EQ(box.line(-1), "");

    const struct {
        int64_t position;
        int32_t line;
    } positions[] = {{0, 0}, {1, 0}, {4, 0}, {5, 1}, {8, 1}, {9, 2}, {11, 3}, {12, 3}, {99, 3}};
    for (const auto& p : positions) EXPECT_EQ(box.lineOfPosition(p.position), p.line) << p.position;

    // find answers with the same 1-based positions: "cd" begins at byte 10, so it returns 11. An
    // empty needle or no match returns -1.
    EXPECT_EQ(box.find("cd"), 11);
    EXPECT_EQ(box.find("x\n"), 7);
    EXPECT_EQ(box.find("zz"), -1);
    EXPECT_EQ(box.find(""), -1);
    // D0 78 ("Px") inside 中x is not a match: D0 is the second byte of 中.
    EXPECT_EQ(box.find("\xD0x"), -1);
    // The search steps over whole pairs, so byte 1 (D0) belongs to the pair that starts at byte 0.
    // The match is the D0 at byte 3, which is position 4.
    EXPECT_EQ(WrapBox("\xB0\xD0x\xD0x", {0}).find("\xD0x"), 4);
}

TEST(WrapBox, LinesAndPositionsFollowTheStartsWhateverTheirSpacing) {
    // Starts close together (kept packed in groups) and far apart (kept in
    // full): every line and every position answers from the starts given.
    const struct {
        const char* label;
        std::vector<uint32_t> lengths;  // of the lines, their line breaks included
    } cases[] = {
        {"short lines over several groups",
         {1, 5, 8189, 3, 40, 8188, 2, 7, 9, 8189, 1, 60, 4, 2, 30, 8, 8, 8, 100, 1}},
        {"lines further apart than 16 bits", {10, 70000, 5, 65536, 3}},
    };
    for (const auto& c : cases) {
        std::string text;
        std::vector<uint32_t> starts;
        for (uint32_t length : c.lengths) {
            starts.push_back(uint32_t(text.size()));
            // Each line is length-1 copies of one letter followed by '\n', so the lengths given
            // include the break.
            text += std::string(length - 1, char('a' + starts.size() % 26)) + '\n';
        }
        const WrapBox box(text, starts);
        ASSERT_EQ(box.lineCount(), int32_t(starts.size())) << c.label;
        for (size_t k = 0; k < starts.size(); ++k) {
            // Lines longer than the cap read back cut to kMaxLineBytes; the 8188- and 8189-byte
            // lengths sit at that edge.
            const size_t length = std::min<size_t>(c.lengths[k] - 1, WrapBox::kMaxLineBytes);
            EXPECT_EQ(box.line(int32_t(k)), std::string_view(text).substr(starts[k], length))
                << c.label << " line " << k;
            EXPECT_EQ(box.lineOfPosition(starts[k] + 1), int32_t(k)) << c.label << " line " << k;
            if (k > 0) {
                // A line's start position is the last byte of the line before it, its '\n'.
                EXPECT_EQ(box.lineOfPosition(starts[k]), int32_t(k) - 1) << c.label;
            }
        }
        EXPECT_EQ(box.lineOfPosition(int64_t(text.size()) + 5), int32_t(starts.size()) - 1);
    }
}

TEST(WrapBox, EmptyBoxHasOneEmptyLine) {
    // A box built with no text still answers as one empty line, as empty text wraps to {""} above.
    const WrapBox box;
    EXPECT_EQ(box.lineCount(), 1);
    EXPECT_EQ(box.line(0), "");
    EXPECT_EQ(box.find("a"), -1);
}

}  // namespace
}  // namespace pagora
