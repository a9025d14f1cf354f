#include "book_generator.h"

#include <vector>

#include "toolkit/codepage.h"

namespace pagora::tools {
namespace {

// splitmix64: small, fast and the same everywhere.
class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int between(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }
    bool chance(double p) { return double(next() >> 11) / double(1ull << 53) < p; }

  private:
    uint64_t state_;
};

std::vector<std::string> levelOneCharacters() {
    std::vector<std::string> chars;
    for (int hi = 0xB0; hi <= 0xD7; ++hi)
        for (int lo = 0xA1; lo <= 0xFE; ++lo) {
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

}  // namespace

std::string generateBook(const BookOptions& options) {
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
