#include "book/text_encoding.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "book/decoding.h"
#include "book/utf8_table.h"

namespace pagora {
namespace {

constexpr std::string_view kNames[] = {"GBK", "GB18030", "Big5", "UTF-8", "UTF-16LE", "UTF-16BE"};
constexpr std::string_view kGb18030Mark = "\x84\x31\x95\x33";
constexpr size_t kSampleBytes = 64 << 10;

bool inRange(unsigned b, unsigned low, unsigned high) {
    return b >= low && b <= high;
}

// --- Big5 (with the Hong Kong extension): a table of every two-byte code,
// lead 81..FE, second byte 40..7E or A1..FE, filled once from iconv.

constexpr unsigned kBig5Trails = 63 + 94;

int big5TrailIndex(unsigned t) {
    if (inRange(t, 0x40, 0x7E)) return int(t - 0x40);
    if (inRange(t, 0xA1, 0xFE)) return int(t - 0xA1 + 63);
    return -1;
}

// A code's book text: up to two characters (the extension writes a few
// letters as a letter and a combining mark), 0 bytes when unmapped.
struct Big5Entry {
    unsigned char size = 0;
    std::array<char, 8> bytes{};
};

// Never destroyed (a worker may still read it at exit).
const Big5Entry* big5Table() {
    static const Big5Entry* const table = [] {
        auto* entries = new Big5Entry[126 * kBig5Trails];
        const char* names[] = {"BIG5-HKSCS", "BIG5"};
        for (const char* name : names) {
            iconv_t cd = iconv_open("UTF-32LE", name);
            if (cd == iconv_t(-1)) continue;
            for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
                for (unsigned t = 0x40; t <= 0xFE; ++t) {
                    const int ti = big5TrailIndex(t);
                    if (ti < 0) continue;
                    Big5Entry& entry = entries[(lead - 0x81) * kBig5Trails + unsigned(ti)];
                    if (entry.size) continue;  // the first name has it
                    char in[2] = {char(lead), char(t)};
                    char32_t out[4];
                    char* src = in;
                    size_t inLeft = 2;
                    char* dst = reinterpret_cast<char*>(out);
                    size_t outLeft = sizeof out;
                    const size_t rc = iconv(cd, &src, &inLeft, &dst, &outLeft);
                    // A character held back for a combining mark comes out now.
                    iconv(cd, nullptr, nullptr, &dst, &outLeft);
                    iconv(cd, nullptr, nullptr, nullptr, nullptr);
                    const size_t count = (sizeof out - outLeft) / 4;
                    if (rc == size_t(-1) || inLeft != 0 || count == 0 || count > 2) continue;
                    char* at = entry.bytes.data();
                    for (size_t k = 0; k < count; ++k) {
                        char32_t cp = out[k];
                        if (cp > 0x10FFFF || inRange(cp, 0xD800, 0xDFFF)) cp = 0xFFFD;
                        at = putCodePoint(cp, at);
                    }
                    entry.size = static_cast<unsigned char>(at - entry.bytes.data());
                }
            }
            iconv_close(cd);
        }
        return entries;
    }();
    return table;
}

const Big5Entry* big5Entry(unsigned lead, unsigned trail) {
    const int ti = big5TrailIndex(trail);
    if (!inRange(lead, 0x81, 0xFE) || ti < 0) return nullptr;
    const Big5Entry& entry = big5Table()[(lead - 0x81) * kBig5Trails + unsigned(ti)];
    return entry.size ? &entry : nullptr;
}

// `bytes` without 0x00 and 0x1A (the loader drops them from every book read
// byte by byte), in `scratch` when there are any.
std::string_view withoutNulAndSub(std::string_view bytes, Text& scratch) {
    if (bytes.empty()) return bytes;
    if (!std::memchr(bytes.data(), '\0', bytes.size()) &&
        !std::memchr(bytes.data(), '\x1A', bytes.size()))
        return bytes;
    scratch.clear();
    for (const char c : bytes)
        if (c != '\0' && c != '\x1A') scratch += c;
    return scratch;
}

// Room at `dst` in `out` for `need` more bytes; `out` grows by doubling when
// it has less (`dst` moves with it). The room is asked for as needed rather
// than for the worst case up front: every byte of a resized text is touched,
// and a worker keeps its buffer.
char* ensureRoom(Text& out, char* dst, size_t need) {
    const size_t used = size_t(dst - out.data());
    if (out.size() - used >= need) return dst;
    out.resize(std::max(out.size() * 2, used + need));
    return out.data() + used;
}

char* putMark(char* dst) {
    std::memcpy(dst, kReplacementMark.data(), 4);
    return dst + 4;
}

size_t appendBig5(std::string_view bytes, Text& out, bool final) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    // A byte takes at most one byte but where it is no character (four) or
    // leads a pair of two characters (eight): room for the rest of the input
    // and eight more is kept before each of those.
    size_t written = out.size();
    out.resize(written + n + 8);
    char* dst = out.data() + written;
    size_t i = 0;
    while (i < n) {
        const unsigned b = s[i];
        if (b < 0x80) {
            *dst++ = char(b), ++i;
            continue;
        }
        dst = ensureRoom(out, dst, n - i + 8);
        if (!inRange(b, 0x81, 0xFE)) {  // 80 and FF lead nothing
            dst = putMark(dst), ++i;
            continue;
        }
        if (i + 1 == n) {
            if (!final) break;  // its second byte comes with the next piece
            dst = putMark(dst), ++i;
            continue;
        }
        if (const Big5Entry* entry = big5Entry(b, s[i + 1])) {
            std::memcpy(dst, entry->bytes.data(), entry->size);
            dst += entry->size;
            i += 2;
            continue;
        }
        // A code without a character takes its two bytes into one mark; a
        // lead before a byte that cannot follow it, only itself (the byte
        // after it, ASCII say, stays a character).
        dst = putMark(dst);
        i += big5TrailIndex(s[i + 1]) >= 0 ? 2 : 1;
    }
    out.resize(size_t(dst - out.data()));
    return i;
}

