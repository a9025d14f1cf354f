/*
 * Times, for one code page 936 book and one UTF-8 book, the chapter index against an iconv pass
 * over the same bytes. Each of three rounds times five things and keeps the best of each: the
 * iconv pass, the index built straight from the file, reading and converting the file alone,
 * searching the text that read produced, and the automatic choice over the built-in rules.
 * Afterwards each built-in rule and a plain regex_search loop run once on the last text read. The
 * loop's matches are then compared with the fast search's.
 */
#include "chapter_bench.h"

#include <iconv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "baseline.h"
#include "book/chapter_index.h"
#include "book/chapter_pattern.h"
#include "book/chapter_rules.h"
#include "book/chapter_search.h"
#include "book/chapter_text.h"
#include "toolkit/file_names.h"
#include "toolkit/posix/posix_files.h"

namespace pagora::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 3;  // the best of these counts: the machines are noisy

double secondsOf(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void benchBook(const char* label, const std::string& path, bool utf8) {
    const std::string bytes = readWhole(path);
    // An unreadable or empty file gets one message and no figures.
    if (bytes.empty()) {
        std::printf("chapter index, %s: cannot read %s\n", label, path.c_str());
        return;
    }
    PosixFiles files;
    const Text textPath = systemPathToText(path);
    double iconvBest = 1e9, indexBest = 1e9, readBest = 1e9, searchBest = 1e9, autoBest = 1e9;
    AutoHeadings choice;
    size_t sink = 0;
    std::vector<Text> titles;
    Text text;
    for (int round = 0; round < kRounds; ++round) {
        iconvBest = std::min(iconvBest, secondsOf([&] {
                                 // The UTF-8 book is converted to CP936 and the code page 936 book
                                 // to UTF-8; only the time and the output count are used.
                                 sink += utf8 ? iconvPass(bytes, "UTF-8", "CP936")
                                              : iconvPass(bytes, "CP936", "UTF-8");
                             }));
        // The index as buildChapterIndex's worker builds it.
        indexBest = std::min(indexBest, secondsOf([&] {
                                 // Opening the file is inside the timed work, as in the other
                                 // file-based measurements.
                                 auto file = files.openForReading(textPath);
                                 titles = findChapterTitlesInFile(
                                     *file, utf8 ? TextEncoding::Utf8 : TextEncoding::Gbk);
                             }));
        readBest = std::min(readBest, secondsOf([&] {
                                auto file = files.openForReading(textPath);
                                text = readChapterSearchText(
                                    *file, utf8 ? TextEncoding::Utf8 : TextEncoding::Gbk);
                            }));
        // Searches the text produced by this round's read, so the read must come first.
        searchBest =
            std::min(searchBest, secondsOf([&] { sink += findChapterTitles(text).size(); }));
        // 自动 as the index runs it: the book read once, every built-in rule tried.
        autoBest = std::min(autoBest, secondsOf([&] {
                                auto file = files.openForReading(textPath);
                                choice = chooseChapterRuleInFile(
                                    *file, utf8 ? TextEncoding::Utf8 : TextEncoding::Gbk,
                                    builtInChapterRules());
                            }));
    }
    // The pattern is compiled outside the timing. The plain loop is timed once, not best of three,
    // and the fast search it is checked against runs untimed.
    const boost::regex pattern = compileChapterPattern();
    std::vector<ChapterMatch> plain;
    const double plainSeconds = secondsOf([&] { plain = searchChaptersPlain(text, pattern); });
    const bool same = plain == searchChapters(text, pattern);

    const double mb = double(bytes.size()) / 1e6;
    std::printf("chapter index, %s book, %.1f MB, %zu entries (best of %d; sink %zu)\n", label, mb,
                titles.size(), kRounds, sink % 10);
    std::printf("  iconv pass (baseline)      %8.1f ms\n", iconvBest * 1e3);
    // The index meets its target only when it is no slower than the iconv pass.
    std::printf("  chapter index              %8.1f ms  = %.2f x iconv   (target <= 1.0) %s\n",
                indexBest * 1e3, indexBest / iconvBest, indexBest <= iconvBest ? "met" : "MISSED");
    std::printf("    of which read%s     %8.1f ms\n", utf8 ? " + convert" : "          ",
                readBest * 1e3);
    std::printf("    of which search          %8.1f ms\n", searchBest * 1e3);
    // The automatic choice may take up to twice the index time.
    std::printf(
        "  auto over the built-in rules %6.1f ms  = %.2f x chapter index (target <= 2.0) %s; "
        "chose %zu with %zu entries\n",
        autoBest * 1e3, autoBest / indexBest, autoBest <= 2 * indexBest ? "met" : "MISSED",
        choice.rule, choice.headings.size());
    for (const ChapterRule& rule : builtInChapterRules()) {
        RuleRun run;
        // Each rule is timed once on the last text read, and its match count and error text are
        // printed.
        const double seconds = secondsOf([&] { run = runChapterRule(text, rule); });
        std::printf("    rule %-12s %8.1f ms, %zu matches %s\n", rule.name.c_str(), seconds * 1e3,
                    run.matches.size(), run.error.c_str());
    }
    std::printf("  plain regex_search loop    %8.1f ms  = %.2f x iconv; same matches: %s (%zu)\n",
                plainSeconds * 1e3, plainSeconds / iconvBest, same ? "yes" : "NO", plain.size());
}

}  // namespace

void benchChapterIndex(const std::string& gbkPath, const std::string& utf8Path) {
    benchBook("code page 936", gbkPath, false);
    benchBook("UTF-8", utf8Path, true);
}

}  // namespace pagora::bench
