#include "bookmarks/name_line.h"

#include "book/page_table.h"

namespace pagora {
namespace {

constexpr std::string_view kSeparator = kNameLineSeparator;

// The 1-based position of the "|:|" that ends the name, -1 when none; with
// `lastWhenRelative` the last "|:|" stands in for a missing "|:|/".
int64_t separatorOf(std::string_view line, bool lastWhenRelative) {
    const int64_t absolute = findText(line, Text(kSeparator) + "/");
    if (absolute > 0) return absolute;
    return lastWhenRelative ? findLastText(line, kSeparator) : findText(line, kSeparator);
}

}  // namespace

Text nameLineOf(const Text& path) {
    return bookNameOf(path) + Text(kSeparator) + path;
}

Text bookPathOfNameLine(std::string_view line) {
    const int64_t at = separatorOf(line, true);
    return at < 0 ? Text() : Text(line.substr(size_t(at - 1) + kSeparator.size()));
}

Text shownNameOfNameLine(std::string_view line) {
    const int64_t at = separatorOf(line, false);
    return at < 0 ? Text(line) : Text(line.substr(0, size_t(at - 1)));
}

}  // namespace pagora
