#include "book/wrap_box.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace pagora {

WrapBox::LineStarts::LineStarts(const std::vector<uint32_t>& starts) : size_(starts.size()) {
    groups_.reserve((size_ + kGroup - 1) / kGroup);
    near_.reserve(size_);
    for (size_t k = 0; k < size_; ++k) {
        if (k % kGroup == 0) groups_.push_back(starts[k]);
        const uint32_t distance = starts[k] - groups_.back();
        if (distance > UINT16_MAX) {  // lines too long to pack
            groups_ = {};
            near_ = {};
            full_ = starts;
            return;
        }
        near_.push_back(uint16_t(distance));
    }
}

size_t WrapBox::LineStarts::firstAfter(uint64_t offset) const {
    if (!full_.empty()) {
        return size_t(
            std::upper_bound(full_.begin(), full_.end(), offset,
                             [](uint64_t value, uint32_t start) { return value < start; }) -
            full_.begin());
    }
    // The first group that starts after the offset; the answer is in the one
    // before it, or is that group's first line.
    const size_t group =
        size_t(std::upper_bound(groups_.begin(), groups_.end(), offset,
                                [](uint64_t value, uint32_t start) { return value < start; }) -
               groups_.begin());
    if (group == 0) return 0;
    size_t k = (group - 1) * kGroup;
    const size_t end = std::min(size_, group * kGroup);
    while (k < end && (*this)[k] <= offset) ++k;
    return k;
}

size_t WrapBox::LineStarts::memoryBytes() const {
    return groups_.capacity() * sizeof(uint32_t) + near_.capacity() * sizeof(uint16_t) +
           full_.capacity() * sizeof(uint32_t);
}

WrapBox::WrapBox() : lineStarts_({0}) {}

WrapBox::WrapBox(Text text, std::vector<uint32_t> lineStarts)
    : WrapBox(nullptr, {}, std::move(lineStarts)) {
    auto owned = std::make_shared<const Text>(std::move(text));
    text_ = *owned;
    owner_ = std::move(owned);
}

WrapBox::WrapBox(std::shared_ptr<const void> owner, std::string_view text,
                 std::vector<uint32_t> lineStarts)
    : owner_(std::move(owner)),
      text_(text),
      lineStarts_(lineStarts.empty() ? std::vector<uint32_t>{0} : lineStarts) {
    assert(lineStarts_[0] == 0);
    assert(std::is_sorted(lineStarts.begin(), lineStarts.end()));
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
    return int32_t(lineStarts_.firstAfter(uint64_t(position - 1))) - 1;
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
    return sizeof(*this) + text_.size() + lineStarts_.memoryBytes();
}

}  // namespace pagora
