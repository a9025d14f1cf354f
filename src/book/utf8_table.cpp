#include "book/utf8_table.h"

#include <iconv.h>

#include <cassert>
#include <cstdint>
#include <cstring>

#include "book/decoding.h"

namespace pagora {
namespace {

// Code page 936 bytes of each code point below U+10000, as iconv converts its
// UTF-8 form: kLacking when the code page lacks it, else the byte count (1 or
// 2) in bits 16..17 and the bytes, first one high, in bits 0..15; 0 while
// unknown (no iconv). A plain array: never destroyed, so a worker still
// running at exit can read it.
constexpr uint32_t kLacking = 1u << 20;
uint32_t gCodes[0x10000];

const uint32_t* codeTable() {
    static const bool filled = [] {
        iconv_t cd = iconv_open("CP936", "UTF-8");
        if (cd == iconv_t(-1)) return false;  // every character then takes the slow way
        for (uint32_t cp = 0x80; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;
            char in[3], out[4];
            size_t inLeft;
            if (cp < 0x800) {
                in[0] = char(0xC0 | (cp >> 6)), in[1] = char(0x80 | (cp & 0x3F)), inLeft = 2;
            } else {
                in[0] = char(0xE0 | (cp >> 12)), in[1] = char(0x80 | ((cp >> 6) & 0x3F));
                in[2] = char(0x80 | (cp & 0x3F)), inLeft = 3;
            }
            char* src = in;
            char* dst = out;
            size_t outLeft = sizeof out;
            const size_t rc = iconv(cd, &src, &inLeft, &dst, &outLeft);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            const size_t n = sizeof out - outLeft;
            if (rc == size_t(-1) || inLeft != 0 || n < 1 || n > 2) {
                gCodes[cp] = kLacking;  // converted as one "?"
                continue;
            }
            const uint32_t b0 = uint8_t(out[0]), b1 = n == 2 ? uint8_t(out[1]) : 0;
            gCodes[cp] = (uint32_t(n) << 16) | (n == 2 ? (b0 << 8 | b1) : b0);
        }
        iconv_close(cd);
        return true;
    }();
    (void)filled;
    return gCodes;
}

}  // namespace

void appendUtf8AsAnsiFast(std::string_view utf8, Text& out) {
    const uint32_t* codes = codeTable();
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = s + utf8.size();
    size_t written = out.size();
    // Code page 936 never takes more bytes than UTF-8 for the same text.
    out.resize(written + utf8.size());
    char* dst = out.data() + written;
    while (s < end) {
        const unsigned b = *s;
        if (b < 0x80) {
            *dst++ = char(b), ++s;
            continue;
        }
        uint32_t cp = 0;
        size_t len = 0;
        if (b >= 0xE0 && b <= 0xEF && end - s >= 3 && (s[1] & 0xC0) == 0x80 &&
            (s[2] & 0xC0) == 0x80) {
            cp = (b & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F);
            if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) len = 3;  // not overlong, no surrogate
        } else if (b >= 0xC2 && b <= 0xDF && end - s >= 2 && (s[1] & 0xC0) == 0x80) {
            cp = (b & 0x1F) << 6 | (s[1] & 0x3F), len = 2;
        }
        const uint32_t code = len ? codes[cp] : 0;
        if (code == kLacking) {
            *dst++ = '?';
            s += len;
            continue;
        }
        if (code) {
            if (code >> 16 == 2) *dst++ = char(code >> 8);
            *dst++ = char(code);
            s += len;
            continue;
        }
        // Invalid bytes or a character beyond U+FFFF: the reference conversion
        // takes them, up to the next byte that starts a sequence (it starts one
        // there too, so the two parts convert as the whole would).
        // Its output is never longer than its input, so it fits where the
        // buffer already has room: no resizing here, which would refill the
        // rest of the buffer once per bad sequence.
        const auto* next = s + 1;
        while (next < end && (*next & 0xC0) == 0x80) ++next;
        thread_local Text converted;
        converted.clear();
        appendUtf8AsAnsi(std::string_view(reinterpret_cast<const char*>(s), size_t(next - s)),
                         converted);
        assert(converted.size() <= size_t(next - s));
        std::memcpy(dst, converted.data(), converted.size());
        dst += converted.size();
        s = next;
    }
    out.resize(size_t(dst - out.data()));
}

}  // namespace pagora
