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
                                          const std::atomic<bool>* stop, size_t pieceBytes,
                                          std::vector<size_t>* offsets) {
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
    size_t windowStart = 0;  // its place in the whole text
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
            if (match.length > 0) {
                titles.emplace_back(window, match.offset, match.length);
                if (offsets) offsets->push_back(windowStart + match.offset);
            }
            searchedTo = end;
        }
        // The next window starts on a character, as the text does.
        const size_t done = std::max(CharacterStarts(window).startAtOrBefore(next), searchedTo);
        window.erase(0, done);
        windowStart += done;
    }
    if (titles.empty()) titles.emplace_back(noChaptersText);
    return titles;
}

namespace {

ChapterIndex defaultIndex(ReadableFile& file, TextEncoding encoding,
                          const std::atomic<bool>* stop) {
    ChapterIndex index;
    index.titles = findChapterTitlesInFile(file, encoding, stop, size_t(256) << 10, &index.offsets);
    return index;
}

ChapterIndex indexOf(std::vector<FoundHeading> headings) {
    ChapterIndex index;
    for (FoundHeading& heading : headings) {
        if (heading.text.empty()) continue;
        index.titles.push_back(std::move(heading.text));
        index.offsets.push_back(heading.offset);
    }
    if (index.titles.empty()) index.titles.emplace_back(noChaptersText);
    return index;
}

}  // namespace

ChapterIndex indexChaptersByChoice(ReadableFile& file, TextEncoding encoding,
                                   const ChapterRuleChoice& choice, const std::atomic<bool>* stop) {
    const bool valid = !choice.rule || *choice.rule < choice.rules.size();
    if (!valid || (choice.rule && isDefaultRule(choice.rules[*choice.rule])))
        return defaultIndex(file, encoding, stop);
    if (!choice.rule) {
        AutoHeadings picked = chooseChapterRuleInFile(file, encoding, choice.rules, stop);
        ChapterIndex index = indexOf(std::move(picked.headings));
        if (picked.rule < choice.rules.size()) index.autoRule = choice.rules[picked.rule].name;
        return index;
    }
    ChapterRule rule = choice.rules[*choice.rule];
    rule.on = true;
    size_t textSize = 0;
    std::vector<Text> errors;
    std::vector<FoundHeading> found = std::move(
        findHeadingsInFile(file, encoding, {rule}, textSize, stop, size_t(256) << 10, &errors)
            .front());
    if (errors.front().empty()) return indexOf(listedOnce(std::move(found), textSize));
    ChapterIndex index = defaultIndex(file, encoding, stop);
    index.note = "章节规则“" + rule.name + "”：" + errors.front() + "。已改用" +
                 Text(kDefaultRuleName) + "规则。";
    return index;
}

void ChapterIndexer::start(std::unique_ptr<ReadableFile> file, TextEncoding encoding,
                           ChapterRuleChoice choice, Done done) {
    job_.start(
        [encoding, done = std::move(done), choice = std::move(choice),
         file = std::shared_ptr<ReadableFile>(std::move(file))](const LatestJob::Handle& job) {
            ChapterIndex index = indexChaptersByChoice(*file, encoding, choice, job.stop());
            // The headings come in book order; a second reading places them.
            if (index.offsets.size() == index.titles.size())
                index.places = textPlacesOf(*file, encoding, index.offsets, job.stop());
            returnFreedMemory();  // the window and the converter's room
            if (!job.stopped())
                job.handIn([done, index = std::move(index)]() mutable { done(std::move(index)); });
        });
}

}  // namespace pagora
