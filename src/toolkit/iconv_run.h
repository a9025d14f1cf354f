#pragma once
// The one iconv loop and the one rule for a UTF-8 sequence, behind every
// conversion of the program: code page 936 texts, file names and books.
#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

namespace pagora::iconvrun {

// Length of the well-formed UTF-8 sequence at the start of `s` (`left` > 0
// bytes), 0 if none: no overlong form, no surrogate, nothing above U+10FFFF.
// The code point goes to `*codePoint` when asked for. Inline: the book
// loader runs it over every byte it cannot pass in bulk.
inline size_t utf8SequenceLength(const unsigned char* s, size_t left,
                                 char32_t* codePoint = nullptr) {
    const unsigned char b = s[0];
    size_t n;
    unsigned min;
    if (b < 0x80) {
        if (codePoint) *codePoint = b;
        return 1;
    }
    if (b >= 0xC2 && b <= 0xDF)
        n = 2, min = 0x80;
    else if (b >= 0xE0 && b <= 0xEF)
        n = 3, min = 0x800;
    else if (b >= 0xF0 && b <= 0xF4)
        n = 4, min = 0x10000;
    else
        return 0;
    if (left < n) return 0;
    unsigned cp = b & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    if (codePoint) *codePoint = cp;
    return n;
}

// One conversion descriptor per direction and thread, opened on first use:
// opening one costs far more than converting a line of text.
class Descriptor {
  public:
    Descriptor(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Descriptor() {
        if (ok()) iconv_close(cd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    bool ok() const { return cd_ != iconv_t(-1); }
    iconv_t get() const { return cd_; }

  private:
    iconv_t cd_;
};

// Converts `in` and appends the result to `out`. At a place iconv cannot
// convert, `onError(s, left, cutOff, out)` appends what stands for it and
// returns how many of the `left` input bytes at `s` it passed over (1 to
// `left`); `cutOff` tells a sequence cut off at the end of `in` from a bad one.
template <typename OnError>
void convertInto(const Descriptor& descriptor, std::string_view in, std::string& out,
                 OnError onError) {
    if (in.empty() || !descriptor.ok()) return;
    iconv_t cd = descriptor.get();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
    size_t written = out.size();
    out.resize(written + in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    std::string standIn;
    while (srcLeft > 0) {
        char* dst = out.data() + written;
        size_t dstLeft = out.size() - written;
        const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        written = out.size() - dstLeft;
        if (rc != size_t(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        standIn.clear();
        const size_t n =
            onError(reinterpret_cast<const unsigned char*>(src), srcLeft, errno == EINVAL, standIn);
        src += n;
        srcLeft -= n;
        // Grow by doubling only: a book full of bad bytes must stay linear.
        while (out.size() - written < standIn.size()) out.resize(out.size() * 2);
        standIn.copy(out.data() + written, standIn.size());
        written += standIn.size();
    }
    out.resize(written);
}

}  // namespace pagora::iconvrun
