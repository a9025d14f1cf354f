// Finding text over any boxes and any key: no fault, and every hit lies on a
// line of the book, in book order, without overlapping the one before.
#include <memory>

#include "book/text_search.h"
#include "fuzz_check.h"

namespace {

// A box of `text` wrapped as the line breaker would: a line ends after its
// line feed or, on a character, once it holds `width` bytes.
std::shared_ptr<const pagora::WrapBox> boxOf(std::string_view text, size_t width) {
    std::vector<uint32_t> starts{0};
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t lineStart = 0;
    for (size_t at = 0; at < text.size();) {
        const bool lead = s[at] >= 0x81 && s[at] != 0xFF && at + 1 < text.size();
        const size_t length = !lead ? 1 : (s[at + 1] >= 0x30 && s[at + 1] <= 0x39 ? 4 : 2);
        const bool feed = s[at] == '\n';
        at = std::min(text.size(), at + length);
        if (at < text.size() && (feed || at - lineStart >= width)) {
            starts.push_back(uint32_t(at));
            lineStart = at;
        }
    }
    return std::make_shared<pagora::WrapBox>(pagora::Text(text), std::move(starts));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pagora;
    fuzz::Input input(data, size);
    const size_t width = 2 + input.byte() % 40;
    const std::string_view key = input.until('\x01');
    BookModel::Boxes boxes;
    for (int n = 0; n < 4 && !input.rest().empty(); ++n)
        boxes.push_back(boxOf(input.until('\x02'), width));
    const std::optional<BookModel> book = BookModel::fromBoxes(std::move(boxes), TextEncoding::Gbk);
    if (!book) return 0;
    const std::vector<Text> titles{Text(key.substr(0, 2)), Text("\r\n")};
    int32_t previous = 1;
    findInBook(*book, key, titles, [&](FindHit hit) {
        FUZZ_CHECK(hit.line >= previous && hit.line <= book->totalLines());
        FUZZ_CHECK(!hit.context.empty());
        previous = hit.line;
        return true;
    });
    return 0;
}
