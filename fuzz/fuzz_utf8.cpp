// The UTF-8 judgement against a plain count of its rule, its tallies split at
// a line break (as the loader adds them up chunk by chunk) and its early
// verdicts; the fast conversion against a plain one, character by character
// through iconv.
#include "book/decoding.h"
#include "book/utf8_table.h"
#include "fake/reference_book_text.h"
#include "fuzz_check.h"

namespace {

using namespace pagora;

// Length of a well-formed multi-byte sequence at s[i] (2..4), else 0: no
// overlong form, no surrogate, nothing above U+10FFFF.
size_t sequenceAt(std::string_view s, size_t i) {
    const auto at = [&](size_t k) { return k < s.size() ? unsigned(uint8_t(s[k])) : 0u; };
    const unsigned b = at(i);
    size_t len = b >= 0xC2 && b <= 0xDF   ? 2
                 : b >= 0xE0 && b <= 0xEF ? 3
                 : b >= 0xF0 && b <= 0xF4 ? 4
                                          : 0;
    if (len == 0 || i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k)
        if ((at(i + k) & 0xC0) != 0x80) return 0;
    uint32_t cp = b & (0xFF >> (len + 1));
    for (size_t k = 1; k < len; ++k) cp = cp << 6 | (at(i + k) & 0x3F);
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return len;
}

bool plainJudgement(std::string_view s) {
    if (s.size() >= 3 && s.substr(0, 3) == "\xEF\xBB\xBF") return true;
    int64_t high = 0, covered = 0;
    for (size_t i = 0; i < s.size();) {
        if (uint8_t(s[i]) < 0x80) {
            ++i;
        } else if (const size_t len = sequenceAt(s, i)) {
            high += int64_t(len);
            covered += int64_t(len);
            i += len;
        } else {
            ++high;
            ++i;
        }
    }
    return covered > 0 && covered * 100 >= high * 99;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const uint8_t splitAt = input.byte();
    const std::string_view text = input.rest();

    const bool utf8 = looksLikeUtf8(text);
    FUZZ_CHECK(utf8 == plainJudgement(text));

    // Two chunks cut after a line break, judged apart and added up.
    size_t cut = text.size();
    for (size_t i = 0, seen = 0; i < text.size(); ++i)
        if (text[i] == '\n' && seen++ == splitAt % 8) cut = i + 1;
    const std::string_view first = text.substr(0, cut), second = text.substr(cut);
    Utf8Tally sum = tallyUtf8(first);
    if (surelyNotUtf8(sum, int64_t(second.size())) && !startsWithUtf8Mark(text)) FUZZ_CHECK(!utf8);
    if (surelyUtf8(sum, int64_t(second.size()))) FUZZ_CHECK(utf8);
    sum += tallyUtf8(second);
    const Utf8Tally whole = tallyUtf8(text);
    FUZZ_CHECK(sum.highBytes == whole.highBytes && sum.coveredBytes == whole.coveredBytes);
    if (!startsWithUtf8Mark(text)) FUZZ_CHECK(tallyLooksLikeUtf8(whole) == utf8);

    // Stopping early when the text cannot be UTF-8 any more, then resuming.
    Utf8Tally early;
    const size_t stopped = tallyUtf8From(text, 0, early, true);
    FUZZ_CHECK(stopped <= text.size());
    if (stopped < text.size()) FUZZ_CHECK(!tallyLooksLikeUtf8(whole));
    tallyUtf8From(text, stopped, early, false);
    FUZZ_CHECK(early.highBytes == whole.highBytes && early.coveredBytes == whole.coveredBytes);

    Text fast;
    appendUtf8AsAnsiFast(text, fast);
    FUZZ_CHECK(fast == fake::referenceBookText(text));
    FUZZ_CHECK(fast.size() <= 2 * text.size());
    const Text converted = utf8ToAnsi(text);
    FUZZ_CHECK(converted.find('\0') == Text::npos);
    return 0;
}
