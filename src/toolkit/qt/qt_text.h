#pragma once
// The reader's texts (code page 936) as Qt strings and back.
#include <QString>

#include "toolkit/codepage.h"

namespace pagora::qt {

inline QString toQString(const Text& text) {
    return QString::fromStdU16String(cp936ToUtf16(text));
}
inline Text toText(const QString& s) {
    return utf16ToCp936(s.toStdU16String());
}

}  // namespace pagora::qt
