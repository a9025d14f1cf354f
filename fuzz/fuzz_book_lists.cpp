// BookChoices.lst and FindHistory.lst, whatever they hold, against plain
// references: what is read of a list keeps the bounds (a simple split of the
// bytes is the reference, and the file read piece by piece gives the same);
// storing a choice makes it the one read back, leaves every other choice and
// every line that does not parse as it was; putting a search first keeps the
// others in their order, without repeats, ten at most.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "bookmarks/book_choices.h"
#include "bookmarks/find_history.h"
#include "fake/fake_toolkit.h"
#include "fuzz_check.h"
#include "toolkit/list_file.h"

namespace {

using namespace pagora;
using Lines = std::vector<Text>;

// The bounded lines of `bytes`, the plain way: cut at the byte bound (a line
// cut there is dropped), split at LF, one CR before it dropped, empty and long
// lines skipped, the first `mostLines` kept.
Lines referenceLines(std::string_view bytes, const ListBounds& bounds) {
    const bool cut = bytes.size() > bounds.mostBytes;
    if (cut) bytes = bytes.substr(0, bounds.mostBytes);
    std::vector<std::string_view> pieces;
    for (size_t start = 0;;) {
        const size_t end = bytes.find('\n', start);
        pieces.push_back(bytes.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (cut) pieces.pop_back();
    Lines lines;
    for (std::string_view piece : pieces) {
        if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        if (piece.empty() || piece.size() > bounds.mostLineBytes) continue;
        if (lines.size() == bounds.mostLines) break;
        lines.emplace_back(piece);
    }
    return lines;
}

// The choices the lines hold: the first line for a book and key counts.
std::map<std::pair<Text, Text>, Text> referenceChoices(const Lines& lines) {
    std::map<std::pair<Text, Text>, Text> choices;
    BookChoice choice;
    for (const Text& line : lines)
        if (parseBookChoiceLine(line, choice))
            choices.emplace(std::pair{choice.book, choice.key}, choice.value);
    return choices;
}

Lines unparsed(const Lines& lines) {
    Lines out;
    BookChoice choice;
    for (const Text& line : lines)
        if (!parseBookChoiceLine(line, choice)) out.push_back(line);
    return out;
}

void checkChoices(fake::FakeToolkit& kit, const std::string& file, const BookChoice& choice) {
    const Lines before = bookChoiceLinesOf(file);
    FUZZ_CHECK(before == referenceLines(file, kUnboundedList));
    const auto change = bookChoicesWith(file, choice);
    const std::string after = change.value_or(file);
    auto expected = referenceChoices(before);
    expected.erase({choice.book, choice.key});
    if (!choice.value.empty()) expected[{choice.book, choice.key}] = choice.value;
    FUZZ_CHECK(referenceChoices(bookChoiceLinesOf(after)) == expected);
    FUZZ_CHECK(unparsed(bookChoiceLinesOf(after)) == unparsed(before));

    // The same through the file, under its lock.
    kit.writeFile("BookChoices.lst", file);
    const Text path = kit.path("BookChoices.lst");
    FUZZ_CHECK(storeBookChoice(kit.files, path, choice.book, choice.key, choice.value));
    FUZZ_CHECK(kit.readFile("BookChoices.lst") == after);
    FUZZ_CHECK(readBookChoice(kit.files, path, choice.book, choice.key) == choice.value);
}

void checkHistory(fake::FakeToolkit& kit, const std::string& file, const Lines& keys) {
    kit.writeFile("FindHistory.lst", file);
    Lines history = referenceLines(file, kFindHistoryBounds);
    Lines unique;
    for (const Text& line : history)
        if (std::find(unique.begin(), unique.end(), line) == unique.end()) unique.push_back(line);
    FUZZ_CHECK(readFindHistory(kit.files) == unique);
    history = unique;
    for (const Text& key : keys) {
        std::erase(history, key);
        history.insert(history.begin(), key);
        if (history.size() > kFindHistoryLength) history.resize(kFindHistoryLength);
        const std::optional<Lines> kept = keepFindHistory(kit.files, key);
        FUZZ_CHECK(kept && *kept == history);
        FUZZ_CHECK(readFindHistory(kit.files) == history);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const uint8_t how = input.byte();
    // Small bounds, so that short inputs reach them.
    const ListBounds bounds{size_t(input.byte() % 16), size_t(input.byte() % 8),
                            size_t(input.byte() % 64)};
    BookChoice choice;
    choice.key = Text(input.until('\x01'));
    choice.value = Text(input.until('\x01'));
    choice.book = Text(input.until('\x01'));
    if (choice.key.empty()) choice.key = "encoding";
    if (choice.book.empty()) choice.book = "/book.txt";
    Lines keys;
    for (int i = 0; i < (how & 7); ++i) {
        Text key(input.until('\x01'));
        std::erase_if(key, [](char c) { return c == '\r' || c == '\n'; });
        if (!key.empty() && key.size() <= kFindHistoryBounds.mostLineBytes) keys.push_back(key);
    }
    const std::string file(input.rest());

    bool skipped = false;
    FUZZ_CHECK(listLinesOf(file, bounds, &skipped) == referenceLines(file, bounds));
    if (!skipped) FUZZ_CHECK(listLinesOf(file, kUnboundedList) == referenceLines(file, bounds));

    auto kit = std::make_unique<fake::FakeToolkit>();  // a fresh folder per input
    kit->writeFile("list", file);
    FUZZ_CHECK(readListFile(kit->files, kit->path("list"), bounds) == referenceLines(file, bounds));
    checkChoices(*kit, file, choice);
    checkHistory(*kit, file, keys);
    return 0;
}
