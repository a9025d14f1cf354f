// The judgement of a book's start and the conversions of every encoding to
// the book text: no read past the input, the same text whether converted
// whole or in two pieces (the first one's unfinished character carried over),
// UTF-16's replacement marks counted against a plain walk of its units, and
// the first page's characters taken from a book's first bytes.
#include "book/chapter_search.h"
#include "book/text_encoding.h"
#include "fuzz_check.h"

namespace {

using namespace pagora;

// How many replacement marks UTF-16 of that order gives: one per lone
// surrogate and one for an odd byte at the end.
size_t plainUtf16Marks(std::string_view s, bool bigEndian) {
    const auto unit = [&](size_t i) {
        const auto a = uint8_t(s[i]), b = uint8_t(s[i + 1]);
        return bigEndian ? unsigned(a << 8 | b) : unsigned(b << 8 | a);
    };
    size_t marks = s.size() % 2, i = 0;
    while (i + 1 < s.size()) {
        const unsigned u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) <= 0xDFFF) {
            i += 4;
            continue;
        }
        marks += u >= 0xD800 && u <= 0xDFFF;
        i += 2;
    }
    return marks;
}

// Replacement marks in book text, walked character by character.
size_t countMarks(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size();) {
        const auto b = uint8_t(text[i]);
        if (b < 0x81 || b == 0xFF || i + 1 == text.size()) {
            ++i;
        } else if (i + 3 < text.size() && uint8_t(text[i + 1] - 0x30) < 10) {
            n += text.substr(i, 4) == kReplacementMark;
            i += 4;
        } else {
            i += 2;
        }
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const uint8_t which = input.byte();
    const uint8_t cutByte = input.byte();
    // The input as its own allocation: a read past its end is caught.
    const std::string bytes(input.rest());
    const std::string_view text = bytes;

    if (const auto guess = judgeEncodingStart(text)) {
        FUZZ_CHECK(guess->markBytes <= text.size());
        FUZZ_CHECK(guess->markBytes == encodingMarkLength(guess->encoding, text));
    }
    const TextEncoding encoding = kTextEncodings[which % std::size(kTextEncodings)];

    Text whole;
    FUZZ_CHECK(appendAsBookText(encoding, text, whole, true) == text.size());
    FUZZ_CHECK(whole.find('\0') == Text::npos && whole.find('\x1A') == Text::npos);

    const size_t cut = text.empty() ? 0 : cutByte % (text.size() + 1);
    std::string first(text.substr(0, cut));
    Text pieces;
    const size_t taken = appendAsBookText(encoding, first, pieces, false);
    FUZZ_CHECK(taken <= first.size());
    size_t held = 0;  // bytes held back for the next piece, 0x00 and 0x1A aside
    for (size_t i = taken; i < first.size(); ++i) held += first[i] != '\0' && first[i] != '\x1A';
    FUZZ_CHECK(held <= 3);
    first.erase(0, taken);
    first += text.substr(cut);
    appendAsBookText(encoding, first, pieces, true);
    FUZZ_CHECK(pieces == whole);

    const size_t boundary = characterBoundaryBefore(encoding, text);
    FUZZ_CHECK(boundary <= text.size() && text.size() - boundary <= 3);

    if (encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be) {
        // Nothing else makes a mark there (U+FFFD itself aside).
        const std::string_view fffd = encoding == TextEncoding::Utf16Le ? "\xFD\xFF" : "\xFF\xFD";
        size_t written = 0;
        for (size_t i = 0; i + 1 < text.size(); i += 2) written += text.substr(i, 2) == fffd;
        FUZZ_CHECK(countMarks(whole) ==
                   plainUtf16Marks(text, encoding == TextEncoding::Utf16Be) + written);
        FUZZ_CHECK(whole.size() <= 2 * text.size() + 4);
    }
    return 0;
}
