#include "book/page_start.h"

#include <unordered_set>

#include "book/chapter_search.h"
#include "book/decoding.h"

namespace pagora {

Text firstPageCharacters(std::string_view fileStart, std::optional<TextEncoding> chosen,
                         int charactersPerLine, int lines) {
    TextEncoding encoding;
    size_t mark = 0;
    if (chosen) {
        encoding = *chosen;
        mark = encodingMarkLength(encoding, fileStart);
    } else if (const auto guess = judgeEncodingStart(fileStart)) {
        encoding = guess->encoding;
        mark = guess->markBytes;
    } else {
        // A sample ends anywhere: a character cut off there counts for nothing.
        const std::string_view whole =
            fileStart.substr(0, fileStart.size() - incompleteUtf8Tail(fileStart));
        encoding = looksLikeUtf8(whole) ? TextEncoding::Utf8 : TextEncoding::Gb18030;
    }
    Text text;
    // Not final: a character cut off by the end of the sample is no character.
    appendAsBookText(encoding, fileStart.substr(mark), text, false);

    Text characters;
    std::unordered_set<std::string_view> seen;
    int line = 0, column = 0;
    for (size_t i = 0; i < text.size() && line < lines;) {
        const std::string_view ch(text.data() + i, characterLength(text, i));
        i += ch.size();
        if (ch == "\n") {
            ++line, column = 0;
            continue;
        }
        const auto lead = static_cast<unsigned char>(ch[0]);
        if (lead <= ' ' || (lead >= 0x80 && ch.size() == 1))
            continue;  // blanks, controls, a cut lead byte
        if (++column > charactersPerLine) {
            if (++line == lines) break;
            column = 1;
        }
        if (seen.insert(ch).second) characters += ch;
    }
    return characters;
}

}  // namespace pagora
