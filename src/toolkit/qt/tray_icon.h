#pragma once
#include <QIcon>

namespace pagora::qt {

// The reader's own icon, drawn here at 16, 32, 48 and 128 pixels: an open
// book, light pages on a dark square.
QIcon readerIcon();

}  // namespace pagora::qt
