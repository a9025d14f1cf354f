// The page and the load on the real Qt canvas and font metrics (offscreen):
// readBook with Qt's advances beside an iconv pass over the same file, and
// drawPage plus the window shape that follows each page, over random pages.
// Usage: qt_page_bench [megabytes]   (default 100)
#include <QApplication>
#include <QImage>
#include <QRegion>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "baseline.h"
#include "book_generator.h"
#include "fake/fake_toolkit.h"
#include "state/reader_state.h"
#include "toolkit/codepage.h"
#include "toolkit/file_names.h"
#include "toolkit/qt/fonts.h"
#include "toolkit/qt/key_region.h"
#include "toolkit/qt/qt_canvas.h"
#include "toolkit/qt/qt_text_measurer.h"
#include "view/page_renderer.h"
#include "view/read_book.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// For an even count this takes the upper middle value: {1, 2, 3, 4} gives 3. An empty vector gives
// 0; the argument is a copy, so callers' vectors keep their order.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // Set before the QApplication is made, so the bench runs without a display unless the
    // environment already names a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pagora::qt::installFontSubstitutes();
    const int64_t megabytes = argc > 1 ? std::atoll(argv[1]) : 100;

    pagora::fake::FakeToolkit fake;
    // The book is written under the fake toolkit's root, beside its other files.
    const std::string path = (fake.root / "book.txt").string();
    {
        const std::string bytes = pagora::tools::generateBook({megabytes * 1000 * 1000});
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    pagora::qt::QtCanvas canvas(400, 500);
    pagora::qt::QtTextMeasurer measurer;
    pagora::Toolkit& base = fake.toolkit();
    // Every part of the fake toolkit is reused except the canvas and the text measurer, so drawing
    // and advances are Qt's while the window, files, timers and input stay fake.
    pagora::Toolkit qtToolkit{base.window, canvas,     base.dialogs,  base.timers,
                              base.events, base.clock, base.files,    measurer,
                              base.keys,   base.mouse, base.shortcuts};
    pagora::ReaderState state(qtToolkit);
    state.look.font.sizePt = 10;
    state.look.font = {"宋体", 10, false};
    state.look.fontColor = 0;
    // The background differs from the font colour 0, and the canvas is given the same value so
    // regionNotKeyed can leave the background out of the window shape.
    state.look.backgroundColor = 0x010000;
    state.frame.width = 400;
    state.book.linesPerPage = 20;
    canvas.setBackgroundColor(state.look.backgroundColor);

    const std::string bytes = pagora::bench::readWhole(path);
    const auto iconvStart = Clock::now();
    // The iconv pass over the same bytes is the baseline the load is divided by; its result is
    // printed modulo 10 only so the work is used.
    const size_t sink = pagora::bench::iconvPass(bytes, "CP936", "UTF-8");
    const double iconvMs = msSince(iconvStart);

    state.book.loadPath = pagora::systemPathToText(path);
    const auto loadStart = Clock::now();
    if (!pagora::readBook(state)) {
        std::printf("readBook failed\n");
        return 1;
    }
    const double loadMs = msSince(loadStart);
    std::printf("Qt canvas and font metrics, code page 936 book of %.1f MB, %d pages (sink %zu)\n",
                bytes.size() / 1e6, state.book.pageCount, sink % 10);
    std::printf("  iconv CP936 -> UTF-8 (baseline)   %8.1f ms\n", iconvMs);
    std::printf("  readBook with Qt's advances       %8.1f ms = %.2f x iconv\n", loadMs,
                loadMs / iconvMs);

    // A fixed seed draws the same pages in every run; page numbers run from 1 to pageCount
    // inclusive.
    std::mt19937 random(36);
    std::uniform_int_distribution<int32_t> anyPage(1, state.book.pageCount);
    std::vector<double> draw, drawAndShape;
    int64_t rects = 0;
    for (int i = 0; i < 1000; ++i) {
        const int32_t page = anyPage(random);
        const auto start = Clock::now();
        pagora::drawPage(state, page);
        draw.push_back(msSince(start));
        // drawAndShape is timed from the same start, so it holds the draw plus the shape; the
        // rectangle counts are summed and printed as an average per page.
        rects += pagora::qt::regionNotKeyed(canvas.image(), state.look.backgroundColor).rectCount();
        drawAndShape.push_back(msSince(start));
    }
    std::printf("  drawPage, 1000 random pages       median %.3f ms, worst %.3f ms\n", median(draw),
                *std::max_element(draw.begin(), draw.end()));
    std::printf("  drawPage + window shape           median %.3f ms, worst %.3f ms (%lld runs)\n",
                median(drawAndShape), *std::max_element(drawAndShape.begin(), drawAndShape.end()),
                (long long)(rects / 1000));

    // A file name outside code page 936 puts four-byte sequences into the
    // status line, which the canvas then decodes as GB18030: the same pages
    // with a name code page 936 writes and with a Korean one, taken in turn.
    const pagora::Text names[] = {
        state.book.loadPath.substr(0, state.book.loadPath.rfind('/')) + "/西游记.txt",
        state.book.loadPath.substr(0, state.book.loadPath.rfind('/')) + "/한국어.txt"};
    std::vector<double> drawNamed[2];
    std::vector<int32_t> pages;
    // One list of 1000 pages is drawn with each name in turn, so both medians cover the same pages
    // under the same conditions; loadPath stays at the Korean name afterwards.
    for (int i = 0; i < 1000; ++i) pages.push_back(anyPage(random));
    for (int32_t page : pages) {
        for (int n = 0; n < 2; ++n) {
            state.book.loadPath = names[n];
            const auto start = Clock::now();
            pagora::drawPage(state, page);
            drawNamed[n].push_back(msSince(start));
        }
    }
    std::printf("  drawPage, name in code page 936   median %.3f ms\n", median(drawNamed[0]));
    std::printf("  drawPage, Korean name (GB18030)   median %.3f ms\n", median(drawNamed[1]));
    // The conversion alone, over the same pages' texts: best of 5 rounds each.
    std::vector<pagora::Text> texts;
    // The lines of those same pages are gathered once, so the conversions below are timed without
    // drawing.
    for (int32_t page : pages)
        for (const pagora::Text& line : pagora::pageLines(state.book, page)) texts.push_back(line);
    size_t units = 0;
    double plainMs = 1e9, checkedMs = 1e9;
    // Each round converts every line with cp936ToUtf16 and then with textToUtf16, keeping the best
    // of 5 for each. The summed lengths are printed modulo 10 so the conversions are used.
    for (int round = 0; round < 5; ++round) {
        auto start = Clock::now();
        for (const auto& text : texts) units += pagora::cp936ToUtf16(text).size();
        plainMs = std::min(plainMs, msSince(start));
        start = Clock::now();
        for (const auto& text : texts) units += pagora::textToUtf16(text).size();
        checkedMs = std::min(checkedMs, msSince(start));
    }
    std::printf("  the lines of 1000 pages: cp936ToUtf16 %.3f ms, textToUtf16 %.3f ms (%zu)\n",
                plainMs, checkedMs, units % 10);
    return 0;
}
