#include "toolkit/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace pagora {
namespace {

// Length of the well-formed UTF-8 sequence at the start of `s`, 0 if none.
size_t utf8SequenceLength(const unsigned char* s, size_t left) {
    const unsigned char b = s[0];
    size_t n;
    unsigned min;
    if (b < 0x80) return 1;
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

// Runs iconv over `in`; at an undecodable or unencodable place, `skip` says how
// many input bytes to pass over and `replacement` is written instead.
template <typename Skip>
std::string convert(const Descriptor& descriptor, std::string_view in, std::string_view replacement,
                    Skip skip) {
    std::string out;
    if (in.empty() || !descriptor.ok()) return out;
    iconv_t cd = descriptor.get();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
    out.resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    size_t written = 0;
    while (srcLeft > 0) {
        char* dst = out.data() + written;
        size_t dstLeft = out.size() - written;
        const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        written = out.size() - dstLeft;
        if (rc != size_t(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else if (errno == EILSEQ) {
            const size_t n = skip(reinterpret_cast<const unsigned char*>(src), srcLeft);
            src += n;
            srcLeft -= n;
            if (out.size() - written < replacement.size()) out.resize(out.size() * 2);
            std::memcpy(out.data() + written, replacement.data(), replacement.size());
            written += replacement.size();
        } else {  // EINVAL: a sequence cut off at the end
            break;
        }
    }
    out.resize(written);
    return out;
}

size_t skipCp936Character(const unsigned char* s, size_t left) {
    return (s[0] >= 0x81 && s[0] <= 0xFE && left >= 2) ? 2 : 1;
}

size_t skipUtf8Character(const unsigned char* s, size_t left) {
    const size_t n = utf8SequenceLength(s, left);
    return n == 0 ? 1 : n;
}

size_t skipUtf16Unit(const unsigned char*, size_t left) {
    return left >= 2 ? 2 : left;
}

}  // namespace

std::string cp936ToUtf8(std::string_view text) {
    thread_local const Descriptor descriptor("UTF-8", "CP936");
    return convert(descriptor, text, "\xEF\xBF\xBD", skipCp936Character);
}

std::u16string cp936ToUtf16(std::string_view text) {
    thread_local const Descriptor descriptor("UTF-16LE", "CP936");
    const std::string bytes = convert(descriptor, text, "\xFD\xFF", skipCp936Character);
    std::u16string out(bytes.size() / 2, u'\0');
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

Text utf8ToCp936(std::string_view utf8) {
    thread_local const Descriptor descriptor("CP936", "UTF-8");
    return convert(descriptor, utf8, "?", skipUtf8Character);
}

Text utf16ToCp936(std::u16string_view utf16) {
    const std::string_view bytes(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2);
    thread_local const Descriptor descriptor("CP936", "UTF-16LE");
    return convert(descriptor, bytes, "?", skipUtf16Unit);
}

}  // namespace pagora
