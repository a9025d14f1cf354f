#pragma once
// The reader's texts (code page 936, file names in GB18030) as Qt strings,
// and typed texts back.
#include <QString>

#include "toolkit/codepage.h"
#include "toolkit/file_names.h"

namespace pagora::qt {

inline QString toQString(const Text& text) {
    return QString::fromStdU16String(textToUtf16(text));
}
inline Text toText(const QString& s) {
    return utf16ToCp936(s.toStdU16String());
}

}  // namespace pagora::qt
