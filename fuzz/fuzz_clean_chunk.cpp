// cleanChunk and cleanChunkInPlace against a plain reading of their contract,
// and the chunk cut's bounds.
#include <cstring>

#include "book/chunking.h"
#include "fuzz_check.h"

namespace {

using namespace pagora;

// A line break: CR LF, LF, or a CR alone.
size_t breakAt(std::string_view s, size_t i) {
    if (s[i] == '\n') return 1;
    if (s[i] == '\r') return i + 1 < s.size() && s[i + 1] == '\n' ? 2 : 1;
    return 0;
}

// The contract, one byte at a time: NUL and 0x1A go; the line break at the
// start goes (every leading one with `dropLeading`); of each later run of
// line breaks only the first stays, a CR alone written as LF.
std::string reference(std::string_view text, bool dropLeading) {
    std::string s;
    for (char c : text)
        if (c != '\0' && c != '\x1a') s += c;
    std::string out;
    size_t i = s.empty() ? 0 : breakAt(s, 0);
    bool afterBreak = dropLeading;
    while (i < s.size()) {
        if (const size_t len = breakAt(s, i)) {
            if (!afterBreak) {
                if (len == 1)
                    out += '\n';
                else
                    out.append(s, i, len);
            }
            afterBreak = true;
            i += len;
        } else {
            out += s[i++];
            afterBreak = false;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const bool dropLeading = input.byte() & 1;
    const std::string_view text = input.rest();

    std::string inPlace(text);
    inPlace.resize(cleanChunkInPlace(inPlace.data(), inPlace.size(), dropLeading));
    FUZZ_CHECK(inPlace == reference(text, dropLeading));
    if (!dropLeading) FUZZ_CHECK(cleanChunk(text) == inPlace);

    if (!text.empty()) {
        const ChunkCut cut = cutChunk(text);
        FUZZ_CHECK(cut.end <= cut.next && cut.next <= text.size() && cut.next > 0);
        if (!cut.forced) FUZZ_CHECK(text[cut.next - 1] == '\n' || text[cut.next - 1] == '\r');
    }
    return 0;
}
