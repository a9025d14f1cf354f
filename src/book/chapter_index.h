#pragma once
// The chapter index: the headings of a book, found with the chapter
// expression on a worker thread and handed back on the UI thread.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "book/chapter_rules.h"
#include "book/latest_job.h"
#include "book/text_encoding.h"
#include "book/text_places.h"
#include "toolkit/services.h"
#include "toolkit/text.h"

namespace pagora {

// The one entry of a chapter list when a book has no heading.
extern const std::string_view noChaptersText;  // "未搜索到小说章节..."

// The headings of `text` (code page 936 bytes): the bytes of every match of
// the chapter expression, in book order, without empty ones; [noChaptersText]
// when there is none. Synchronous; any thread. When `stop` becomes true the
// search ends early and the result is incomplete.
std::vector<Text> findChapterTitles(std::string_view text, const std::atomic<bool>* stop = nullptr);

// The headings of the book in `file`, read as readChapterSearchText reads it:
// the list findChapterTitles gives for that whole text, found while holding
// only about `pieceBytes` of it at a time (more only while a heading's line
// runs on). Synchronous; any thread. When `stop` becomes true the search ends
// early and the result is incomplete.
// `offsets`, when given, receives where each heading starts in that text
// (none for noChaptersText).
std::vector<Text> findChapterTitlesInFile(ReadableFile& file, TextEncoding encoding,
                                          const std::atomic<bool>* stop = nullptr,
                                          size_t pieceBytes = size_t(256) << 10,
                                          std::vector<size_t>* offsets = nullptr);

// Which rule indexes a book: one of `rules`, or 自动 among those that are on.
struct ChapterRuleChoice {
    std::vector<ChapterRule> rules = builtInChapterRules();
    std::optional<size_t> rule = 0;  // an index in `rules`; none for 自动
};

// A book's chapter list as the index makes it.
struct ChapterIndex {
    std::vector<Text> titles;     // [noChaptersText] when there is none
    std::vector<size_t> offsets;  // where each title starts in the book's text
    // Each title's place in the book's pages (text_places.h); filled by the
    // indexer's worker, none when the search was stopped.
    std::vector<TextPlace> places;
    // Why the list is not the chosen rule's, in the user's words: the rule
    // failed or ran past its time, and the default rule's list is given.
    Text note;
    Text autoRule;  // under 自动, the name of the rule it picked
};

// The headings of the book in `file` found with `choice`: with the default
// rule exactly findChapterTitlesInFile's list; with any other rule, or 自动,
// the headings findHeadingsInFile finds, each listed once (chapter_rules.h).
// A chosen rule that fails gives the default rule's list and says why in
// `note`. Under 自动, a book where no rule finds two headings gets
// pagedChapters. [noChaptersText] when there is none. Synchronous; any
// thread; `stop` as above.
ChapterIndex indexChaptersByChoice(ReadableFile& file, TextEncoding encoding,
                                   const ChapterRuleChoice& choice,
                                   const std::atomic<bool>* stop = nullptr);

// Runs chapter searches on worker threads, one book at a time. UI thread only.
// Destroying it stops the searches and waits for their workers; a result not
// yet handed back is then dropped.
class ChapterIndexer {
  public:
    using Done = std::function<void(ChapterIndex index)>;

    explicit ChapterIndexer(EventLoop& events) : job_(events) {}

    // Searches `file` (read afresh as the loader reads it: 0x00 and 0x1A
    // dropped, converted from `encoding`) and hands the list to `done`, posted to
    // the UI thread through the event loop. Supersedes every earlier start:
    // only the newest list is handed back, and only unless cancel() came after.
    // `choice` picks the rule (chapter_rules.h).
    void start(std::unique_ptr<ReadableFile> file, TextEncoding encoding, ChapterRuleChoice choice,
               Done done);
    // Drops the running search, if any, and stops its worker.
    void cancel() { job_.cancel(); }

  private:
    LatestJob job_;
};

}  // namespace pagora
