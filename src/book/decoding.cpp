/*
 * Judges whether bytes are UTF-8 and converts UTF-8 to code page 936. A tally counts high bytes
 * and the high bytes covered by well-formed multi-byte sequences; the 99 % rule is applied to it
 * either at the end or, in bounds form, part-way through. That lets a caller stop scanning early
 * or add up tallies from several chunks. Conversion goes through a per-thread iconv descriptor,
 * with a callback that turns each bad run into one "?".
 */
#include "book/decoding.h"

#include <algorithm>
#include <cstring>

#include "book/utf8_table.h"
#include "toolkit/iconv_run.h"

namespace pagora {
namespace {

// Top bit of each of eight bytes: a word ANDed with it is nonzero exactly when some byte is 0x80
// or more.
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Bytes of the longest start of a well-formed sequence at `s` (at least 1):
// one invalid or cut-off sequence becomes one "?".
size_t invalidRunLength(const unsigned char* s, size_t left) {
    const unsigned b = s[0];
    size_t need;
    unsigned lo = 0x80, hi = 0xBF;
    // Lead bytes C0, C1, F5 to FF and lone continuation bytes start no valid sequence and give a
    // run of 1.
    if (b >= 0xC2 && b <= 0xDF)
        need = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
        need = 3;
        // The tighter second-byte ranges refuse overlong forms (E0, F0), surrogates (ED) and code
        // points above U+10FFFF (F4).
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 1;
    }
    size_t n = 1;
    // Stops at the first byte that cannot continue: for E4 B8 41 it returns 2, so E4 B8 becomes
    // one "?" and 41 is read on its own.
    while (n < need && n < left) {
        const unsigned c = s[n];
        if (n == 1 ? (c < lo || c > hi) : (c & 0xC0) != 0x80) break;
        ++n;
    }
    return n;
}

}  // namespace

size_t incompleteUtf8Tail(std::string_view text) {
    // Looks back at most three bytes for a lead. For "… E4 B8", back 2 finds E4, which needs 3, so
    // it returns 2; for a complete E4 B8 AD it returns 0.
    for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto b = static_cast<unsigned char>(text[text.size() - back]);
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return need > back ? back : 0;
    }
    return 0;
}

bool startsWithUtf8Mark(std::string_view bytes) {
    return bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF";
}

size_t tallyUtf8From(std::string_view bytes, size_t from, Utf8Tally& tally, bool stopWhenNotUtf8) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = from;
    // Every 4096 bytes it asks whether the tally can still reach 99 % even if the n - i unscanned
    // bytes were all good; if not, it stops.
    for (size_t check = i + 4096; i < n;) {
        if (stopWhenNotUtf8 && i >= check) {
            if (surelyNotUtf8(tally, int64_t(n - i))) break;
            check = i + 4096;
        }
        // Skip ASCII eight bytes at a time.
        while (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, s + i, 8);
            if (word & kHighBits) break;
            i += 8;
        }
        while (i < n && s[i] < 0x80) ++i;
        // Runs of three-byte characters without the special cases of E0 and
        // ED (most of CJK), four bytes read at a time.
        size_t run = i;
        while (run + 4 <= n) {
            uint32_t word;
            std::memcpy(&word, s + run, 4);
            const unsigned lead = word & 0xFF;
            // A lead E1 to EC or EE to EF followed by two continuation bytes is taken without the
            // range checks. The fourth byte is read but not checked, so the step is 3.
            if ((word & 0x00C0C0F0u) != 0x008080E0u || lead == 0xE0 || lead == 0xED) break;
            run += 3;
        }
        tally.highBytes += int64_t(run - i);
        tally.coveredBytes += int64_t(run - i);
        i = run;
        if (i >= n || s[i] < 0x80) continue;
        // A zero length counts the byte as high but uncovered and moves on one byte.
        const size_t len = iconvrun::utf8SequenceLength(s + i, n - i);
        if (len) {
            tally.highBytes += int64_t(len);
            tally.coveredBytes += int64_t(len);
            i += len;
        } else {
            ++tally.highBytes;
            ++i;
        }
    }
    return std::min(i, n);
}

Utf8Tally tallyUtf8(std::string_view bytes) {
    Utf8Tally tally;
    tallyUtf8From(bytes, 0, tally, false);
    return tally;
}

bool surelyNotUtf8(const Utf8Tally& t, int64_t rest) {
    // Best case for the rest. With 90 of 100 high bytes covered and rest 0, 9000 < 9900, so it is
    // surely not UTF-8.
    return (t.coveredBytes + rest) * 100 < (t.highBytes + rest) * 99;
}

bool surelyUtf8(const Utf8Tally& t, int64_t rest) {
    // Worst case: the rest adds only to highBytes.
    return t.coveredBytes > 0 && t.coveredBytes * 100 >= (t.highBytes + rest) * 99;
}

bool tallyLooksLikeUtf8(const Utf8Tally& tally) {
    return tally.coveredBytes > 0 && tally.coveredBytes * 100 >= tally.highBytes * 99;
}

bool looksLikeUtf8(std::string_view bytes) {
    if (bytes.empty()) return false;
    if (startsWithUtf8Mark(bytes)) return true;
    return tallyLooksLikeUtf8(tallyUtf8(bytes));
}

void appendUtf8AsAnsi(std::string_view utf8, Text& out) {
    if (utf8.empty()) return;
    // Made once per thread, because an iconv descriptor holds conversion state.
    thread_local const iconvrun::Descriptor descriptor("CP936", "UTF-8");
    if (!descriptor.ok()) {  // no iconv: every non-ASCII byte is unknown
        for (unsigned char c : utf8) out += c < 0x80 ? char(c) : '?';
        return;
    }
    // An invalid or cut-off sequence, or a character the code page lacks,
    // becomes one "?".
    iconvrun::convertInto(descriptor, utf8, out,
                          [](const unsigned char* bad, size_t left, bool, std::string& standIn) {
                              standIn += '?';
                              // A well-formed sequence the code page lacks is skipped whole;
                              // otherwise the invalid run is skipped whole.
                              const size_t n = iconvrun::utf8SequenceLength(bad, left);
                              return n != 0 ? n : invalidRunLength(bad, left);
                          });
}

Text utf8ToAnsi(std::string_view utf8) {
    if (startsWithUtf8Mark(utf8)) utf8.remove_prefix(3);
    const size_t nul = utf8.find('\0');
    // Everything from the first NUL onward is cut before conversion.
    if (nul != std::string_view::npos) utf8 = utf8.substr(0, nul);
    Text out;
    appendUtf8AsAnsiFast(utf8, out);
    return out;
}

}  // namespace pagora