size_t appendUtf16(std::string_view bytes, bool bigEndian, Text& out, bool final) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    const auto unitAt = [&](size_t i) -> char32_t {
        return bigEndian ? char32_t(s[i] << 8 | s[i + 1]) : char32_t(s[i + 1] << 8 | s[i]);
    };
    // Two bytes become at most four: room for the rest of the input and
    // eight more is kept before each character that is not ASCII.
    size_t written = out.size();
    out.resize(written + n + 8);
    char* dst = out.data() + written;
    size_t i = 0;
    while (i + 1 < n) {
        const char32_t u = unitAt(i);
        if (u < 0x80) {  // ASCII, the bulk of line breaks and of Latin text
            if (u != 0 && u != 0x1A) *dst++ = char(u);
            i += 2;
            continue;
        }
        dst = ensureRoom(out, dst, n - i + 8);
        if (!inRange(u, 0xD800, 0xDFFF)) {
            dst = putCodePoint(u, dst);
            i += 2;
        } else if (u <= 0xDBFF && i + 3 < n && inRange(unitAt(i + 2), 0xDC00, 0xDFFF)) {
            dst = putCodePoint(0x10000 + ((u - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00), dst);
            i += 4;
        } else if (u <= 0xDBFF && i + 3 >= n && !final) {
            break;  // its low half comes with the next piece
        } else {
            dst = putMark(dst);  // a lone surrogate
            i += 2;
        }
    }
    if (i + 1 == n && final) {  // an odd byte at the very end
        dst = putMark(ensureRoom(out, dst, 4));
        ++i;
    }
    out.resize(size_t(dst - out.data()));
    return i;
}

// Where an unfinished UTF-8 sequence at the end of `bytes` starts, or
// bytes.size(): the sequence an incomplete lead byte in the last three bytes
// opens.
size_t utf8Boundary(std::string_view bytes) {
    for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((b & 0xC0) == 0x80) continue;
        const size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return need > back ? bytes.size() - back : bytes.size();
    }
    return bytes.size();
}

}  // namespace

const std::string_view kReplacementMark = "\x84\x31\xA4\x37";  // U+FFFD

std::string_view encodingName(TextEncoding encoding) {
    return kNames[size_t(encoding)];
}

std::optional<TextEncoding> encodingNamed(std::string_view name) {
    for (TextEncoding e : kTextEncodings)
        if (encodingName(e) == name) return e;
    return std::nullopt;
}

