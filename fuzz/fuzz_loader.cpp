// The loader from a book's bytes to its wrap boxes and lines, at any width,
// with any number of workers, from a file that may shrink or fail while it is
// read: whatever it gives back holds the model's invariants.
#include <algorithm>
#include <cstring>

#include "book/loader.h"
#include "fake/fake_toolkit.h"
#include "fuzz_check.h"

namespace {

using namespace pagora;

// The book's bytes in memory. It claims `claimed` bytes (more than it has:
// the file shrank) and fails every read at or after `failAt`.
class MemoryFile : public ReadableFile {
  public:
    MemoryFile(std::string_view bytes, int64_t claimed, int64_t failAt)
        : bytes_(bytes), claimed_(claimed), failAt_(failAt) {}
    int64_t size() const override { return claimed_; }
    int64_t readAt(int64_t offset, char* out, int64_t count) override {
        if (offset >= failAt_) return -1;
        if (offset >= int64_t(bytes_.size())) return 0;
        const int64_t n = std::min<int64_t>(count, int64_t(bytes_.size()) - offset);
        std::memcpy(out, bytes_.data() + offset, size_t(n));
        return n;
    }

  private:
    std::string_view bytes_;
    int64_t claimed_, failAt_;
};

void checkModel(const BookModel& model) {
    int64_t total = 0;
    for (size_t i = 0; i < model.boxCount(); ++i) {
        const WrapBox& box = model.box(i);
        FUZZ_CHECK(model.boxFirstLine(i) == total + 1);
        FUZZ_CHECK(box.lineCount() >= 1);
        FUZZ_CHECK(box.text().find('\0') == Text::npos);
        FUZZ_CHECK(box.text().find('\x1a') == Text::npos);
        for (int32_t k = 0; k < box.lineCount(); ++k) {
            const std::string_view line = box.line(k);
            FUZZ_CHECK(line.size() <= size_t(WrapBox::kMaxLineBytes));
            FUZZ_CHECK(line.find('\n') == std::string_view::npos);
            FUZZ_CHECK(!line.empty() || box.text().empty());
        }
        total += box.lineCount();
    }
    FUZZ_CHECK(model.totalLines() == total);
    for (int64_t line : {int64_t(1), total / 2 + 1, total}) {
        if (model.empty() || line < 1) continue;
        const size_t box = model.boxOfLine(line);
        FUZZ_CHECK(model.boxFirstLine(box) <= line);
        FUZZ_CHECK(line < model.boxFirstLine(box) + model.box(box).lineCount());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const uint8_t width = input.byte(), how = input.byte();
    const std::string_view book = input.rest();
    const int64_t claimed = int64_t(book.size()) + (how & 0x10 ? how % 7 : 0);
    const int64_t failAt = how & 0x20 ? int64_t(book.size()) / 2 : INT64_MAX;
    MemoryFile file(book, claimed, failAt);

    static fake::FakeMeasurer measurer;
    fake::FakeEventLoop events;
    BookLoadSettings settings;
    settings.wrapWidthPx = width;  // 0 to 255 px: from narrower than a character up
    settings.measurer = &measurer;
    settings.events = &events;
    settings.workerThreads = 1 + how % 3;
    if (how & 0x40) settings.maxTotalLines = 1 + width;

    LoadFailure failure = LoadFailure::None;
    const std::optional<BookModel> model = loadBook(file, settings, &failure);
    if (!model) {
        FUZZ_CHECK(failure == LoadFailure::ReadError || failure == LoadFailure::TooLarge);
        FUZZ_CHECK(failure != LoadFailure::ReadError || failAt != INT64_MAX);
        FUZZ_CHECK(failure != LoadFailure::TooLarge || (how & 0x40));
        return 0;
    }
    checkModel(*model);
    if (!isConverted(model->encoding())) {
        // Taken as it is: nothing but a byte-order mark, line breaks (LF, CR LF,
        // a CR alone) and the bytes 0x00 and 0x1A is lost.
        std::string kept, expected, joined;
        for (char c : book.substr(encodingMarkLength(model->encoding(), book)))
            if (c != '\0' && c != '\x1a') kept += c;
        for (size_t i = 0; i < kept.size(); ++i) {
            if (kept[i] == '\n' || kept[i] == '\r') continue;
            expected += kept[i];
        }
        for (size_t i = 0; i < model->boxCount(); ++i)
            for (int32_t k = 0; k < model->box(i).lineCount(); ++k) joined += model->box(i).line(k);
        FUZZ_CHECK(joined == expected);
    }
    if (how & 0x40) FUZZ_CHECK(model->totalLines() <= settings.maxTotalLines);
    return 0;
}
