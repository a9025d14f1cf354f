/*
 * Writes a copy of the book with a known name inserted, loads it into a ReaderState backed by the
 * fake toolkit, and in each of kRounds rounds times three things in a row. They are the chapter
 * title scan of the file, the find started by startFind (driven by pumping the fake event loop
 * until state.find.running clears), and findInBook alone on this thread. Only the best time of
 * each is kept. The full-list time is judged against the chapter scan and the first-hit time
 * against 100 ms.
 */
#include "find_bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/panel_host.h"
#include "baseline.h"
#include "book/chapter_index.h"
#include "book/text_search.h"
#include "fake/fake_toolkit.h"
#include "panel/panel_list.h"
#include "toolkit/codepage.h"
#include "toolkit/file_names.h"
#include "toolkit/posix/posix_files.h"
#include "view/find_text.h"
#include "view/read_book.h"

namespace pagora::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 7;  // the best of these counts: the machines are noisy
constexpr int kPlaces = 100;
constexpr char kName[] = "墨渊寻踪";

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The book with kName at the start of kPlaces lines spread evenly through it.
std::string withName(std::string bytes) {
    std::string out;
    // Room for every insertion; sizeof counts the terminator, so each name gets one byte to spare.
    out.reserve(bytes.size() + kPlaces * sizeof(kName));
    size_t from = 0;
    for (int i = 1; i <= kPlaces; ++i) {
        // Each step searches from i/(kPlaces+1) of the book to the next newline, so the names land
        // just after the line ends nearest evenly spaced offsets: for a 1,010-byte book the steps
        // start at bytes 10, 20, … 1,000. A step with no newline after it ends the loop, leaving
        // fewer names.
        const size_t lineEnd = bytes.find('\n', bytes.size() / (kPlaces + 1) * size_t(i));
        if (lineEnd == std::string::npos) break;
        out.append(bytes, from, lineEnd + 1 - from);
        out += kName;
        from = lineEnd + 1;
    }
    // Everything after the last used line end is copied unchanged.
    out.append(bytes, from);
    return out;
}

}  // namespace

bool benchFind(const std::string& gbkPath) {
    const std::string bytes = readWhole(gbkPath);
    if (bytes.empty()) {
        std::printf("find, cannot read %s\n", gbkPath.c_str());
        return false;
    }
    // The copy is written beside the source book and removed once the rounds are done; the inner
    // block frees its bytes before the load.
    const std::filesystem::path path = std::filesystem::path(gbkPath).parent_path() / "find.txt";
    {
        const std::string book = withName(bytes);
        std::ofstream(path, std::ios::binary).write(book.data(), std::streamsize(book.size()));
    }
    const Text textPath = systemPathToText(path.string());

    fake::FakeToolkit fake;
    ReaderState state(fake.toolkit());
    // A 400-pixel frame, 20 lines a page and a 10 pt face fix the layout readBook pages the book
    // with.
    state.frame.width = 400;
    state.book.linesPerPage = 20;
    state.look.font.sizePt = 10;
    initSidePanel(state);
    state.book.loadPath = textPath;
    if (!readBook(state)) {
        std::printf("find, cannot load %s\n", path.c_str());
        return false;
    }
    // Each round times the three one after the other, so that a busy moment
    // of the machine weighs on all of them alike.
    PosixFiles files;
    // Best values start at 1e9 so the first round always replaces them; hits keeps only the last
    // round's count.
    double indexBest = 1e9, firstBest = 1e9, fullBest = 1e9, searchBest = 1e9;
    size_t hits = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto start = Clock::now();
        auto file = files.openForReading(textPath);
        // The chapter scan reads the file itself through PosixFiles, not the loaded model; finding
        // no titles is only reported.
        const size_t titles = findChapterTitlesInFile(*file, TextEncoding::Gbk).size();
        indexBest = std::min(indexBest, msBetween(start, Clock::now()));
        if (titles == 0) std::printf("(no titles)\n");

        start = Clock::now();
        Clock::time_point first{}, full{};
        startFind(state, kName);
        // The UI thread's loop: hand-backs run as they arrive.
        while (true) {
            // Processing events runs the hand-backs the find has posted, which is how hits reach
            // state.find and the side panel; the 200 µs sleep keeps the loop from spinning.
            fake.events.processEvents();
            const auto now = Clock::now();
            if (first == Clock::time_point{} && !state.find.hits.empty() && state.panel.list &&
                !state.panel.list->items().empty())
                first = now;
            if (!state.find.running) {
                full = now;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        hits = state.find.hits.size();
        firstBest = std::min(firstBest, msBetween(start, first));
        fullBest = std::min(fullBest, msBetween(start, full));

        // The search alone, on this thread, without the chapters.
        start = Clock::now();
        size_t n = 0;
        // ++n > 0 is true for each hit, so the callback never stops the search and it runs through
        // the whole book.
        findInBook(state.book.model, kName, {}, [&](FindHit) { return ++n > 0; });
        searchBest = std::min(searchBest, msBetween(start, Clock::now()));
    }
    std::filesystem::remove(path);

    const bool fullMet = fullBest <= indexBest;
    const bool firstMet = firstBest <= 100;
    // The name is converted with cp936ToUtf8 for the printout, as for the code page 936 book it
    // was written into.
    std::printf("find, code page 936 book, %.1f MB, \"%s\" at %d places: %zu hits (best of %d)\n",
                double(bytes.size()) / 1e6, cp936ToUtf8(kName).c_str(), kPlaces, hits, kRounds);
    std::printf("  chapter index (baseline)   %8.1f ms\n", indexBest);
    std::printf(
        "  find, full list            %8.1f ms  = %.2f x chapter index (target <= 1.0) %s\n",
        fullBest, fullBest / indexBest, fullMet ? "met" : "MISSED");
    std::printf("    of which the search alone %8.1f ms\n", searchBest);
    std::printf("  find, first hit listed     %8.1f ms  (target <= 100 ms) %s\n", firstBest,
                firstMet ? "met" : "MISSED");
    return fullMet && firstMet;
}

}  // namespace pagora::bench
