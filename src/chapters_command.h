#pragma once
// `pagora --chapters BOOK [--rule NAME]`: the book's chapters on standard
// output, one a line, without a window or a display.
#include <optional>
#include <string>

namespace pagora {

// `programName` is argv[0]; `book` the system's bytes. The exit status: 0,
// 1 when the book cannot be listed, 2 for an unknown rule.
int runChaptersCommand(char* programName, const std::string& book,
                       const std::optional<std::string>& rule);

}  // namespace pagora
