#include "book/book_model.h"

#include <algorithm>
#include <cassert>

namespace pagora {

std::optional<BookModel> BookModel::fromBoxes(Boxes boxes, TextEncoding encoding,
                                              int64_t maxLines) {
    maxLines = std::min<int64_t>(maxLines, std::numeric_limits<int32_t>::max());
    BookModel model;
    model.firstLines_.reserve(boxes.size());
    int64_t next = 1;
    for (const auto& box : boxes) {
        assert(box);
        model.firstLines_.push_back(int32_t(next));
        next += box->lineCount();
        if (next - 1 > maxLines) return std::nullopt;
    }
    model.boxes_ = std::move(boxes);
    model.totalLines_ = int32_t(next - 1);
    model.encoding_ = encoding;
    return model;
}

size_t BookModel::boxOfLine(int64_t line) const {
    assert(!empty());
    const auto after = std::upper_bound(firstLines_.begin(), firstLines_.end(), line,
                                        [](int64_t value, int32_t start) { return value < start; });
    return after == firstLines_.begin() ? 0 : size_t(after - firstLines_.begin()) - 1;
}

}  // namespace pagora
