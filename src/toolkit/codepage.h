#pragma once
// Conversions between code page 936 and Unicode, through iconv. Used where a
// text leaves the logic (drawing, dialogs, file names) and by the book decoder.
#include <string>
#include <string_view>

#include "toolkit/text.h"

namespace pagora {

// Code page 936 to UTF-8 / UTF-16. A byte sequence the code page does not
// define becomes U+FFFD; a lead byte cut off at the end is dropped.
std::string cp936ToUtf8(std::string_view text);
std::u16string cp936ToUtf16(std::string_view text);
// UTF-8 to UTF-16; every byte that is not part of a well-formed sequence
// becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);

// UTF-8 / UTF-16 to code page 936. Every character the code page lacks and
// every invalid sequence becomes "?"; the rest is unchanged.
Text utf8ToCp936(std::string_view utf8);
Text utf16ToCp936(std::u16string_view utf16);

}  // namespace pagora
