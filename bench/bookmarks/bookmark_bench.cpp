// The bookmark history of a reader of many years: 10,000 entries in
// Bookmark.lst. Measures, on the headless toolkit, what the history adds to
// start-up and what opening and scrolling the panel cost, each beside a
// baseline taken in the same run (start-up and the panel with a history of
// one entry). Usage: bookmark_bench [entries]. Targets: start-up adds at most
// 50 ms, the panel opens in at most 100 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/reader_app.h"
#include "app/startup.h"
#include "fake/fake_toolkit.h"
#include "panel/bookmark_commands.h"
#include "panel/side_panel.h"

namespace pagora::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 7;  // the best of these counts: the machines are noisy

// Bookmark.lst with `entries` books, CR LF after every line (as the reader
// writes it); `finalLineEnd` false leaves the last one off, so start-up
// writes the file back once.
std::string historyFile(int entries, bool finalLineEnd = true) {
    std::string bytes;
    for (int i = 0; i < entries; ++i) {
        const std::string name = "第" + std::to_string(i) + "部 长夜";
        bytes += name + "|:|/home/reader/小说/" + name + ".txt\r\n...";
        bytes += std::to_string(i % 100) + "." + std::to_string(i % 7) + "%|:|A " +
                 std::to_string(i % 12 + 1) + "-" + std::to_string(i % 28 + 1) +
                 " 21:4:" + std::to_string(i % 60) + "\r\n";
    }
    if (!finalLineEnd && !bytes.empty()) bytes.resize(bytes.size() - 2);
    return bytes;
}

// The best time in milliseconds of `measured`, each round on a fresh reader
// whose run directory holds Pagora.ini and `bookmarks`; `before` runs first,
// untimed.
double bestMs(const std::string& bookmarks, const std::function<void(ReaderState&)>& before,
              const std::function<void(ReaderState&)>& measured) {
    double best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        fake::FakeToolkit tk;
        tk.writeFile("Pagora.ini", "[字体]\r\n");
        tk.writeFile("Bookmark.lst", bookmarks);
        ReaderState state(tk.toolkit());
        before(state);
        const auto start = Clock::now();
        measured(state);
        best =
            std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

void nothing(ReaderState&) {}

}  // namespace
}  // namespace pagora::bench

int main(int argc, char** argv) {
    using namespace pagora;
    using namespace pagora::bench;
    const int entries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const std::string one = historyFile(1);
    const std::string many = historyFile(entries);
    std::printf("Bookmark history of %d entries (%zu bytes), best of %d rounds\n", entries,
                many.size(), kRounds);

    const auto start = [](ReaderState& state) { onMainWindowCreated(state); };
    const double startOne = bestMs(one, nothing, start);
    const double startMany = bestMs(many, nothing, start);
    const double startRewrite = bestMs(historyFile(entries, false), nothing, start);
    const double added = startMany - startOne;
    std::printf("  start-up, 1 entry (baseline)          %8.2f ms\n", startOne);
    std::printf("  start-up, %d entries                %8.2f ms  adds %.2f ms (target 50)\n",
                entries, startMany, added);
    std::printf("  start-up, the file written back once  %8.2f ms\n", startRewrite);

    const double showOne = bestMs(one, start, showBookmarkHistory);
    const double showMany = bestMs(many, start, showBookmarkHistory);
    std::printf("  history shown, 1 entry (baseline)      %8.2f ms\n", showOne);
    std::printf("  history shown, %d entries            %8.2f ms  (target 100)\n", entries,
                showMany);

    // Scrolling to the end of the list: the drawing walks from the first entry.
    const auto scrollToEnd = [](ReaderState& state) {
        state.toolkit.window.panelBar().setPosition(2 * 10000000);
        onPanelScroll(*state.panel.list);
    };
    const auto opened = [](ReaderState& state) {
        onMainWindowCreated(state);
        showBookmarkHistory(state);
        state.panel.list->updateScrollRange();
    };
    const double scrollOne = bestMs(one, opened, scrollToEnd);
    const double scrollMany = bestMs(many, opened, scrollToEnd);
    std::printf("  scroll to the end, 1 entry (baseline)  %8.2f ms\n", scrollOne);
    std::printf("  scroll to the end, %d entries        %8.2f ms\n", entries, scrollMany);

    const bool met = added <= 50 && showMany <= 100;
    std::printf("%s\n", met ? "All bookmark targets met." : "Some bookmark target was MISSED.");
    return met ? 0 : 1;
}
