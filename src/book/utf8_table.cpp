#include "book/utf8_table.h"

#include <iconv.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "book/decoding.h"

namespace pagora {
namespace {

// Book-text bytes of each code point below U+10000, as iconv converts its
// UTF-8 form: code page 936's when it has the character, else GB18030's
// four-byte sequence. The byte count (1, 2 or 4) is in bits 24..26; below it
// the bytes, first one high, or for four bytes the sequence's number. kLacking
// when neither has it; 0 while unknown (no iconv). A plain array: never
// destroyed, so a worker still running at exit can read it.
constexpr uint32_t kLacking = 1u << 28;
constexpr uint32_t kFour = 4u << 24;
uint32_t gCodes[0x10000];
// The same for the characters of three UTF-8 bytes that the code page has as
// two bytes (most of a Chinese book), first byte high; 0 for every other.
// Half the size: more of it stays in the cache while a book is converted.
uint16_t gTwoByteCodes[0x10000];

// `n` bytes of UTF-8 for `cp` at `in`.
size_t utf8Of(uint32_t cp, char* in) {
    if (cp < 0x800) {
        in[0] = char(0xC0 | (cp >> 6)), in[1] = char(0x80 | (cp & 0x3F));
        return 2;
    }
    in[0] = char(0xE0 | (cp >> 12)), in[1] = char(0x80 | ((cp >> 6) & 0x3F));
    in[2] = char(0x80 | (cp & 0x3F));
    return 3;
}

// Converts the UTF-8 at `in` with `cd`; the byte count written to `out` (up
// to 4), or 0 when iconv refuses it.
size_t convertOne(iconv_t cd, char* in, size_t inLeft, char* out) {
    char* src = in;
    char* dst = out;
    size_t outLeft = 4;
    const size_t rc = iconv(cd, &src, &inLeft, &dst, &outLeft);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (rc == size_t(-1) || inLeft != 0) return 0;
    return 4 - outLeft;
}

uint32_t fourByteIndex(const unsigned char* s) {
    return ((uint32_t(s[0] - 0x81) * 10 + (s[1] - 0x30)) * 126 + (s[2] - 0x81)) * 10 +
           (s[3] - 0x30);
}

// The code point of the code page's character `bytes` (one or two), or 0.
uint32_t decodeOne(iconv_t cd, const char* bytes, size_t n) {
    char in[2] = {bytes[0], n > 1 ? bytes[1] : '\0'};
    char* src = in;
    size_t inLeft = n;
    char32_t out[2];
    char* dst = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    const size_t rc = iconv(cd, &src, &inLeft, &dst, &outLeft);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (rc == size_t(-1) || inLeft != 0 || outLeft != sizeof out - 4) return 0;
    return out[0];
}

void setEntry(uint32_t cp, uint32_t code) {
    gCodes[cp] = code;
    const uint32_t n = code >> 24;
    if (n == 2 && cp >= 0x800) gTwoByteCodes[cp] = uint16_t(code);
}

constexpr bool isSurrogate(uint32_t cp) {
    return cp >= 0xD800 && cp <= 0xDFFF;
}

// The code point of each two-byte code in `pairs`, 0 for one iconv refuses:
// all in a few conversions, each going on after a refused code. Empty when
// what comes out does not line up with the codes (a code that gives other
// than one character): the caller then decodes them one by one.
std::vector<uint32_t> decodePairs(iconv_t decoder, const Text& pairs) {
    const size_t count = pairs.size() / 2;
    std::vector<char32_t> out(count);
    std::vector<uint32_t> cps(count, 0);
    size_t next = 0;
    while (next < count) {
        char* src = const_cast<char*>(pairs.data()) + 2 * next;
        size_t inLeft = 2 * (count - next);
        char* dst = reinterpret_cast<char*>(out.data());
        size_t outLeft = out.size() * sizeof(char32_t);
        const size_t rc = iconv(decoder, &src, &inLeft, &dst, &outLeft);
        const auto taken = size_t(src - pairs.data()) - 2 * next;
        const auto made = size_t(dst - reinterpret_cast<char*>(out.data()));
        if (taken % 2 != 0 || made != taken / 2 * sizeof(char32_t)) return {};
        std::copy_n(out.begin(), taken / 2, cps.begin() + std::ptrdiff_t(next));
        next += taken / 2;
        iconv(decoder, nullptr, nullptr, nullptr, nullptr);
        if (rc != size_t(-1)) break;
        if (errno != EILSEQ) return {};
        ++next;  // refused: no character
    }
    return cps;
}

// Each character the code page has (about 22,000, far fewer than the
// characters it lacks). A character two codes decode to is left for the
// encoder to settle; true when there was one.
bool fillFromCodePage(iconv_t decoder, std::vector<uint8_t>& claims) {
    bool ambiguous = false;
    const auto claim = [&](uint32_t cp, uint32_t code) {
        if (cp < 0x80 || cp >= 0x10000 || isSurrogate(cp)) return;
        if (claims[cp]++ == 0) {
            setEntry(cp, code);
        } else {
            gCodes[cp] = gTwoByteCodes[cp] = 0;
            ambiguous = true;
        }
    };
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
        const char one = char(b);
        claim(decodeOne(decoder, &one, 1), 1u << 24 | b);
    }
    Text pairs;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail != 0x7F) pairs += {char(lead), char(trail)};
        }
    }
    const std::vector<uint32_t> cps = decodePairs(decoder, pairs);
    for (size_t i = 0; i < pairs.size(); i += 2) {
        const auto lead = static_cast<unsigned char>(pairs[i]);
        const auto trail = static_cast<unsigned char>(pairs[i + 1]);
        const uint32_t cp = cps.empty() ? decodeOne(decoder, &pairs[i], 2) : cps[i / 2];
        claim(cp, 2u << 24 | uint32_t(lead) << 8 | trail);
    }
    return ambiguous;
}

