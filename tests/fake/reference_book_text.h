#pragma once
// A plain reference for the conversion of UTF-8 to the book text, for the
// tests and the fuzz targets: character by character through iconv, slow and
// obviously right.
#include <iconv.h>

#include <string_view>

#include "book/decoding.h"
#include "toolkit/iconv_run.h"

namespace pagora::fake {

// One well-formed character: code page 936's bytes when it has it, else
// GB18030's four bytes, else "?".
inline Text referenceCharacter(std::string_view ch) {
    static const iconvrun::Descriptor narrow("CP936", "UTF-8"), wide("GB18030", "UTF-8");
    for (const iconvrun::Descriptor* cd : {&narrow, &wide}) {
        char out[8];
        char* src = const_cast<char*>(ch.data());
        size_t srcLeft = ch.size();
        char* dst = out;
        size_t dstLeft = sizeof out;
        const size_t rc = iconv(cd->get(), &src, &srcLeft, &dst, &dstLeft);
        iconv(cd->get(), nullptr, nullptr, nullptr, nullptr);
        const size_t n = sizeof out - dstLeft;
        if (rc != size_t(-1) && srcLeft == 0 && (cd == &wide ? n == 4 : n > 0)) return Text(out, n);
    }
    return "?";
}

// The book text of `text`: ASCII as it is, each well-formed character as
// referenceCharacter gives it, and each run of other bytes (a byte that starts
// no character, with the continuation bytes after it) as the code page's
// reference conversion gives it.
inline Text referenceBookText(std::string_view text) {
    Text out;
    for (size_t i = 0; i < text.size();) {
        const auto* s = reinterpret_cast<const unsigned char*>(text.data() + i);
        if (const size_t n = iconvrun::utf8SequenceLength(s, text.size() - i)) {
            out += s[0] < 0x80 ? Text(1, text[i]) : referenceCharacter(text.substr(i, n));
            i += n;
            continue;
        }
        size_t next = i + 1;
        while (next < text.size() && (uint8_t(text[next]) & 0xC0) == 0x80) ++next;
        appendUtf8AsAnsi(text.substr(i, next - i), out);
        i = next;
    }
    return out;
}

}  // namespace pagora::fake
