#pragma once
// File names as texts. The system names a file with bytes, mostly UTF-8 and
// able to hold any character, or bytes that are no UTF-8 at all (old
// archives); the reader keeps every text, paths included, as code page 936
// bytes. A path therefore travels as a Text in GB18030, the superset of code
// page 936 that writes every character the code page has with the code page's
// own bytes (so Pagora.ini and Bookmark.lst hold what they always held) and
// every other character as four bytes [81-FE][30-39][81-FE][30-39], which the
// two-byte stepping of the text rules walks as two characters. A byte of the
// name that is not part of well-formed UTF-8, and a CR or LF (a Text path
// never breaks a line), travels as the private code point U+10FE00 + byte
// (four bytes E3 31 E5 34 .. E3 31 FE 39), so every name comes back byte for
// byte. Any thread may call these.
#include <string>
#include <string_view>

#include "toolkit/text.h"

namespace pagora {

// The bytes the system names a file with, as the reader's Text. Lossless:
// textToSystemPath gives the same bytes back. A euro sign is code page 936's
// 0x80, as it always was.
Text systemPathToText(std::string_view bytes);

// A path Text as the bytes to hand to the system; the inverse of
// systemPathToText. A Text that came from elsewhere (typed into a file in code
// page 936) converts as GB18030 with 0x80 as the euro sign; a byte that decodes
// to nothing goes to the system as it is.
std::string textToSystemPath(std::string_view text);

// A Text as UTF-16 for the screen: code page 936 as cp936ToUtf16 gives it and,
// where the text holds four-byte sequences (a file name), those as their
// characters. A byte of a file name that is not UTF-8 shows as U+FFFD.
std::u16string textToUtf16(std::string_view text);

}  // namespace pagora
