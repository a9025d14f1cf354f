#include "toolkit/file_names.h"

#include <cstdint>

#include "toolkit/codepage.h"
#include "toolkit/iconv_run.h"

namespace pagora {
namespace {

using iconvrun::Descriptor;
using iconvrun::utf8SequenceLength;

// A byte b of a name that is not UTF-8 (0x80 .. 0xFF), and a CR or LF (which
// would cut a line of Bookmark.lst or of the canvas in two), travels as this
// + b. The code points sit at the far end of the last private-use plane, where
// no file name of a reader is likely to have them; a name that does holds them
// escaped byte by byte like bad bytes, so nothing is ambiguous.
constexpr char32_t kEscapeBase = 0x10FE00;
constexpr char32_t kEuro = 0x20AC;
constexpr char kCp936Euro = '\x80';

bool isEscape(char32_t cp) {
    return cp >= kEscapeBase && cp <= kEscapeBase + 0xFF;
}

bool isLineBreak(unsigned char b) {
    return b == '\r' || b == '\n';
}

bool inRange(unsigned char b, unsigned char low, unsigned char high) {
    return b >= low && b <= high;
}

// [81-FE][30-39][81-FE][30-39]; `s` has at least four bytes.
bool isFourByteSequence(const unsigned char* s) {
    return inRange(s[0], 0x81, 0xFE) && inRange(s[1], 0x30, 0x39) && inRange(s[2], 0x81, 0xFE) &&
           inRange(s[3], 0x30, 0x39);
}

// GB18030 counts the code points above U+FFFF linearly from 90 30 81 30 on,
// the last byte fastest: no table needed in either direction.
void appendSupplementary(Text& out, char32_t cp) {
    uint32_t n = cp - 0x10000;
    char bytes[4];
    bytes[3] = char(0x30 + n % 10), n /= 10;
    bytes[2] = char(0x81 + n % 126), n /= 126;
    bytes[1] = char(0x30 + n % 10), n /= 10;
    bytes[0] = char(0x90 + n);
    out.append(bytes, 4);
}

// The code point of a four-byte sequence whose first byte is 0x90 or more;
// above U+10FFFF for the sequences GB18030 leaves unassigned.
char32_t supplementaryOf(const unsigned char* s) {
    return 0x10000 + (((uint32_t(s[0] - 0x90) * 10 + (s[1] - 0x30)) * 126 + (s[2] - 0x81)) * 10 +
                      (s[3] - 0x30));
}

void appendEscaped(Text& out, const unsigned char* bytes, size_t count) {
    for (size_t k = 0; k < count; ++k) appendSupplementary(out, kEscapeBase + bytes[k]);
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Within a run handed to iconv every sequence is well-formed UTF-8, so what it
// refuses is a character GB18030 lacks (a few private-use ones): its bytes
// travel escaped.
size_t escapeUnencodable(const unsigned char* s, size_t left, bool, std::string& out) {
    const size_t n = utf8SequenceLength(s, left);
    const size_t count = n == 0 ? 1 : n;
    appendEscaped(out, s, count);
    return count;
}

// A byte of a Text that decodes to nothing goes to the system as it is.
size_t passByteOn(const unsigned char* s, size_t, bool, std::string& out) {
    out += char(s[0]);
    return 1;
}

}  // namespace

Text systemPathToText(std::string_view bytes) {
    thread_local const Descriptor toGb18030("GB18030", "UTF-8");
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    Text out;
    out.reserve(size + size / 2 + 8);
    // Runs of well-formed UTF-8 go to iconv whole; the rest is done here.
    size_t runStart = 0;
    const auto flushRun = [&](size_t end) {
        iconvrun::convertInto(toGb18030, bytes.substr(runStart, end - runStart), out,
                              escapeUnencodable);
    };
    for (size_t i = 0; i < size;) {
        if (s[i] < 0x80 && !isLineBreak(s[i])) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const size_t n = utf8SequenceLength(s + i, size - i, &cp);
        if (n != 0 && cp != kEuro && !isEscape(cp) && !isLineBreak(s[i])) {
            i += n;
            continue;
        }
        flushRun(i);
        if (n == 0 || isLineBreak(s[i])) {
            appendEscaped(out, s + i, 1);
            i += 1;
        } else if (cp == kEuro) {
            out += kCp936Euro;
            i += n;
        } else {
            appendEscaped(out, s + i, n);
            i += n;
        }
        runStart = i;
    }
    flushRun(size);
    return out;
}

std::string textToSystemPath(std::string_view text) {
    thread_local const Descriptor fromGb18030("UTF-8", "GB18030");
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    std::string out;
    out.reserve(size + size / 2 + 8);
    // Runs of one- and two-byte characters and of four-byte sequences below
    // U+10000 (which need GB18030's table) go to iconv whole; the rest is done
    // here.
    size_t runStart = 0;
    const auto flushRun = [&](size_t end) {
        iconvrun::convertInto(fromGb18030, text.substr(runStart, end - runStart), out, passByteOn);
    };
    for (size_t i = 0; i < size;) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (inRange(b, 0x81, 0xFE) && i + 1 < size) {
            if (size - i < 4 || !isFourByteSequence(s + i)) {
                i += 2;
                continue;
            }
            if (b < 0x90) {
                i += 4;
                continue;
            }
            flushRun(i);
            const char32_t cp = supplementaryOf(s + i);
            if (isEscape(cp))
                out += char(cp - kEscapeBase);
            else if (cp <= 0x10FFFF)
                appendUtf8(out, cp);
            else
                out.append(text.substr(i, 4));
            i += 4;
        } else {
            // 0x80 (code page 936's euro sign), 0xFF, or a lead byte at the end.
            flushRun(i);
            if (b == 0x80)
                appendUtf8(out, kEuro);
            else
                out += char(b);
            i += 1;
        }
        runStart = i;
    }
    flushRun(size);
    return out;
}

namespace {

// Whether `text` holds a four-byte sequence, walked as the decoders walk it
// (0x80 is a character of its own). Page texts come here for every page drawn:
// a loop without branches first looks for a lead byte before a digit, which
// code page 936 text never has.
bool holdsFourByteSequence(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    bool candidate = false;
    for (size_t i = 1; i < size; ++i)
        candidate |= (unsigned(s[i] - 0x30) < 10) & (s[i - 1] >= 0x81);
    if (!candidate) return false;
    for (size_t i = 0; i < size;) {
        if (s[i] <= 0x80) {
            ++i;
        } else {
            if (size - i >= 4 && isFourByteSequence(s + i)) return true;
            i += 2;
        }
    }
    return false;
}

}  // namespace

std::u16string textToUtf16(std::string_view text) {
    if (!holdsFourByteSequence(text)) return cp936ToUtf16(text);
    // The system's bytes of the text read as UTF-8: escaped bytes that form a
    // character show it, the others U+FFFD.
    return utf8ToUtf16(textToSystemPath(text));
}

}  // namespace pagora
