#include "book/text_places.h"

#include <algorithm>
#include <cstring>

#include "book/chapter_text.h"

namespace pagora {
namespace {

// Walks a text piece by piece, line by line, and gives each offset its place.
// A line ends at LF, CR LF or a CR alone.
class PlaceCounter {
  public:
    explicit PlaceCounter(const std::vector<size_t>& offsets)
        : offsets_(offsets), places_(offsets.size()) {}

    // Places the offsets in the whole lines of `text` (all of it when `atEnd`)
    // and returns how many bytes it took; the rest starts the next piece.
    size_t take(std::string_view text, bool atEnd) {
        const char* d = text.data();
        size_t s = 0;
        size_t lf = 0;  // the first LF at or after s, or text.size(); kept across lines
        bool lfKnown = false;
        while (s < text.size()) {
            if (!lfKnown || lf < s) {
                const void* p = std::memchr(d + s, '\n', text.size() - s);
                lf = p ? size_t(static_cast<const char*>(p) - d) : text.size();
                lfKnown = true;
            }
            const void* cr = std::memchr(d + s, '\r', lf - s);
            const size_t brk = cr ? size_t(static_cast<const char*>(cr) - d) : lf;
            // A line not yet whole, or a CR whose LF may start the next piece.
            if (!atEnd && (brk == text.size() || (d[brk] == '\r' && brk + 1 == text.size()))) break;
            size_t next = brk + 1;
            if (brk < text.size() && d[brk] == '\r' && next < text.size() && d[next] == '\n')
                ++next;
            next = std::min(next, text.size());
            place(s, brk, next);
            s = next;
        }
        base_ += s;
        if (atEnd)
            for (; next_ < offsets_.size(); ++next_) places_[next_] = {lines_, 0};
        return s;
    }

    std::vector<TextPlace> places() && { return std::move(places_); }

  private:
    // The line [start, brk) of the piece, its break running to `next`.
    void place(size_t start, size_t brk, size_t next) {
        const bool holds = brk > start;
        for (; next_ < offsets_.size() && offsets_[next_] < uint64_t(base_) + next; ++next_) {
            const int64_t at = int64_t(offsets_[next_]) - base_;
            places_[next_] = holds && at < int64_t(brk) ? TextPlace{lines_, at - int64_t(start)}
                                                        : TextPlace{lines_ + (holds ? 1 : 0), 0};
        }
        if (holds) ++lines_;
    }

    const std::vector<size_t>& offsets_;
    std::vector<TextPlace> places_;
    size_t next_ = 0;    // the first offset not yet placed
    int64_t base_ = 0;   // the text offset of the piece's first byte
    int64_t lines_ = 0;  // lines that hold text before the piece's next line
};

// Lines that start in a box: its display lines break only inside its text
// lines, which its line breaks (LF, written for every break) separate.
int64_t textLinesIn(const WrapBox& box) {
    const std::string_view text = box.text();
    if (text.empty()) return 0;
    return 1 + int64_t(std::count(text.begin(), text.end() - 1, '\n'));
}

// Places `offsets` in any order with `walk`, which places ascending ones.
template <typename Walk>
std::vector<TextPlace> placesInAnyOrder(const std::vector<size_t>& offsets, Walk walk) {
    if (std::is_sorted(offsets.begin(), offsets.end())) return walk(offsets);
    std::vector<size_t> order(offsets.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return offsets[a] < offsets[b]; });
    std::vector<size_t> sorted;
    for (size_t i : order) sorted.push_back(offsets[i]);
    const std::vector<TextPlace> found = walk(sorted);
    std::vector<TextPlace> places(offsets.size());
    for (size_t i = 0; i < order.size(); ++i) places[order[i]] = found[i];
    return places;
}

}  // namespace

std::vector<TextPlace> textPlacesOf(ReadableFile& file, TextEncoding encoding,
                                    const std::vector<size_t>& offsets,
                                    const std::atomic<bool>* stop) {
    if (offsets.empty()) return {};
    return placesInAnyOrder(offsets, [&](const std::vector<size_t>& ascending) {
        PlaceCounter counter(ascending);
        ChapterTextReader reader(file, encoding, size_t(256) << 10);
        Text window;
        for (bool atEnd = false; !atEnd;) {
            atEnd = !reader.next(window);
            if (stop && stop->load(std::memory_order_relaxed))
                return std::vector<TextPlace>(ascending.size());
            window.erase(0, counter.take(window, atEnd));
        }
        return std::move(counter).places();
    });
}

std::vector<TextPlace> textPlacesOf(std::string_view text, const std::vector<size_t>& offsets) {
    return placesInAnyOrder(offsets, [&](const std::vector<size_t>& ascending) {
        PlaceCounter counter(ascending);
        counter.take(text, true);
        return std::move(counter).places();
    });
}

void countTextLines(const BookModel& book, TextLineCounts& counts) {
    if (counts.model == &book.box(0) && counts.before.size() == book.boxCount() + 1) return;
    counts.model = &book.box(0);
    counts.before.assign(1, 0);
    for (const auto& box : book.boxes())
        counts.before.push_back(counts.before.back() + textLinesIn(*box));
}

std::optional<int64_t> displayLineOf(const BookModel& book, TextPlace place,
                                     TextLineCounts& counts) {
    if (book.empty() || place.line < 0) return std::nullopt;
    countTextLines(book, counts);
    // The box whose text lines hold it: the last that starts at or before it.
    const auto after = std::upper_bound(counts.before.begin(), counts.before.end() - 1, place.line);
    const size_t index = size_t(after - counts.before.begin()) - 1;
    if (place.line >= counts.before.back()) return std::nullopt;
    const std::string_view text = book.box(index).text();
    size_t start = 0;
    for (int64_t k = counts.before[index]; k < place.line; ++k) start = text.find('\n', start) + 1;
    const size_t end = std::min(text.find('\n', start), text.size());
    const size_t at = start + size_t(std::clamp<int64_t>(place.column, 0, int64_t(end - start)));
    return int64_t(book.boxFirstLine(index)) + book.box(index).lineOfPosition(int64_t(at) + 1);
}

TextPlace placeOfDisplayLine(const BookModel& book, int64_t line, TextLineCounts& counts) {
    if (book.empty() || line < 1 || line > book.totalLines()) return {};
    countTextLines(book, counts);
    const size_t index = book.boxOfLine(line);
    const WrapBox& box = book.box(index);
    const std::string_view text = box.text();
    const int64_t k = line - book.boxFirstLine(index);
    const size_t at =
        k > 0 && k < box.lineCount() ? size_t(box.line(int32_t(k)).data() - text.data()) : 0;
    const std::string_view before = text.substr(0, at);
    const size_t lineStart =
        before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    return {counts.before[index] + int64_t(std::count(before.begin(), before.end(), '\n')),
            int64_t(at - lineStart)};
}

}  // namespace pagora
