#pragma once
// The name line of a bookmark entry in Bookmark.lst: the book's name, "|:|",
// then the book's full path as a Text (toolkit/file_names.h). A name never
// holds "/" and a path begins with one, so the first "|:|/" ends the name
// even when a folder or the name itself holds "|:|".
#include <string_view>

#include "toolkit/text.h"

namespace pagora {

inline constexpr char kNameLineSeparator[] = "|:|";

// bookNameOf(path) + "|:|" + path.
Text nameLineOf(const Text& path);

// The book path a name line holds: the text after the first "|:|" that a "/"
// follows; for a line without one (a relative path typed into the file), the
// text after its last "|:|"; empty when the line holds no "|:|". Searches step
// over two-byte characters.
Text bookPathOfNameLine(std::string_view line);

// The name a name line shows: the text before the "|:|" that begins its path
// (before its first "|:|" when the path is not absolute); the whole line when
// it holds no "|:|".
Text shownNameOfNameLine(std::string_view line);

}  // namespace pagora
