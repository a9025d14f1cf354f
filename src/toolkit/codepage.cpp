/*
 * Converts text between code page 936 and Unicode through iconv. Each function keeps one
 * descriptor per thread, opened on first use, and passes an error handler to
 * iconvrun::convertInto. The handler either drops a sequence cut off at the end or appends a
 * replacement and skips the bad bytes. UTF-16 results come from iconv as UTF-16LE bytes and are
 * copied into a u16string.
 */
#include "toolkit/codepage.h"

#include <cstring>

#include "toolkit/iconv_run.h"

namespace pagora {

namespace {

using iconvrun::Descriptor;

// An error handler for iconvrun::convertInto: a sequence cut off at the end is
// dropped; a bad one, `skip` bytes long, becomes `replacement`.
template <typename Skip>
auto replaceWith(std::string_view replacement, Skip skip) {
    return [replacement, skip](const unsigned char* s, size_t left, bool cutOff,
                               std::string& out) -> size_t {
        // Returning `left` passes over every remaining byte, so a cut-off tail ends the conversion
        // with nothing appended.
        if (cutOff) return left;
        out += replacement;
        return skip(s, left);
    };
}

std::string convert(const Descriptor& descriptor, std::string_view in, auto onError) {
    std::string out;
    iconvrun::convertInto(descriptor, in, out, onError);
    return out;
}

size_t skipCp936Character(const unsigned char* s, size_t left) {
    // A lead byte from 0x81 to 0xFE with one more byte after it skips two bytes as one character
    // (81 20 skips 2); any other byte skips one.
    return (s[0] >= 0x81 && s[0] <= 0xFE && left >= 2) ? 2 : 1;
}

size_t skipUtf8Character(const unsigned char* s, size_t left) {
    const size_t n = iconvrun::utf8SequenceLength(s, left);
    // A byte that starts no well-formed sequence is skipped alone, so the conversion always moves
    // forward.
    return n == 0 ? 1 : n;
}

size_t skipUtf16Unit(const unsigned char*, size_t left) {
    return left >= 2 ? 2 : left;
}

std::u16string bytesToUtf16(const std::string& bytes) {
    // Halving the size drops an odd trailing byte.
    std::u16string out(bytes.size() / 2, u'\0');
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

}  // namespace

std::string cp936ToUtf8(std::string_view text) {
    thread_local const Descriptor descriptor("UTF-8", "CP936");
    return convert(descriptor, text, replaceWith("\xEF\xBF\xBD", skipCp936Character));
}

std::u16string cp936ToUtf16(std::string_view text) {
    thread_local const Descriptor descriptor("UTF-16LE", "CP936");
    // "\xFD\xFF" is U+FFFD written as UTF-16LE bytes.
    return bytesToUtf16(convert(descriptor, text, replaceWith("\xFD\xFF", skipCp936Character)));
}

std::u16string utf8ToUtf16(std::string_view utf8) {
    thread_local const Descriptor descriptor("UTF-16LE", "UTF-8");
    // A cut-off sequence at the end is a bad byte like any other here.
    return bytesToUtf16(
        convert(descriptor, utf8, [](const unsigned char* s, size_t left, bool, std::string& out) {
            out += "\xFD\xFF";
            return skipUtf8Character(s, left);
        }));
}

Text utf8ToCp936(std::string_view utf8) {
    thread_local const Descriptor descriptor("CP936", "UTF-8");
    return convert(descriptor, utf8, replaceWith("?", skipUtf8Character));
}

Text utf16ToCp936(std::u16string_view utf16) {
    // The units' bytes are handed over as they lie in memory, and the descriptor reads them as
    // UTF-16LE.
    const std::string_view bytes(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2);
    thread_local const Descriptor descriptor("CP936", "UTF-16LE");
    return convert(descriptor, bytes, replaceWith("?", skipUtf16Unit));
}

}  // namespace pagora
