#pragma once
// The file Bookmark.lst in the run directory: the bookmark lines,
// each followed by CR LF, in code page 936 (the bytes are kept as they are).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/services.h"
#include "toolkit/text.h"

namespace pagora {

// The run directory followed by "/Bookmark.lst".
Text bookmarkFilePath(const Files& files);

// The lines of a bookmark file's bytes. Lines end at CR LF; a file without
// any CR LF is cut at LF, or else at CR, so a file saved by another editor
// keeps its lines. An empty line between two line ends counts, a line end at
// the very end gives no extra line, and every other byte (NUL included) is
// kept. Nothing (no value) when the bytes hold nothing but ASCII blanks and
// full-width blanks (A1 A1): such a file has no lines.
std::optional<std::vector<Text>> bookmarkLinesOf(std::string_view bytes);

// The file's bytes for `lines`: each line followed by CR LF.
std::string bookmarkFileBytes(const std::vector<Text>& lines);

// Reads the bookmark file; nothing when it is missing, unreadable, empty or
// blank. UI thread (it reads the whole file).
std::optional<std::vector<Text>> readBookmarkFile(const Files& files);

// Changes the bookmark file under its lock, so that what other readers wrote
// meanwhile stays: the file is read afresh, `change` edits its lines (none
// when it is missing or blank), and they are written back, each followed by
// CR LF (nothing is written when that changes no byte). The lines the file
// holds afterwards; nothing when it could not be read or written, the file
// then untouched.
std::optional<std::vector<Text>> changeBookmarkFile(
    Files& files, const std::function<void(std::vector<Text>& lines)>& change);

// Replaces the bookmark file with `lines` atomically (a temporary file, then
// a rename); false when it could not be written, the old file untouched. A
// file that exists but cannot be read is never replaced; one that holds these
// bytes already is left as it is.
bool flushBookmarkFile(Files& files, const std::vector<Text>& lines);

}  // namespace pagora