size_t encodingMarkLength(TextEncoding encoding, std::string_view bytes) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return startsWithUtf8Mark(bytes) ? 3 : 0;
        case TextEncoding::Utf16Le:
            return bytes.substr(0, 2) == "\xFF\xFE" ? 2 : 0;
        case TextEncoding::Utf16Be:
            return bytes.substr(0, 2) == "\xFE\xFF" ? 2 : 0;
        case TextEncoding::Gb18030:
            return bytes.substr(0, 4) == kGb18030Mark ? 4 : 0;
        case TextEncoding::Gbk:
        case TextEncoding::Big5:
            return 0;
    }
    return 0;
}

std::optional<TextEncoding> judgeUtf16(std::string_view sample) {
    sample = sample.substr(0, std::min(sample.size(), kSampleBytes) & ~size_t(1));
    const size_t units = sample.size() / 2;
    if (units == 0) return std::nullopt;
    // The surest sign is a line feed, 0A 00 or 00 0A on a unit: code page
    // 936 and UTF-8 never put a zero byte beside one, and a character of the
    // other order that looks so (U+0A00) is hardly ever written.
    // Without one: mostly ASCII letters with their zero byte on one side.
    const auto isAscii = [](char c) { return c >= '\t' && c <= '~'; };
    size_t feeds[2] = {0, 0};  // little, big endian
    size_t ascii[2] = {0, 0};
    for (size_t i = 0; i < sample.size(); i += 2) {
        const char a = sample[i], b = sample[i + 1];
        feeds[0] += a == '\n' && b == '\0';
        feeds[1] += a == '\0' && b == '\n';
        ascii[0] += isAscii(a) && b == '\0';
        ascii[1] += a == '\0' && isAscii(b);
    }
    std::optional<bool> bigEndian;
    if (feeds[0] != feeds[1]) {
        const bool big = feeds[1] > feeds[0];
        if (feeds[big ? 0 : 1] * 10 <= feeds[big ? 1 : 0]) bigEndian = big;
    } else if (feeds[0] == 0) {
        for (const bool big : {false, true}) {
            const size_t mine = ascii[big ? 1 : 0], other = ascii[big ? 0 : 1];
            if (mine >= 2 && mine * 2 >= units && other * 10 <= mine) bigEndian = big;
        }
    }
    if (!bigEndian) return std::nullopt;
    // And it reads as UTF-16 of that order: hardly a lone surrogate (code
    // page 936 read so is full of them, its second bytes D8..DF).
    const size_t highByte = *bigEndian ? 0 : 1;
    size_t lone = 0;
    for (size_t i = 0; i + 1 < sample.size(); i += 2) {
        const auto hi = static_cast<unsigned char>(sample[i + highByte]);
        if (!inRange(hi, 0xD8, 0xDF)) continue;
        if (hi <= 0xDB && i + 3 < sample.size() &&
            inRange(static_cast<unsigned char>(sample[i + 2 + highByte]), 0xDC, 0xDF))
            i += 2;  // a pair
        else if (hi > 0xDB || i + 3 < sample.size())
            ++lone;  // (a high half cut by the sample's end is not counted)
    }
    if (lone * 100 > units) return std::nullopt;
    return *bigEndian ? TextEncoding::Utf16Be : TextEncoding::Utf16Le;
}

bool looksLikeBig5(std::string_view sample) {
    sample = sample.substr(0, std::min(sample.size(), kSampleBytes));
    const auto* s = reinterpret_cast<const unsigned char*>(sample.data());
    const size_t n = sample.size();
    // As code page 936: Chinese prose lives in the rows of hanzi and of the
    // common punctuation; the rows A4..AF (kana, Greek, Cyrillic, pinyin, box
    // drawing, user-defined) are where Big5 keeps its most frequent hanzi.
    size_t pairs = 0, odd = 0;
    for (size_t i = 0; i < n;) {
        if (s[i] < 0x81 || s[i] == 0xFF || i + 1 == n) {
            ++i;
            continue;
        }
        ++pairs;
        const unsigned t = s[i + 1];
        odd += inRange(s[i], 0xA4, 0xAF) || t < 0x40 || t == 0x7F || t == 0xFF;
        i += 2;
    }
    if (pairs < 4 || odd * 5 < pairs) return false;
    // As Big5: hardly a byte that is no character.
    size_t codes = 0, bad = 0;
    for (size_t i = 0; i < n;) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        if (i + 1 == n) break;  // cut by the sample
        ++codes;
        if (big5Entry(s[i], s[i + 1])) {
            i += 2;
        } else {
            ++bad;
            ++i;
        }
    }
    return bad * 50 <= codes;
}

