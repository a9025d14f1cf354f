/*
 * Builds and edits the two-line bookmark entries in an in-memory list of lines: a name line for
 * the book, then a data line with progress, kind and time. putBookmarkEntry and keptProgress both
 * take the first line exactly equal to the name line, so they agree on which entry is replaced.
 * removeBookmark instead scans every line and treats the nearest non-data line above a data line
 * as its book.
 */
#include "bookmarks/bookmark_entry.h"

#include <string>

#include "bookmarks/name_line.h"

namespace pagora {

Text bookmarkTimeText(const LocalTime& time) {
    return std::to_string(time.month) + "-" + std::to_string(time.day) + " " +
           std::to_string(time.hour) + ":" + std::to_string(time.minute) + ":" +
           std::to_string(time.second);
}

Text bookmarkDataLine(double progressPercent, bool automatic, const LocalTime& time) {
    return kDataLineStart + realToText(progressPercent) + "%" + kNameLineSeparator +
           (automatic ? kBookmarkKindAutomatic : kBookmarkKindManual) + bookmarkTimeText(time);
}

bool isDataLine(std::string_view line) {
    return line.starts_with(kDataLineStart);
}

double dataLineProgress(std::string_view dataCaption) {
    return leadingReal(dataCaption);
}

void putBookmarkEntry(std::vector<Text>& lines, const Text& nameLine, const Text& dataLine) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != nameLine) continue;
        if (i + 1 < lines.size() && isDataLine(lines[i + 1])) {
            lines[i + 1] = dataLine;
        } else {
            // A name line without its data line (a hand-edited file): the
            // line below belongs to someone else and stays.
            lines.insert(lines.begin() + std::ptrdiff_t(i + 1), dataLine);
        }
        return;
    }
    lines.push_back(nameLine);
    lines.push_back(dataLine);
}

std::optional<double> keptProgress(const std::vector<Text>& lines, const Text& nameLine) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != nameLine) continue;
        if (i + 1 < lines.size() && isDataLine(lines[i + 1]))
            return dataLineProgress(std::string_view(lines[i + 1]).substr(3));
        return std::nullopt;
    }
    return std::nullopt;
}

bool removeBookmark(std::vector<Text>& lines, const std::optional<Text>& nameLine,
                    const Text& dataLine) {
    std::optional<size_t> book;  // the nearest name line above
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!isDataLine(lines[i])) {
            book = i;
            continue;
        }
        // A data line above every name line matches only when nameLine is empty, and one under a
        // name line matches only when nameLine is given.
        if (lines[i] != dataLine || nameLine.has_value() != book.has_value()) continue;
        if (book && lines[*book] != *nameLine) continue;
        // The name line goes only when this data line sits right under it and no data line follows
        // it; a name at 0 with data at 1 and 2 keeps its name.
        const bool lastOfBook =
            book && *book + 1 == i && (i + 1 == lines.size() || !isDataLine(lines[i + 1]));
        // The data line is erased first: the name line lies above it, so the name line's index
        // stays valid for the second erase.
        lines.erase(lines.begin() + std::ptrdiff_t(i));
        if (lastOfBook) lines.erase(lines.begin() + std::ptrdiff_t(*book));
        return true;
    }
    return false;
}

}  // namespace pagora
