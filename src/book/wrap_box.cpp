#include "book/wrap_box.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace pagora {

WrapBox::WrapBox() : lineStarts_{0} {}

WrapBox::WrapBox(Text text, std::vector<uint32_t> lineStarts)
    : WrapBox(nullptr, {}, std::move(lineStarts)) {
    auto owned = std::make_shared<const Text>(std::move(text));
    text_ = *owned;
    owner_ = std::move(owned);
}

WrapBox::WrapBox(std::shared_ptr<const void> owner, std::string_view text,
                 std::vector<uint32_t> lineStarts)
    : owner_(std::move(owner)), text_(text), lineStarts_(std::move(lineStarts)) {
    if (lineStarts_.empty()) lineStarts_.push_back(0);
    assert(lineStarts_.front() == 0);
    assert(std::is_sorted(lineStarts_.begin(), lineStarts_.end()));
}

std::string_view WrapBox::line(int32_t k) const {
    if (k < 0 || k >= lineCount()) return {};
    const size_t begin = lineStarts_[size_t(k)];
    size_t end = size_t(k) + 1 < lineStarts_.size() ? lineStarts_[size_t(k) + 1] : text_.size();
    // The line break that ends the line: LF or CR LF. A CR without its LF is a
    // character of the line.
    if (end > begin && text_[end - 1] == '\n') {
        --end;
        if (end > begin && text_[end - 1] == '\r') --end;
    }
    end = std::min(end, begin + size_t(kMaxLineBytes));
    return text_.substr(begin, end - begin);
}

int32_t WrapBox::lineOfPosition(int64_t position) const {
    if (position <= 1) return 0;
    const uint64_t offset = uint64_t(position - 1);
    const auto after =
        std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset,
                         [](uint64_t value, uint32_t start) { return value < start; });
    return int32_t(after - lineStarts_.begin()) - 1;
}

int64_t WrapBox::find(std::string_view needle) const {
    if (needle.empty()) return -1;
    const std::string_view hay = text_;
    // Search bytes at memmem speed, then keep the first hit that starts on a
    // character boundary: the run of bytes >= 0x80 just before it has even
    // length (a byte below 0x80 always ends a character).
    for (size_t pos = hay.find(needle); pos != std::string_view::npos;
         pos = hay.find(needle, pos + 1)) {
        size_t run = 0;
        while (run < pos && isLeadByte(static_cast<unsigned char>(hay[pos - 1 - run]))) ++run;
        if (run % 2 == 0) return int64_t(pos) + 1;
    }
    return -1;
}

size_t WrapBox::memoryBytes() const {
    return sizeof(*this) + text_.size() + lineStarts_.capacity() * sizeof(uint32_t);
}

}  // namespace pagora
