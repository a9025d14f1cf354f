/*
 * Lists a book's headings with their lines and pages, reading settings as a start would, then
 * checking, loading and wrapping the file. The chosen rule indexes titles from the file in the
 * book's encoding. HeadingPlaces then walks the loaded boxes once, finding each title after the
 * one before, counting source line ends for the line and taking the wrapped line for the page.
 * Every failure sets only the error, plus the rule names for an unknown rule, and returns no
 * chapters.
 */
#include "app/chapter_listing.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "app/startup.h"
#include "book/book_start.h"
#include "book/chapter_index.h"
#include "book/loader.h"
#include "book/text_encoding.h"
#include "book/text_search.h"
#include "settings/settings_file.h"
#include "toolkit/form_layout.h"
#include "view/chapter_rule_menu.h"
#include "view/read_book.h"

namespace pagora {
namespace {

// Line ends in `text`: LF, CR LF, and a CR alone.
int64_t lineEndsIn(std::string_view text) {
    // A CR LF pair counts once, at its LF; a CR counts when the next byte is not LF or it ends the
    // text. Example: "a\r\nb\rc\n" gives 3.
    int64_t ends = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++ends;
    return ends;
}

// Whether the file's start holds a NUL character in the encoding it is
// judged to be in: a program, a picture, an archive, no book.
bool looksBinary(ReadableFile& file) {
    std::string start(kStartBytes, '\0');
    const int64_t read = file.readAt(0, start.data(), int64_t(start.size()));
    if (read <= 0) return false;
    start.resize(size_t(read));
    const std::optional<EncodingGuess> guess = judgeEncodingStart(start);
    // Outside two-byte units any zero byte counts. In UTF-16 a lone zero byte is ordinary
    // (UTF-16LE "A" is 41 00), so only a pair of zeros at an even step after the mark is a NUL
    // character.
    if (!guess || unitBytes(guess->encoding) != 2) return start.find('\0') != std::string::npos;
    for (size_t i = guess->markBytes; i + 1 < start.size(); i += 2)
        if (start[i] == '\0' && start[i + 1] == '\0') return true;
    return false;
}

// Picks the rule named `name` in `choice` (one that is on, or 自动); false
// when there is none of that name.
bool chooseRuleNamed(ChapterRuleChoice& choice, const Text& name) {
    // Only rules that are on can be picked; with duplicate names the first one wins. A nullopt
    // rule stands for the automatic choice.
    if (name == kAutoChapterRuleValue) {
        choice.rule = std::nullopt;
        return true;
    }
    for (size_t i = 0; i < choice.rules.size(); ++i)
        if (choice.rules[i].on && choice.rules[i].name == name) {
            choice.rule = i;
            return true;
        }
    return false;
}

std::vector<Text> ruleNamesOf(const ChapterRuleChoice& choice) {
    std::vector<Text> names{Text(kAutoChapterRuleValue)};
    for (const ChapterRule& rule : choice.rules)
        if (rule.on) names.push_back(rule.name);
    return names;
}

// Finds each heading in the book's text after the one before it, as the
// headings stand in book order.
class HeadingPlaces {
  public:
    HeadingPlaces(const BookModel& book, int32_t linesPerPage)
        : book_(book), linesPerPage_(linesPerPage) {}

    // Searches on from the saved box and position, so headings must come in book order. A heading
    // found nowhere leaves box_ at boxCount, and every later call then returns nullopt too.
    std::optional<ListedChapter> next(const Text& heading) {
        for (; box_ < book_.boxCount(); ++box_, position_ = 0) {
            const std::string_view text = book_.box(box_).text();
            const size_t found = text.find(heading, position_);
            if (found != std::string_view::npos) {
                linesBefore_ += lineEndsIn(text.substr(position_, found - position_));
                // At least one byte on, so an empty heading cannot match the same place forever.
                position_ = found + std::max<size_t>(1, heading.size());
                // The line counts source line ends, from 1; the page comes from the wrapped
                // display line, boxFirstLine plus the line within the box, made 1-based.
                const int64_t displayLine = int64_t(book_.boxFirstLine(box_)) +
                                            book_.box(box_).lineOfPosition(int64_t(found));
                return ListedChapter{linesBefore_ + 1,
                                     pageOfLine(int32_t(displayLine + 1), linesPerPage_), heading};
            }
            // The rest of a box without the heading. min keeps substr in range when position_
            // stepped one past the end after an empty heading matched there.
            linesBefore_ += lineEndsIn(text.substr(std::min(position_, text.size())));
        }
        return std::nullopt;
    }

  private:
    const BookModel& book_;
    int32_t linesPerPage_;
    size_t box_ = 0;
    size_t position_ = 0;
    int64_t linesBefore_ = 0;  // line ends before box_ and position_
};

}  // namespace

ChapterListing listChapters(ReaderState& state, const Text& book,
                            const std::optional<Text>& ruleName) {
    ChapterListing listing;
    readWindowAndFontSettings(state);
    loadChapterRuleSettings(state);
    ChapterRuleChoice choice = chapterRuleChoiceOf(state, book);
    // The rule name is checked before the file, so an unknown rule is reported even for a missing
    // book.
    if (ruleName && !chooseRuleNamed(choice, *ruleName)) {
        listing.error = "no chapter rule named " + *ruleName;
        listing.ruleNames = ruleNamesOf(choice);
        return listing;
    }

    Files& files = state.toolkit.files;
    if (!files.exists(book)) {
        listing.error = "no such file";
        return listing;
    }
    std::unique_ptr<ReadableFile> file =
        files.isRegularFile(book) ? files.openForReading(book) : nullptr;
    if (!file) {
        listing.error = "cannot be read";
        return listing;
    }
    if (looksBinary(*file)) {
        listing.error = "is not a text file";
        return listing;
    }

    // The page as a start without a window lays it out: the kept size.
    const Point size =
        startWindowSize(state, Point{0, 0}, Point{kFormRect.width, kFormRect.height});
    // A screen of {0,0} lets any kept size stand. The width goes into the state before
    // wrapSettingsOf is handed that state, and the window height serves as the canvas height.
    state.frame.width = size.x;
    settleFontSizeAndLines(state, size.y);
    LoadFailure failure = LoadFailure::None;
    const std::optional<BookModel> model = loadBook(*file, wrapSettingsOf(state, book), &failure);
    if (!model) {
        listing.error = failure == LoadFailure::TooLarge ? "is too large" : "cannot be read";
        return listing;
    }
    if (std::none_of(model->boxes().begin(), model->boxes().end(),
                     [](const auto& box) { return !box->text().empty(); })) {
        listing.error = "holds no text";
        return listing;
    }

    const std::vector<Text> headings =
        indexChaptersByChoice(*file, model->encoding(), choice).titles;
    // At least one line per page for pageOfLine, whatever the settled font gave.
    HeadingPlaces places(*model, std::max<int32_t>(1, state.book.linesPerPage));
    for (const Text& heading : headings) {
        if (heading == noChaptersText) continue;
        if (std::optional<ListedChapter> chapter = places.next(heading))
            listing.chapters.push_back(std::move(*chapter));
    }
    return listing;
}

}  // namespace pagora
