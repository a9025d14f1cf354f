#pragma once
// The one iconv loop behind the toolkit's conversions (code page 936 texts and
// file names). Internal to src/toolkit.
#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

namespace pagora::iconvrun {

// Length of the well-formed UTF-8 sequence at the start of `s` (`left` > 0
// bytes), 0 if none: no overlong form, no surrogate, nothing above U+10FFFF.
// The code point goes to `*codePoint` when asked for.
size_t utf8SequenceLength(const unsigned char* s, size_t left, char32_t* codePoint = nullptr);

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
