#pragma once
// One bookmark entry per book in the bookmark lines: a name line
// "<book name>|:|<full path>" (bookmarks/name_line.h) followed by a data line
// "...<progress>%|:|<kind><month>-<day> <hour>:<minute>:<second>".
// Lines that do not follow the format are kept as they are.
#include <cstdint>
#include <optional>
#include <vector>

#include "toolkit/services.h"
#include "toolkit/text.h"

namespace pagora {

inline constexpr char kDataLineStart[] = "...";
inline constexpr char kBookmarkKindManual[] = "M ";
inline constexpr char kBookmarkKindAutomatic[] = "A ";

// "month-day hour:minute:second", without leading zeros ("1-1 0:0:5").
Text bookmarkTimeText(const LocalTime& time);

// The data line: "..." + progress (at most 13 significant digits) + "%|:|" +
// the kind mark ("A " when automatic, else "M ") + the time text.
Text bookmarkDataLine(double progressPercent, bool automatic, const LocalTime& time);

// A line that begins with "..." is a data line; every other line (shorter
// ones and the empty line included) is a name line.
bool isDataLine(std::string_view line);
// The progress at the start of a data line's text after "...": its leading
// number, 0 when there is none.
double dataLineProgress(std::string_view dataCaption);

// Records an entry: the first line equal to `nameLine` and the data line
// below it (when there is one) are replaced in place; without such a line
// both are appended at the end. A name line that only contains `nameLine`
// (the book "x.txt2" for "x.txt") is another book's and stays.
void putBookmarkEntry(std::vector<Text>& lines, const Text& nameLine, const Text& dataLine);

// The progress of the entry that putBookmarkEntry would replace for
// `nameLine`: the data line under the first line equal to it; none without.
std::optional<double> keptProgress(const std::vector<Text>& lines, const Text& nameLine);

// Deletes one bookmark: the first data line equal to `dataLine` whose book is
// `nameLine` (the nearest name line above it; none for a data line above every
// name line). The name line goes with it when no other data line of the book
// stays below it. False, changing nothing, when there is no such line.
bool removeBookmark(std::vector<Text>& lines, const std::optional<Text>& nameLine,
                    const Text& dataLine);

}  // namespace pagora
