/*
 * Builds deterministic synthetic Chinese novels as code page 936 bytes, optionally converted line
 * by line to UTF-8. A seeded splitmix64 generator drives every choice, so equal options give equal
 * bytes. The plain style picks level-1 characters uniformly, while the classical style shuffles a
 * 4800-character inventory and samples it through a cumulative Zipf table. Both styles append
 * whole paragraphs, each followed by two line ends, until the book reaches the requested size.
 */
#include "book_generator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/codepage.h"

namespace pagora::tools {
namespace {

// splitmix64: small, fast and the same everywhere.
class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    // Each call advances the state by a fixed odd constant and mixes the result, so the sequence
    // depends only on the seed.
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Inclusive on both ends: between(2, 9) takes lo plus next() modulo 8, giving 2 through 9.
    int between(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }
    // The top 53 bits become a double in [0, 1), so chance(0.2) is true for about a fifth of
    // draws.
    bool chance(double p) { return double(next() >> 11) / double(1ull << 53) < p; }

  private:
    uint64_t state_;
};

std::vector<std::string> levelOneCharacters() {
    std::vector<std::string> chars;
    for (int hi = 0xB0; hi <= 0xD7; ++hi)
        for (int lo = 0xA1; lo <= 0xFE; ++lo) {
            // The last row stops at 0xF9, so the list holds 39 full rows of 94 plus 89, which is
            // 3755 characters.
            if (hi == 0xD7 && lo > 0xF9) break;
            chars.push_back({char(hi), char(lo)});
        }
    return chars;
}

// Code page 936 bytes of the punctuation "，。！？；：、“”", the full-width
// blank and the numerals 一..十, written out so the file's own encoding
// does not matter.
const char* const kPunctuation[] = {"\xA3\xAC", "\xA1\xA3", "\xA3\xA1", "\xA3\xBF", "\xA3\xBB",
                                    "\xA3\xBA", "\xA1\xA2", "\xA1\xB0", "\xA1\xB1"};
const char* const kNumerals[] = {"\xD2\xBB", "\xB6\xFE", "\xC8\xFD", "\xCB\xC4", "\xCE\xE5",
                                 "\xC1\xF9", "\xC6\xDF", "\xB0\xCB", "\xBE\xC5", "\xCA\xAE"};
const char kFullWidthBlank[] = "\xA1\xA1";
const char kDi[] = "\xB5\xDA";     // 第
const char kZhang[] = "\xD5\xC2";  // 章
const char kFullStop[] = "\xA1\xA3";

// The classical style's inventory: every level-1 character, then the first
// level-2 ones (rarer in real text), each list in an order of its own, and
// the rank of a character is its place in the inventory.
// Frequencies fall as 1 / (rank + kRankOffset) ^ kZipfExponent: the commonest
// character is about 3.5 % of the text, the commonest thousand about 90 %.
constexpr size_t kClassicalCharacters = 4800;
constexpr double kZipfExponent = 1.35;
constexpr double kRankOffset = 10;

std::vector<std::string> classicalInventory(Random& rng) {
    std::vector<std::string> level1 = levelOneCharacters(), level2;
    for (int hi = 0xD8; hi <= 0xF7; ++hi)
        for (int lo = 0xA1; lo <= 0xFE; ++lo) level2.push_back({char(hi), char(lo)});
    auto shuffle = [&](std::vector<std::string>& v) {
        // Fisher-Yates shuffle with the shared generator, so the inventory order also follows the
        // seed.
        for (size_t i = v.size() - 1; i > 0; --i) std::swap(v[i], v[rng.next() % (i + 1)]);
    };
    shuffle(level1);
    shuffle(level2);
    // Appends the first 4800 - 3755 = 1045 of the 3008 shuffled level-2 characters.
    level1.insert(level1.end(), level2.begin(),
                  level2.begin() + std::ptrdiff_t(kClassicalCharacters - level1.size()));
    return level1;
}

}  // namespace

std::string chineseNumber(int n) {
    std::string text;
    const char kHundred[] = "\xB0\xD9", kZero[] = "\xC1\xE3";
    if (n >= 100) {
        text += kNumerals[n / 100 - 1];
        text += kHundred;
        n %= 100;
        // With a hundred and a units digit but no tens, kZero fills the gap. For 105, n becomes 5
        // and the result is kNumerals[0], kHundred, kZero, kNumerals[4].
        if (n > 0 && n < 10) text += kZero;
    }
    if (n >= 10) {
        // The tens digit is dropped only for 10 to 19 with no hundreds: 12 gives ten then two,
        // while 120 gives one, kHundred, two, ten.
        if (n >= 20 || !text.empty()) text += kNumerals[n / 10 - 1];
        text += kNumerals[9];  // 十
        n %= 10;
    }
    // Zero adds nothing, so chineseNumber(0) is empty.
    if (n > 0) text += kNumerals[n - 1];
    return text;
}

