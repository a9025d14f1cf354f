#include "book/chapter_index.h"

#include <algorithm>

#include "book/chapter_pattern.h"
#include "book/chapter_search.h"
#include "book/chapter_text.h"
#include "book/freed_memory.h"

namespace pagora {

const std::string_view noChaptersText = "未搜索到小说章节...";

std::vector<Text> findChapterTitles(std::string_view text, const std::atomic<bool>* stop) {
    const boost::regex pattern = compileChapterPattern();
    std::vector<Text> titles;
    for (const ChapterMatch& match : searchChapters(text, pattern, stop))
        if (match.length > 0) titles.emplace_back(text.substr(match.offset, match.length));
    if (titles.empty()) titles.emplace_back(noChaptersText);
    return titles;
}

std::vector<Text> findChapterTitlesInFile(ReadableFile& file, TextEncoding encoding,
                                          const std::atomic<bool>* stop, size_t pieceBytes) {
    // Whether a match begins at a place is decided by the bytes after it up
    // to its separator (at most 30: 第, 6 characters of up to 4 bytes, the
    // heading word, the separator) and by whether the place is a character
    // start (the 3 bytes after it); the rest of the match runs to the next
    // line feed.
    constexpr size_t kDecidingBytes = 64;
    const boost::regex pattern = compileChapterPattern();
    ChapterTextReader reader(file, encoding, pieceBytes);
    std::vector<Text> titles;
    // The text from the place a search of the whole text would go on from.
    Text window;
    for (bool atEnd = false; !atEnd;) {
        atEnd = !reader.next(window);
        if (stop && stop->load(std::memory_order_relaxed)) break;
        // Places before `limit` are decided by what the window holds; a match
        // is whole once its line feed is in the window too.
        const size_t limit =
            atEnd ? window.size() : window.size() - std::min(window.size(), kDecidingBytes);
        size_t next = limit;  // where the next window starts
        size_t searchedTo = 0;
        for (const ChapterMatch& match : searchChapters(window, pattern, stop)) {
            const size_t end = match.offset + match.length;
            if (match.offset >= limit || (!atEnd && end >= window.size())) {
                next = std::min(match.offset, limit);
                break;
            }
            if (match.length > 0) titles.emplace_back(window, match.offset, match.length);
            searchedTo = end;
        }
        // The next window starts on a character, as the text does.
        window.erase(0, std::max(CharacterStarts(window).startAtOrBefore(next), searchedTo));
    }
    if (titles.empty()) titles.emplace_back(noChaptersText);
    return titles;
}

std::vector<Text> findChapterTitlesByChoice(ReadableFile& file, TextEncoding encoding,
                                            const ChapterRuleChoice& choice,
                                            const std::atomic<bool>* stop) {
    const bool valid = !choice.rule || *choice.rule < choice.rules.size();
    if (!valid || (choice.rule && isDefaultRule(choice.rules[*choice.rule])))
        return findChapterTitlesInFile(file, encoding, stop);
    std::vector<FoundHeading> headings;
    if (choice.rule) {
        ChapterRule rule = choice.rules[*choice.rule];
        rule.on = true;
        size_t textSize = 0;
        headings = listedOnce(
            std::move(findHeadingsInFile(file, encoding, {rule}, textSize, stop).front()),
            textSize);
    } else {
        headings = chooseChapterRuleInFile(file, encoding, choice.rules, stop).headings;
    }
    std::vector<Text> titles;
    for (FoundHeading& heading : headings)
        if (!heading.text.empty()) titles.push_back(std::move(heading.text));
    if (titles.empty()) titles.emplace_back(noChaptersText);
    return titles;
}

void ChapterIndexer::start(std::unique_ptr<ReadableFile> file, TextEncoding encoding,
                           ChapterRuleChoice choice, Done done) {
    job_.start([encoding, done = std::move(done), choice = std::move(choice),
                file =
                    std::shared_ptr<ReadableFile>(std::move(file))](const LatestJob::Handle& job) {
        std::vector<Text> titles = findChapterTitlesByChoice(*file, encoding, choice, job.stop());
        returnFreedMemory();  // the window and the converter's room
        if (!job.stopped())
            job.handIn([done, titles = std::move(titles)]() mutable { done(std::move(titles)); });
    });
}

}  // namespace pagora