// The characters the code page lacks, through GB18030 in a few large
// conversions: four bytes become their sequence number; one or two bytes
// (GB18030's own codes beyond the code page would read back as other
// characters) and characters it refuses become kLacking. `cps` are in order.
void fillFromGb18030(iconv_t wide, const std::vector<uint32_t>& cps) {
    Text utf8;
    utf8.reserve(cps.size() * 3);
    for (uint32_t cp : cps) {
        char in[3];
        utf8.append(in, utf8Of(cp, in));
    }
    Text out(cps.size() * 4, '\0');
    char* src = utf8.data();
    size_t inLeft = utf8.size();
    size_t next = 0;  // the first character in `cps` not yet filled
    while (next < cps.size()) {
        char* dst = out.data();
        size_t outLeft = out.size();
        const size_t rc = iconv(wide, &src, &inLeft, &dst, &outLeft);
        // Every character converted lies in `out`, one after the other.
        const auto* o = reinterpret_cast<const unsigned char*>(out.data());
        const auto* const end = reinterpret_cast<const unsigned char*>(dst);
        while (o < end && next < cps.size()) {
            const size_t n = o[0] < 0x80 ? 1 : end - o >= 2 && o[1] >= 0x30 && o[1] <= 0x39 ? 4 : 2;
            gCodes[cps[next++]] = n == 4 ? kFour | fourByteIndex(o) : kLacking;
            o += n;
        }
        if (rc != size_t(-1) || next >= cps.size()) break;
        // Refused: this character is lacking, the conversion goes on after it.
        iconv(wide, nullptr, nullptr, nullptr, nullptr);
        gCodes[cps[next]] = kLacking;
        const size_t skip = utf8Of(cps[next++], out.data());
        src += skip;
        inLeft -= std::min(inLeft, skip);
    }
}

const uint32_t* codeTable() {
    static const bool filled = [] {
        iconv_t decoder = iconv_open("UTF-32LE", "CP936");
        iconv_t encoder = iconv_open("CP936", "UTF-8");
        if (decoder == iconv_t(-1) || encoder == iconv_t(-1)) {
            if (decoder != iconv_t(-1)) iconv_close(decoder);
            if (encoder != iconv_t(-1)) iconv_close(encoder);
            return false;  // every character then takes the slow way
        }
        std::vector<uint8_t> claims(0x10000);
        const bool ambiguous = fillFromCodePage(decoder, claims);
        iconv_close(decoder);
        std::vector<uint32_t> lacking;
        for (uint32_t cp = 0x80; cp < 0x10000; ++cp) {
            if (isSurrogate(cp) || gCodes[cp] != 0) continue;
            // Settled by the encoder: characters two codes decode to, and
            // (should the code page encode a character no code decodes to)
            // every one no code claimed, when any was ambiguous.
            if (claims[cp] > 1 || (ambiguous && claims[cp] == 0)) {
                char in[3];
                unsigned char out[4];
                const size_t n =
                    convertOne(encoder, in, utf8Of(cp, in), reinterpret_cast<char*>(out));
                if (n == 1 || n == 2) {
                    setEntry(
                        cp, uint32_t(n) << 24 | (n == 2 ? uint32_t(out[0]) << 8 | out[1] : out[0]));
                    continue;
                }
            }
            lacking.push_back(cp);
        }
        iconv_close(encoder);
        iconv_t wide = iconv_open("GB18030", "UTF-8");
        if (wide != iconv_t(-1)) {
            fillFromGb18030(wide, lacking);
            iconv_close(wide);
        } else {
            for (uint32_t cp : lacking) gCodes[cp] = kLacking;
        }
        return true;
    }();
    (void)filled;
    return gCodes;
}

