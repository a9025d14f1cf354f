// Character widths kept between loads and between runs: a kept width spares
// its measuring, and a width file that is missing, unreadable, of another
// font, cut short or damaged gives the pages a load without one gives.
#include "book/width_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>

#include "book/loader.h"
#include "book/worker_pool.h"
#include "book_generator.h"
#include "fake/fake_toolkit.h"

namespace pagora {
namespace {

const FontSpec kFont{"宋体", 12, false};

// Widths that differ from character to character, so that the pages show
// which widths were used; counts its measurements.
class VaryingMeasurer : public TextMeasurer {
  public:
    VaryingMeasurer(unsigned spread, Text identity)
        : spread_(spread), identity_(std::move(identity)) {}
    double advance(const FontSpec&, std::string_view ch) const override {
        ++calls;
        unsigned code = static_cast<unsigned char>(ch[0]);
        if (ch.size() >= 2) code = code << 8 | static_cast<unsigned char>(ch[1]);
        return (ch.size() >= 2 ? 12.0 : 6.0) + code % spread_;
    }
    Text fontIdentity(const FontSpec&) const override { return identity_; }
    mutable std::atomic<int> calls{0};

  private:
    unsigned spread_;
    Text identity_;
};

class WidthCacheTest : public ::testing::Test {
  protected:
    WidthCacheTest() {
        tools::BookOptions options;
        options.sizeBytes = 300 << 10;
        options.classical = true;
        fake.writeFile("book.txt", tools::generateBook(options));
    }

    // One load of the book with the widths of `cache` (the reader's, in one
    // run): every display line.
    std::vector<std::string> load(WidthCache& cache, const TextMeasurer& measurer) {
        auto file = fake.files.openForReading(fake.path("book.txt"));
        BookLoadSettings settings;
        settings.wrapWidthPx = 360;
        settings.font = kFont;
        settings.measurer = &measurer;
        settings.advances = cache.tableFor(kFont, measurer, fake.files);
        settings.pool = &pool;
        const auto book = loadBook(*file, settings);
        std::vector<std::string> lines;
        if (!book) return lines;
        for (const auto& box : book->boxes())
            for (int32_t k = 0; k < box->lineCount(); ++k) lines.emplace_back(box->line(k));
        return lines;
    }
    std::filesystem::path widthFile() {
        return std::filesystem::path(fake.files.cacheDirectory()) / widthFileName(kFont);
    }

    fake::FakeToolkit fake;
    WorkerPool pool{2};
};

TEST_F(WidthCacheTest, KeptWidthsSpareTheMeasuringInTheSameRunAndTheNext) {
    VaryingMeasurer first(5, "face A");
    WidthCache run;
    const auto lines = load(run, first);
    const int measured = first.calls;
    EXPECT_GT(measured, 2000) << "a classical book holds thousands of distinct characters";
    EXPECT_EQ(load(run, first), lines);
    EXPECT_EQ(first.calls, measured) << "the second book of a run measures nothing it knows";
    run.keep(fake.files);
    EXPECT_TRUE(std::filesystem::is_regular_file(widthFile()));

    VaryingMeasurer next(5, "face A");
    WidthCache nextRun;
    EXPECT_EQ(load(nextRun, next), lines);
    EXPECT_EQ(next.calls, 0) << "the next run reads the widths from the file";

    // Another size is another font: measured afresh, in a file of its own.
    FontSpec larger = kFont;
    larger.sizePt = 14;
    EXPECT_NE(nextRun.tableFor(larger, next, fake.files)->units(0xB0A1), 0u);
    EXPECT_EQ(next.calls, 1);
    EXPECT_NE(widthFileName(larger), widthFileName(kFont));
}

TEST_F(WidthCacheTest, ABrokenWidthFileGivesThePagesOfNone) {
    const VaryingMeasurer truth(5, "face A");
    WidthCache none;
    const auto expected = load(none, truth);

    // A file whose widths would change the pages were it trusted: another
    // font's widths under this font's identity.
    const VaryingMeasurer liar(9, "face A");
    WidthCache liarRun;
    load(liarRun, liar);
    const auto liarTable = liarRun.tableFor(kFont, liar, fake.files);
    const std::string lying = encodeWidths("face A", *liarTable);
    {
        std::filesystem::remove(widthFile());
        fake.writeFile("cache/" + widthFileName(kFont), lying);
        const VaryingMeasurer measurer(5, "face A");
        WidthCache run;
        EXPECT_NE(load(run, measurer), expected) << "a sound file is trusted: the test can see it";
    }

    const struct {
        const char* label;
        std::optional<std::string> bytes;  // none: no file at all
        bool directory = false;            // a folder where the file belongs
    } cases[] = {
        {"missing", std::nullopt},
        {"unreadable", std::nullopt, true},
        {"of another font", encodeWidths("face B", *liarTable)},
        {"empty", lying.substr(0, 0)},
        {"cut in its header", lying.substr(0, 20)},
        {"cut in an entry", lying.substr(0, lying.size() / 2 + 3)},
        {"without its sum", lying.substr(0, lying.size() - 8)},
        {"cut in its sum", lying.substr(0, lying.size() - 1)},
        {"with a byte more", lying + "x"},
        {"with a damaged width",
         [&] {
             std::string bytes = lying;
             bytes[bytes.size() / 2] ^= 0x10;
             return bytes;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(widthFile());
        if (c.bytes) fake.writeFile("cache/" + widthFileName(kFont), *c.bytes);
        if (c.directory) std::filesystem::create_directory(widthFile());
        const VaryingMeasurer measurer(5, "face A");
        WidthCache run;
        EXPECT_EQ(load(run, measurer), expected);
        EXPECT_GT(measurer.calls, 2000);
        // The file is written anew, and the next run uses it.
        run.keep(fake.files);
        if (c.directory) continue;
        const VaryingMeasurer later(5, "face A");
        WidthCache laterRun;
        EXPECT_EQ(load(laterRun, later), expected);
        EXPECT_EQ(later.calls, 0);
    }
}

}  // namespace
}  // namespace pagora
