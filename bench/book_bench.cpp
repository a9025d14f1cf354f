/*
 * Measures one book load and page drawing on a headless fake toolkit against an iconv pass over
 * the same file. benchBookLoad keeps one fake toolkit and one reader state across three rounds.
 * Each round times the iconv pass, then timeOneLoad frees the previous book, resets the memory
 * peak and times readBook while the fake's hook records every event run. The fastest load supplies
 * the time, while the longest gap and the highest peak come from the worst rounds. timeDrawing
 * then draws random pages of the book the last round left loaded, and all four figures are checked
 * against fixed targets.
 */
#include "book_bench.h"

#include <iconv.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "baseline.h"
#include "fake/fake_toolkit.h"
#include "toolkit/file_names.h"
#include "view/page_renderer.h"
#include "view/read_book.h"

namespace pagora::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 3;  // the best of these counts: the machines are noisy
// Pages drawn by timeDrawing; once the 1,000 times are sorted, the median is the 501st.
constexpr int kPages = 1000;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The iconv pass, timed.
double iconvPassMs(const std::string& bytes, const char* from, const char* to, size_t& sink) {
    const auto start = Clock::now();
    sink += iconvPass(bytes, from, to);
    return msBetween(start, Clock::now());
}

// Resident memory of this process from /proc/self/status, in bytes.
int64_t statusKb(const char* field) {
    // Returns the number after the first line that starts with `field`, as the file writes it
    // (kilobytes for these fields). stoll skips the spaces and stops at " kB", so "VmRSS:   2048
    // kB" gives 2048. With no such line the result is -1.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::strlen(field)));
    return -1;
}
int64_t residentBytes() {
    return statusKb("VmRSS:") * 1024;
}
int64_t peakResidentBytes() {
    return statusKb("VmHWM:") * 1024;
}
// Starts a new peak at the current resident size (Linux 4.0 and later).
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct LoadFigures {
    double ms = 0;
    double longestGapMs = 0;
    int eventRuns = 0;
    int64_t peakBytes = 0;
    int64_t residentBefore = 0;
};

// One readBook with the gaps between event runs and the peak memory.
// The previous round's book is freed first, as readBook frees the book it
// replaces before it first lets events run: that time counts into the first
// stretch without events.
LoadFigures timeOneLoad(fake::FakeToolkit& fake, ReaderState& state, const std::string& path) {
    const auto freeing = Clock::now();
    resetBookModel(state);
    const double freeingMs = msBetween(freeing, Clock::now());
    // Hands freed heap back to the system, so the resident size before the load, and the peak
    // reset from it, do not include the old book's pages.
    malloc_trim(0);
    LoadFigures figures;
    figures.residentBefore = residentBytes();
    resetPeak();
    std::vector<Clock::time_point> marks;
    // Reserved up front so push_back inside the event hook rarely reallocates during the timed
    // load.
    marks.reserve(100000);
    fake.events.onProcess = [&] { marks.push_back(Clock::now()); };
    state.book.loadPath = systemPathToText(path);
    const auto start = Clock::now();
    const bool ok = readBook(state);
    const auto end = Clock::now();
    // Cleared before `marks` goes out of scope, since the hook holds a reference to it.
    fake.events.onProcess = nullptr;
    figures.ms = msBetween(start, end);
    figures.peakBytes = peakResidentBytes();
    figures.eventRuns = int(marks.size());
    // The first gap starts as far before `start` as the freeing took. With 30 ms of freeing and a
    // first event run 80 ms into readBook, that gap is 110 ms.
    Clock::time_point previous = start - std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double, std::milli>(freeingMs));
    if (std::getenv("PAGORA_BENCH_GAPS")) {
        for (const auto& mark : marks) std::printf(" %.1f", msBetween(start, mark));
        std::printf(" | end %.1f\n", msBetween(start, end));
    }
    for (const auto& mark : marks) {
        figures.longestGapMs = std::max(figures.longestGapMs, msBetween(previous, mark));
        previous = mark;
    }
    // The stretch from the last event run to the end of readBook counts as a gap too.
    figures.longestGapMs = std::max(figures.longestGapMs, msBetween(previous, end));
    if (!ok) figures.ms = -1;
    return figures;
}

