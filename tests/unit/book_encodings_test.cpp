// Books in every encoding the reader knows: the judgement, the conversion to
// the book text with its replacement marks, and twins of one excerpt that
// show the same lines whatever they are saved in.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>

#include "book/chapter_index.h"
#include "book/decoding.h"
#include "book/edge_marks.h"
#include "book/line_breaker.h"
#include "book/text_encoding.h"
#include "book_generator.h"
#include "bookmarks/book_choices.h"
#include "fake/fake_toolkit.h"
#include "toolkit/codepage.h"
#include "view/read_book.h"

namespace pagora {
namespace {

// Copies the UTF-8 code units byte for byte into a std::string, the form the converters and file
// helpers take.
std::string bytes(std::u8string_view utf8) {
    return std::string(utf8.begin(), utf8.end());
}

// `utf8` in the encoding `to` names for iconv (the test's own converter).
std::string iconvTo(const char* to, std::string_view utf8) {
    iconv_t cd = iconv_open(to, "UTF-8");
    EXPECT_NE(cd, iconv_t(-1)) << to;
    // The buffer is four bytes per input byte plus slack, which no output here can exceed.
    std::string out(utf8.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(utf8.data());
    size_t srcLeft = utf8.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    EXPECT_NE(iconv(cd, &src, &srcLeft, &dst, &dstLeft), size_t(-1)) << to;
    iconv_close(cd);
    // dstLeft is the unused tail, so this keeps exactly the converted bytes.
    out.resize(out.size() - dstLeft);
    return out;
}

// The opening of a short story (1921), simplified and traditional.
const std::u8string kSimplified =
    u8"第一章　故乡\n"
    u8"我冒了严寒，回到相隔二千余里，别了二十余年的故乡去。\n"
    u8"时候既然是深冬；渐近故乡时，天气又阴晦了，冷风吹进船舱中，呜呜的响，"
    u8"从篷隙向外一望，苍黄的天底下，远近横着几个萧索的荒村，没有一些活气。"
    u8"我的心禁不住悲凉起来了。\n\n"
    u8"阿！这不是我二十年来时时记得的故乡？\n";
// The same passage in traditional characters, used for the Big5 twins.
const std::u8string kTraditional =
    u8"第一章　故鄉\n"
    u8"我冒了嚴寒，回到相隔二千餘里，別了二十餘年的故鄉去。\n"
    u8"時候既然是深冬；漸近故鄉時，天氣又陰晦了，冷風吹進船艙中，嗚嗚的響，"
    u8"從篷隙向外一望，蒼黃的天底下，遠近橫著幾個蕭索的荒村，沒有一些活氣。"
    u8"我的心禁不住悲涼起來了。\n\n"
    u8"阿！這不是我二十年來時時記得的故鄉？\n";

// `text` (UTF-8 with LF) repeated to at least `size` bytes.
std::string book(const std::u8string& text, size_t size) {
    // Appends whole copies only, so the result ends with a line break and may pass size by almost
    // one copy.
    std::string out;
    while (out.size() < size) out += bytes(text);
    return out;
}

std::string withCrLf(std::string_view lf) {
    std::string out;
    // Each LF becomes CR LF; a CR already before an LF would be doubled, so only LF text is passed
    // in.
    for (char c : lf) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// Width 300 and ten lines a page make every twin wrap under the same layout; `state` is built from
// `fake`'s toolkit, which is declared first.
class EncodedBooks : public ::testing::Test {
  protected:
    EncodedBooks() {
        state.frame.width = 300;
        state.book.linesPerPage = 10;
    }
    // Writes the bytes under the fake root and runs the full readBook path, returning its success.
    bool load(const std::string& name, std::string_view content) {
        fake.writeFile(name, content);
        state.book.loadPath = fake.path(name);
        return readBook(state);
    }
    // The chapter list of the loaded book, read in odd pieces (which cut
    // characters of every encoding).
    // (Without the CR that ends a heading's line in a CR LF book.)
    std::vector<Text> chapters() const {
        // Reopens the file and decodes it in the loaded book's encoding, so chapter search is
        // checked apart from the wrapped boxes.
        auto file = fake.files.openForReading(state.book.loadPath);
        std::vector<Text> titles =
            findChapterTitlesInFile(*file, state.book.model.encoding(), nullptr, 4093);
        for (Text& title : titles)
            if (!title.empty() && title.back() == '\r') title.pop_back();
        return titles;
    }
    // Flattens every box's lines in order. Boxes hold converted book text, so lines from twins in
    // any encoding compare directly.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& box : state.book.model.boxes())
            for (int32_t k = 0; k < box->lineCount(); ++k) out.emplace_back(box->line(k));
        return out;
    }

    fake::FakeToolkit fake;
    ReaderState state{fake.toolkit()};
};

TEST_F(EncodedBooks, TwinsOfOneExcerptShowTheSameLines) {
    // Over 2 MiB each, so that every twin is read in several chunks.
    const std::string utf8 = book(kSimplified, 2300000);
    const std::string crlf = withCrLf(utf8);
    // The CP936 CR LF twin is the reference: every other encoding must reproduce its lines and
    // chapters.
    ASSERT_TRUE(load("gbk.txt", iconvTo("CP936", crlf)));
    EXPECT_EQ(state.book.model.encoding(), TextEncoding::Gbk);
    const std::vector<std::string> expected = lines();
    const std::vector<Text> expectedChapters = chapters();
    // More than one box shows that the book spanned chunks.
    ASSERT_GT(state.book.model.boxCount(), 1u);
    ASSERT_EQ(expectedChapters.front(), "第一章　故乡");
    // The excerpt's ，。；！？ fall at the lines' ends, never at their starts.
    for (const std::string& line : expected) {
        ASSERT_GE(line.size(), 2u);
        // The first two bytes form a 16-bit code with the lead byte high. No wrapped line may
        // begin with a mark that must not start a line.
        EXPECT_NE(edgeMarkOf((uint32_t(uint8_t(line[0])) << 8) | uint8_t(line[1])),
                  EdgeMark::NoLineStart)
            << cp936ToUtf8(line);
    }

    const struct {
        const char* label;
        std::string bytes;
        // judged is the encoding readBook must settle on for these bytes.
        TextEncoding judged;
    } twins[] = {
        {"UTF-8, LF", utf8, TextEncoding::Utf8},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, TextEncoding::Utf8},
        {"UTF-16 LE with its mark", "\xFF\xFE" + iconvTo("UTF-16LE", crlf), TextEncoding::Utf16Le},
        {"UTF-16 LE without a mark", iconvTo("UTF-16LE", crlf), TextEncoding::Utf16Le},
        {"UTF-16 BE with its mark", "\xFE\xFF" + iconvTo("UTF-16BE", utf8), TextEncoding::Utf16Be},
        {"UTF-16 BE without a mark", iconvTo("UTF-16BE", crlf), TextEncoding::Utf16Be},
        {"GB18030 with its mark", "\x84\x31\x95\x33" + iconvTo("GB18030", crlf),
         TextEncoding::Gb18030},
    };
    for (const auto& twin : twins) {
        ASSERT_TRUE(load("twin.txt", twin.bytes)) << twin.label;
        EXPECT_EQ(state.book.model.encoding(), twin.judged) << twin.label;
        const std::vector<std::string> got = lines();
        EXPECT_EQ(got.size(), expected.size()) << twin.label;
        // Reports only the first differing line per twin, which keeps the failure short.
        for (size_t i = 0; i < std::min(got.size(), expected.size()); ++i) {
            if (got[i] == expected[i]) continue;
            ADD_FAILURE() << twin.label << ": line " << i << " [" << cp936ToUtf8(got[i])
                          << "] instead of [" << cp936ToUtf8(expected[i]) << "]";
            break;
        }
        // Chapter titles must match too; chapters() already strips the CR that CR LF headings
        // carry.
        EXPECT_EQ(chapters(), expectedChapters) << twin.label;
    }

    // Lines ended by a CR alone (old Macintosh files) read as the same lines;
    // their headings lack only the CR of CR LF.
    std::string cr = utf8;
    // Every LF becomes CR, giving a book with CR-only line ends.
    std::replace(cr.begin(), cr.end(), '\n', '\r');
    std::vector<Text> crChapters = expectedChapters;
    for (Text& title : crChapters)
        if (!title.empty() && title.back() == '\r') title.pop_back();
    for (const auto& [label, bytes] :
         {std::pair{"code page 936, CR", iconvTo("CP936", cr)}, std::pair{"UTF-8, CR", cr}}) {
        ASSERT_TRUE(load("cr.txt", bytes)) << label;
        EXPECT_TRUE(lines() == expected) << label;
        EXPECT_EQ(chapters(), crChapters) << label;
    }
}

TEST_F(EncodedBooks, ATraditionalExcerptInBig5ShowsItsUtf8TwinsLines) {
    // Here the UTF-8 version is the reference, and the Big5 and CP936 versions must wrap to its
    // lines.
    const std::string utf8 = book(kTraditional, 1500000);
    ASSERT_TRUE(load("utf8.txt", utf8));
    const std::vector<std::string> expected = lines();
    const std::vector<Text> expectedChapters = chapters();
    ASSERT_TRUE(load("big5.txt", iconvTo("BIG5", utf8)));
    EXPECT_EQ(state.book.model.encoding(), TextEncoding::Big5);
    EXPECT_TRUE(lines() == expected);
    EXPECT_EQ(chapters(), expectedChapters);
    // The same traditional text in code page 936 stays code page 936.
    ASSERT_TRUE(load("gbk.txt", iconvTo("CP936", utf8)));
    EXPECT_EQ(state.book.model.encoding(), TextEncoding::Gbk);
    EXPECT_TRUE(lines() == expected);
}

TEST_F(EncodedBooks, TheStoredChoiceWinsOverTheJudgement) {
    const std::string big5 = iconvTo("BIG5", bytes(kTraditional));
    ASSERT_TRUE(load("big5.txt", big5));
    EXPECT_EQ(state.book.model.encoding(), TextEncoding::Big5);
    // The choice is stored under the book's loadPath and the encoding key, so the next load
    // decodes by it instead of judging.
    ASSERT_TRUE(storeBookChoice(fake.files, bookChoicesFilePath(fake.files), state.book.loadPath,
                                Text(kEncodingChoiceKey), "GBK"));
    ASSERT_TRUE(load("big5.txt", big5));
    EXPECT_EQ(state.book.model.encoding(), TextEncoding::Gbk);
    // Under GBK the Big5 bytes are taken unconverted, so the first line equals the file's first
    // bytes of the same length.
    EXPECT_EQ(lines().front(), big5.substr(0, lines().front().size())) << "taken as it is";
    // Every choice, however wrong, gives some book.
    for (TextEncoding e : kTextEncodings) {
        ASSERT_TRUE(storeBookChoice(fake.files, bookChoicesFilePath(fake.files),
                                    state.book.loadPath, Text(kEncodingChoiceKey),
                                    Text(encodingName(e))));
        ASSERT_TRUE(load("big5.txt", big5)) << encodingName(e);
        EXPECT_EQ(state.book.model.encoding(), e);
        // Each encoding must yield at least one line from the Big5 bytes.
        EXPECT_GT(state.book.model.totalLines(), 0);
    }
}

TEST_F(EncodedBooks, ABookInTwoEncodingsIsReadAsAGuessAndSaysSo) {
    std::string utf8, gbk;
    for (int i = 0; i < 15000; ++i)
        utf8 += "\xe4\xbb\x96\xe8\xb5\xb0\xe8\xbf\x9b\xe5\xb1\x8b\r\n";  // 他走进屋
    for (int i = 0; i < 200000; ++i) gbk += "\xcb\xfb\xd7\xdf\xbd\xf8\xce\xdd\r\n";
    const struct {
        const char* label;
        std::string book;
        TextEncoding encoding;
        bool guessed;
    } cases[] = {
        {"UTF-8, then more GBK", utf8 + gbk, TextEncoding::Gbk, true},
        {"GBK alone", gbk, TextEncoding::Gbk, false},
        {"UTF-8 alone", utf8, TextEncoding::Utf8, false},
        {"ASCII, then GBK", std::string(100000, 'a') + "\r\n" + gbk, TextEncoding::Gbk, false},
    };
    // The guess shows in the model flag and as a note in the status line, which is cleared between
    // cases. An ASCII start says nothing about the encoding, so ASCII then GBK is no guess.
    for (const auto& c : cases) {
        ASSERT_TRUE(load("mixed.txt", c.book)) << c.label;
        EXPECT_EQ(state.book.model.encoding(), c.encoding) << c.label;
        EXPECT_EQ(state.book.model.encodingGuessed(), c.guessed) << c.label;
        EXPECT_EQ(state.notices.statusNote.find("猜测读入") != Text::npos, c.guessed) << c.label;
        state.notices.statusNote.clear();
    }
    // With a stored choice the same mixed book loads without the guess flag.
    ASSERT_TRUE(storeBookChoice(fake.files, bookChoicesFilePath(fake.files), state.book.loadPath,
                                Text(kEncodingChoiceKey), "GBK"));
    ASSERT_TRUE(load("mixed.txt", utf8 + gbk));
    EXPECT_FALSE(state.book.model.encodingGuessed()) << "a choice is no guess";
}

TEST(EncodingJudgement, TheStartOfABook) {
    const std::string gbk = tools::generateBook({200000, false, false, 3});
    const std::string utf8 = cp936ToUtf8(gbk);
    const std::string traditional = book(kTraditional, 100000);
    const std::string ascii = "Chapter 1\r\nIt was a dark and stormy night.\r\n";
    using E = TextEncoding;
    const struct {
        const char* label;
        std::string bytes;
        std::optional<E> encoding;
        size_t mark;
    } cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBF" + gbk, E::Utf8, 3},
        {"UTF-16 LE mark", "\xFF\xFE" + gbk, E::Utf16Le, 2},
        {"UTF-16 BE mark", "\xFE\xFFxyz", E::Utf16Be, 2},
        {"GB18030 mark", "\x84\x31\x95\x33" + gbk, E::Gb18030, 4},
        {"UTF-16 LE, Chinese", iconvTo("UTF-16LE", utf8), E::Utf16Le, 0},
        {"UTF-16 BE, Chinese", iconvTo("UTF-16BE", utf8), E::Utf16Be, 0},
        {"UTF-16 LE, English", iconvTo("UTF-16LE", ascii), E::Utf16Le, 0},
        {"UTF-16 of two letters", std::string("a\0b\0", 4), E::Utf16Le, 0},
        {"Big5", iconvTo("BIG5", traditional), E::Big5, 0},
        {"Big5-HKSCS", iconvTo("BIG5-HKSCS", traditional + bytes(u8"嘅咗")), E::Big5, 0},
        {"code page 936, simplified", gbk, std::nullopt, 0},
        {"code page 936, traditional", iconvTo("CP936", traditional), std::nullopt, 0},
        {"code page 936 with stray NULs",
         std::string("\0", 1) + gbk.substr(0, 5001) + std::string("\0", 1) + gbk.substr(5001),
         std::nullopt, 0},
        {"UTF-8", utf8, std::nullopt, 0},
        {"UTF-8 of the traditional text", traditional, std::nullopt, 0},
        {"ASCII", ascii, std::nullopt, 0},
        {"empty", "", std::nullopt, 0},
        {"zeros only", std::string(64, '\0'), std::nullopt, 0},
    };
    // Only marks, UTF-16 and Big5 are recognised from the start. CP936, UTF-8, ASCII, empty and
    // all-zero input give no answer, and so do CP936 bytes with lone NULs.
    for (const auto& c : cases) {
        const std::optional<EncodingGuess> guess = judgeEncodingStart(c.bytes);
        ASSERT_EQ(guess.has_value(), c.encoding.has_value()) << c.label;
        if (!guess) continue;
        EXPECT_EQ(guess->encoding, *c.encoding) << c.label;
        EXPECT_EQ(guess->markBytes, c.mark) << c.label;
    }
}

TEST(EncodingConversion, CharactersAndReplacementMarks) {
    using E = TextEncoding;
    // Malformed units in UTF-16 and Big5 become this mark, while bad UTF-8 becomes '?', as in
    // utf8ToAnsi.
    const std::string mark(kReplacementMark);
    const std::string jia = "\xBC\xD7";  // 甲 in code page 936
    const struct {
        const char* label;
        E encoding;
        std::string in, out;
    } cases[] = {
        {"UTF-16 LE", E::Utf16Le, std::string("a\0\x32\x75\r\0\n\0", 8), "a" + jia + "\r\n"},
        {"UTF-16 BE", E::Utf16Be, std::string("\0a\x75\x32", 4), "a" + jia},
        {"a pair of surrogates", E::Utf16Le, std::string("\x42\xD8\xB7\xDF", 4),
         iconvTo("GB18030", bytes(u8"𠮷"))},
        {"the euro sign keeps the code page's byte", E::Utf16Le, std::string("\xAC\x20", 2),
         "\x80"},
        {"odd byte at the end", E::Utf16Le, std::string("a\0b", 3), "a" + mark},
        {"lone high surrogate", E::Utf16Le, std::string("\x42\xD8x\0", 4), mark + "x"},
        {"lone low surrogate", E::Utf16Be, std::string("\xDC\x00\x00y", 4), mark + "y"},
        {"high surrogate at the end", E::Utf16Le, std::string("x\0\x42\xD8", 4), "x" + mark},
        {"U+0000 and U+001A dropped", E::Utf16Le, std::string("a\0\0\0\x1A\0b\0", 8), "ab"},
        {"Big5", E::Big5, "\xA5\xD2", jia},
        {"Big5 pair cut at the end", E::Big5, "a\xA5", "a" + mark},
        {"Big5 lead before ASCII", E::Big5, "\xA5!", mark + "!"},
        {"Big5 stray bytes", E::Big5, "\x80\xFFq", mark + mark + "q"},
        {"Big5 code without a character", E::Big5, "\xA3\xFEq", mark + "q"},
        {"UTF-8 outside the code page", E::Utf8, bytes(u8"한ßΩ😀"),
         iconvTo("GB18030", bytes(u8"한ßΩ😀"))},
        {"UTF-8 bad byte", E::Utf8, "a\xFF", "a?"},
        {"GBK as it is", E::Gbk, "\xBC\xD7\x81\x30\x81\x30", "\xBC\xD7\x81\x30\x81\x30"},
    };
    // A final call consumes every byte and returns the input length. After each malformed unit the
    // next byte is decoded afresh, so a Big5 lead before "!" yields one mark and keeps the "!".
    for (const auto& c : cases) {
        Text out;
        EXPECT_EQ(appendAsBookText(c.encoding, c.in, out, true), c.in.size()) << c.label;
        EXPECT_EQ(out, c.out) << c.label;
        // In two pieces, the first one's unfinished character carried over.
        for (size_t cut = 0; cut <= c.in.size(); ++cut) {
            Text pieces;
            std::string rest(c.in.substr(0, cut));
            // With final false the call returns how many bytes it consumed. The unfinished tail
            // stays in `rest` and is put before the second piece.
            rest.erase(0, appendAsBookText(c.encoding, rest, pieces, false));
            rest += c.in.substr(cut);
            appendAsBookText(c.encoding, rest, pieces, true);
            // Every cut point from 0 to the full length must give the same output as one call.
            EXPECT_EQ(pieces, c.out) << c.label << " cut at " << cut;
        }
    }
    // Each encoding's name maps back to the same encoding, and "utf-8" names none.
    for (TextEncoding e : kTextEncodings) EXPECT_EQ(encodingNamed(encodingName(e)), e);
    EXPECT_EQ(encodingNamed("utf-8"), std::nullopt);
}

TEST(FourByteSequences, AreOneCharacterToTheLineBreakerAndTheChapterSearch) {
    fake::FakeMeasurer measurer;  // 16 px for every character of two bytes or more
    AdvanceTable advances(measurer, FontSpec{});
    LineScratch scratch;
    const std::string ji = iconvTo("GB18030", bytes(u8"𠮷"));
    const std::string jia = "\xBC\xD7";  // 甲
    // 40 px: two characters a line, whichever they are.
    std::string text;
    for (int i = 0; i < 5; ++i) text += ji + jia;
    // Each line must hold the four-byte character and the two-byte one, so the breaker measures
    // the four bytes as one 16 px character and not as two.
    const WrapBox box = wrapChunk(text, 40, advances, scratch);
    ASSERT_EQ(box.lineCount(), 5);
    for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(box.line(k), ji + jia) << k;

    // A four-byte sequence ends in a digit: "5. " after one starts at the 5.
    const Text book = "x\r\n" + ji + "5. " + jia + "\r\n" + ji + ". " + jia + "\r\n";
    // The line where ". " follows the four-byte character directly is not taken as a heading,
    // although that character's last byte is a digit.
    EXPECT_EQ(findChapterTitles(book), std::vector<Text>{"5. " + jia + "\r"});
}

}  // namespace
}  // namespace pagora