bool holdsGb18030Sequence(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i + 1 < n;) {
        if (s[i] < 0x81 || s[i] == 0xFF) {
            ++i;
        } else if (i + 3 < n && inRange(s[i + 1], 0x30, 0x39) && inRange(s[i + 2], 0x81, 0xFE) &&
                   inRange(s[i + 3], 0x30, 0x39)) {
            return true;
        } else {
            i += 2;
        }
    }
    return false;
}

std::optional<EncodingGuess> judgeEncodingStart(std::string_view sample) {
    for (TextEncoding e :
         {TextEncoding::Utf8, TextEncoding::Utf16Le, TextEncoding::Utf16Be, TextEncoding::Gb18030})
        if (const size_t mark = encodingMarkLength(e, sample)) return EncodingGuess{e, mark};
    if (const auto utf16 = judgeUtf16(sample)) return EncodingGuess{*utf16, 0};
    const std::string_view head = sample.substr(0, std::min(sample.size(), kSampleBytes));
    if (!tallyLooksLikeUtf8(tallyUtf8(head)) && looksLikeBig5(head))
        return EncodingGuess{TextEncoding::Big5, 0};
    return std::nullopt;
}

size_t appendAsBookText(TextEncoding encoding, std::string_view bytes, Text& out, bool final) {
    switch (encoding) {
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            return appendUtf16(bytes, encoding == TextEncoding::Utf16Be, out, final);
        default:
            break;
    }
    // 0x00 and 0x1A go first, so a character may close over them; the bytes
    // held back for the next piece are the last ones kept.
    thread_local Text scratch;
    std::string_view kept = withoutNulAndSub(bytes, scratch);
    // Big5 stops before a lead byte cut off at the end by itself, without
    // the walk from the start that finding the boundary takes.
    if (encoding == TextEncoding::Big5 && kept.data() == bytes.data())
        return appendBig5(bytes, out, final);
    size_t taken = bytes.size();
    if (!final) {
        const size_t boundary = characterBoundaryBefore(encoding, kept);
        for (size_t held = kept.size() - boundary; held > 0; --taken)
            held -= bytes[taken - 1] != '\0' && bytes[taken - 1] != '\x1A';
        kept = kept.substr(0, boundary);
    }
    if (encoding == TextEncoding::Utf8)
        appendUtf8AsAnsiFast(kept, out);
    else if (encoding == TextEncoding::Big5)
        appendBig5(kept, out, true);
    else
        out += kept;
    return taken;
}

size_t characterBoundaryBefore(TextEncoding encoding, std::string_view bytes) {
    const size_t n = bytes.size();
    switch (encoding) {
        case TextEncoding::Utf8:
            return utf8Boundary(bytes);
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be: {
            const size_t even = n & ~size_t(1);
            if (even < 2) return even;
            const auto hi = static_cast<unsigned char>(
                bytes[even - (encoding == TextEncoding::Utf16Be ? 2 : 1)]);
            return inRange(hi, 0xD8, 0xDB) ? even - 2 : even;
        }
        case TextEncoding::Big5:
        case TextEncoding::Gbk:
        case TextEncoding::Gb18030: {
            // Walked from the start: a second byte may look like anything.
            const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
            const bool big5 = encoding == TextEncoding::Big5;
            size_t i = 0;
            while (i < n) {
                if (s[i] < 0x81 || s[i] == 0xFF) {
                    ++i;
                    continue;
                }
                size_t len = 2;
                if (!big5 && i + 1 < n && inRange(s[i + 1], 0x30, 0x39)) len = 4;
                if (big5 && i + 1 < n && big5TrailIndex(s[i + 1]) < 0) len = 1;
                if (i + len > n) return i;
                i += len;
            }
            return n;
        }
    }
    return n;
}

std::optional<EncodingGuess> judgeEncodingStart(std::string_view sample,
                                                std::optional<TextEncoding> chosen) {
    if (chosen) return EncodingGuess{*chosen, encodingMarkLength(*chosen, sample)};
    return judgeEncodingStart(sample);
}

}  // namespace pagora