namespace {

std::string generateClassical(const BookOptions& options) {
    Random rng(options.seed);
    const std::vector<std::string> chars = classicalInventory(rng);
    std::vector<double> cumulative(chars.size());
    double sum = 0;
    for (size_t rank = 0; rank < chars.size(); ++rank)
        cumulative[rank] = sum += 1.0 / std::pow(double(rank + 1) + kRankOffset, kZipfExponent);
    const auto word = [&](std::string& out, int count) {
        for (; count > 0; --count) {
            const double u = double(rng.next() >> 11) / double(1ull << 53) * sum;
            // u is uniform in [0, sum), and the first cumulative value not below it picks the
            // rank. Wider steps, meaning lower ranks, win more often.
            const auto at = std::lower_bound(cumulative.begin(), cumulative.end(), u);
            // The clamp keeps the index inside the inventory even if lower_bound returns end().
            out += chars[std::min(size_t(at - cumulative.begin()), chars.size() - 1)];
        }
    };
    // Code page 936 bytes of "，", "。", "！", "？", "：“", "”", "回", "曰".
    const char kComma[] = "\xA3\xAC", kColonQuote[] = "\xA3\xBA\xA1\xB0",
               kCloseQuote[] = "\xA1\xB1", kHui[] = "\xBB\xD8", kYue[] = "\xD4\xBB";
    // Three of the five entries are the full stop, so about three fifths of sentences end with it.
    const char* const kEnds[] = {kFullStop, kFullStop, kFullStop, "\xA3\xA1", "\xA3\xBF"};
    const std::string eol = options.lfOnly ? "\n" : "\r\n";
    std::string book, line;
    book.reserve(size_t(options.sizeBytes) + 4096);
    // The size is checked only before each paragraph, so the last one overshoots sizeBytes. The
    // reserve adds 4096 bytes for that.
    for (int64_t paragraph = 0, chapter = 0; int64_t(book.size()) < options.sizeBytes;
         ++paragraph) {
        line.clear();
        // Paragraph 0 qualifies, so the book opens with a heading, and every 40th paragraph after
        // it is one too.
        if (paragraph % 40 == 0) {
            line += kDi;
            // The modulo keeps the argument below 1000, the range chineseNumber handles. Chapter
            // 1000 gets an empty number.
            line += chineseNumber(int(++chapter % 1000));
            line += kHui;
            line += kFullWidthBlank;
            word(line, 7);
            line += kFullWidthBlank;
            word(line, 7);
        } else {
            line += kFullWidthBlank;
            line += kFullWidthBlank;
            for (int sentence = rng.between(2, 9); sentence > 0; --sentence) {
                const bool speech = rng.chance(0.2);
                if (speech) {
                    word(line, rng.between(1, 3));
                    line += kYue;
                    line += kColonQuote;
                }
                for (int clause = rng.between(1, 4); clause > 0; --clause) {
                    word(line, rng.between(3, 9));
                    if (clause > 1) line += kComma;
                }
                line += kEnds[rng.next() % 5];
                if (speech) line += kCloseQuote;
            }
        }
        line += eol;
        line += eol;
        // Converting whole lines keeps multibyte characters intact.
        book += options.utf8 ? cp936ToUtf8(line) : line;
    }
    return book;
}

}  // namespace

std::string generateBook(const BookOptions& options) {
    if (options.classical) return generateClassical(options);
    // Built once and shared by all calls, because it depends on no option.
    static const std::vector<std::string> chars = levelOneCharacters();
    Random rng(options.seed);
    const std::string eol = options.lfOnly ? "\n" : "\r\n";
    std::string book;
    book.reserve(size_t(options.sizeBytes) + 4096);
    std::string line;
    for (int64_t paragraph = 0, chapter = 0; int64_t(book.size()) < options.sizeBytes;
         ++paragraph) {
        line.clear();
        if (paragraph % 150 == 0) {
            ++chapter;
            line += kDi;
            // Half the headings use Arabic digits. The rest cycle through the ten numerals, so
            // chapter 11 reuses chapter 1's numeral.
            if (rng.chance(0.5))
                line += std::to_string(chapter);
            else
                line += kNumerals[(chapter - 1) % 10];
            line += kZhang;
            line += ' ';
            for (int n = rng.between(2, 6); n > 0; --n) line += chars[rng.next() % chars.size()];
        } else {
            line += kFullWidthBlank;
            line += kFullWidthBlank;
            for (int n = rng.between(20, 300); n > 0; --n) {
                line += chars[rng.next() % chars.size()];
                // About 8 % of characters are followed by one of the nine punctuation marks.
                if (rng.chance(0.08)) line += kPunctuation[rng.next() % 9];
            }
            line += kFullStop;
        }
        line += eol;
        line += eol;
        book += options.utf8 ? cp936ToUtf8(line) : line;
    }
    return book;
}

}  // namespace pagora::tools
