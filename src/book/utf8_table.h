#pragma once
// Fast UTF-8 to code page 936 through a table of every character below
// U+10000, filled once from iconv. Any thread.
#include <string_view>

#include "toolkit/text.h"

namespace pagora {

// appendUtf8AsAnsi, faster: the same bytes, appended to `out`. Well-formed
// characters of up to three bytes come from a table of code page 936 codes
// filled once from iconv; anything else (invalid bytes, characters beyond
// U+FFFF) goes to appendUtf8AsAnsi one sequence at a time.
void appendUtf8AsAnsiFast(std::string_view utf8, Text& out);

}  // namespace pagora