inline char* putEntry(uint32_t code, char* dst) {
    const uint32_t n = code >> 24;
    if (n == 1) {
        *dst++ = char(code);
    } else if (n == 2) {
        *dst++ = char(code >> 8);
        *dst++ = char(code);
    } else {
        putFourByteSequence(code & 0xFFFFFF, dst);
        dst += 4;
    }
    return dst;
}

}  // namespace

void putFourByteSequence(uint32_t index, char* dst) {
    dst[3] = char(0x30 + index % 10), index /= 10;
    dst[2] = char(0x81 + index % 126), index /= 126;
    dst[1] = char(0x30 + index % 10), index /= 10;
    dst[0] = char(0x81 + index);
}

char* putCodePoint(char32_t cp, char* dst) {
    if (cp < 0x80) {
        *dst++ = char(cp);
        return dst;
    }
    if (cp >= 0x10000) {
        putFourByteSequence(kFirstSupplementaryIndex + (cp - 0x10000), dst);
        return dst + 4;
    }
    const uint32_t code = codeTable()[cp];
    if (code == 0 || code == kLacking) {
        *dst++ = '?';
        return dst;
    }
    return putEntry(code, dst);
}

void prepareUtf8Table() {
    (void)codeTable();
}

void appendUtf8AsAnsiFast(std::string_view utf8, Text& out) {
    const uint32_t* codes = codeTable();
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = s + utf8.size();
    size_t written = out.size();
    // A character takes at most twice its UTF-8 bytes (two become four).
    out.resize(written + 2 * utf8.size());
    char* dst = out.data() + written;
    while (s < end) {
        const unsigned b = *s;
        if (b < 0x80) {
            *dst++ = char(b), ++s;
            continue;
        }
        if (b >= 0xE0 && b <= 0xEF && end - s >= 3 && (s[1] & 0xC0) == 0x80 &&
            (s[2] & 0xC0) == 0x80) {
            const unsigned two =
                gTwoByteCodes[(b & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F)];
            if (two != 0) {
                dst[0] = char(two >> 8);
                dst[1] = char(two);
                dst += 2;
                s += 3;
                continue;
            }
        }
        uint32_t cp = 0;
        size_t len = 0;
        if (b >= 0xE0 && b <= 0xEF && end - s >= 3 && (s[1] & 0xC0) == 0x80 &&
            (s[2] & 0xC0) == 0x80) {
            cp = (b & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F);
            if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) len = 3;  // not overlong, no surrogate
        } else if (b >= 0xC2 && b <= 0xDF && end - s >= 2 && (s[1] & 0xC0) == 0x80) {
            cp = (b & 0x1F) << 6 | (s[1] & 0x3F), len = 2;
        } else if (b >= 0xF0 && b <= 0xF4 && end - s >= 4 && (s[1] & 0xC0) == 0x80 &&
                   (s[2] & 0xC0) == 0x80 && (s[3] & 0xC0) == 0x80) {
            cp = (b & 0x07) << 18 | (s[1] & 0x3F) << 12 | (s[2] & 0x3F) << 6 | (s[3] & 0x3F);
            if (cp >= 0x10000 && cp <= 0x10FFFF) {
                putFourByteSequence(kFirstSupplementaryIndex + (cp - 0x10000), dst);
                dst += 4;
                s += 4;
                continue;
            }
        }
        const uint32_t code = len ? codes[cp] : 0;
        if (code == kLacking) {
            *dst++ = '?';
            s += len;
            continue;
        }
        if (code) {
            dst = putEntry(code, dst);
            s += len;
            continue;
        }
        // Invalid bytes: the reference conversion takes them, up to the next
        // byte that starts a sequence (it starts one there too, so the two
        // parts convert as the whole would). Its output is never longer than
        // its input, so it fits where the buffer already has room.
        const auto* next = s + 1;
        while (next < end && (*next & 0xC0) == 0x80) ++next;
        thread_local Text converted;
        converted.clear();
        appendUtf8AsAnsi(std::string_view(reinterpret_cast<const char*>(s), size_t(next - s)),
                         converted);
        assert(converted.size() <= 2 * size_t(next - s));
        std::memcpy(dst, converted.data(), converted.size());
        dst += converted.size();
        s = next;
    }
    out.resize(size_t(dst - out.data()));
}

}  // namespace pagora