struct DrawFigures {
    double medianMs = 0, worstMs = 0;
};

DrawFigures timeDrawing(ReaderState& state) {
    // A fixed seed draws the same page sequence on every run; max(1, ...) keeps the range valid
    // when the book has no pages.
    std::mt19937 random(42);
    std::uniform_int_distribution<int32_t> page(1, std::max(1, state.book.pageCount));
    std::vector<double> ms;
    ms.reserve(kPages);
    for (int i = 0; i < kPages; ++i) {
        const int32_t n = page(random);
        const auto start = Clock::now();
        drawPage(state, n);
        ms.push_back(msBetween(start, Clock::now()));
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

const char* verdict(bool met) {
    return met ? "ok" : "MISSED";
}

}  // namespace

bool benchBookLoad(const std::string& label, const std::string& path, const char* iconvFrom,
                   const char* iconvTo, double ratioTarget) {
    fake::FakeToolkit fake;
    ReaderState state(fake.toolkit());
    state.frame.width = 400;
    state.book.linesPerPage = 20;
    state.look.font.sizePt = 10;

    double iconvBest = 1e300;
    LoadFigures best;
    best.ms = 1e300;
    double worstGap = 0;
    int64_t worstPeak = 0, fileBytes = 0;
    size_t sink = 0;
    for (int round = 0; round < kRounds; ++round) {
        {
            const std::string bytes = readWhole(path);
            fileBytes = int64_t(bytes.size());
            iconvBest = std::min(iconvBest, iconvPassMs(bytes, iconvFrom, iconvTo, sink));
        }
        const LoadFigures load = timeOneLoad(fake, state, path);
        if (load.ms < 0) {
            std::printf("%s: readBook failed on %s\n", label.c_str(), path.c_str());
            return false;
        }
        // Only the fastest round's figures are kept whole, and the eventRuns and residentBefore
        // printed later come from it. The gap and the peak are the worst over all rounds.
        if (load.ms < best.ms) best = load;
        worstGap = std::max(worstGap, load.longestGapMs);
        worstPeak = std::max(worstPeak, load.peakBytes);
    }
    const DrawFigures draw = timeDrawing(state);

    const double mb = double(fileBytes) / 1e6;
    const double ratio = best.ms / iconvBest;
    // Peak resident bytes per file byte: a 150 MB peak for a 100 MB file is 1.5, just within the
    // target.
    const double memoryRatio = double(worstPeak) / double(fileBytes);
    const bool ratioOk = ratio <= ratioTarget, memoryOk = memoryRatio <= 1.5,
               gapOk = worstGap <= 100, drawOk = draw.medianMs <= 1.0;
    std::printf(
        "book load, %s, %.1f MB: %zu boxes, %d lines, %d pages, UTF-8 %s (best of %d; sink %zu)\n",
        label.c_str(), mb, state.book.model.boxCount(), state.book.model.totalLines(),
        state.book.pageCount, state.book.model.isUtf8() ? "yes" : "no", kRounds, sink % 10);
    std::printf("  iconv %s -> %s (baseline)   %8.1f ms\n", iconvFrom, iconvTo, iconvBest);
    std::printf(
        "  readBook, first byte to pageCount %6.1f ms  = %.2f x iconv   (target <= %.1f) %s\n",
        best.ms, ratio, ratioTarget, verdict(ratioOk));
    std::printf(
        "  peak resident memory         %8.1f MB  = %.2f x file     (target <= 1.5) %s"
        "  [%.1f MB before the load]\n",
        double(worstPeak) / 1e6, memoryRatio, verdict(memoryOk), double(best.residentBefore) / 1e6);
    std::printf("  longest time without events  %8.1f ms  (%d event runs)  (target <= 100) %s\n",
                worstGap, best.eventRuns, verdict(gapOk));
    std::printf(
        "  drawPage over %d random pages: median %.4f ms, worst %.4f ms (target median <= 1) %s\n",
        kPages, draw.medianMs, draw.worstMs, verdict(drawOk));
    std::fflush(stdout);
    return ratioOk && memoryOk && gapOk && drawOk;
}

}  // namespace pagora::bench
