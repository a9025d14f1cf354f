#include "app/tray.h"

namespace pagora {

void showTrayIcon(ReaderState&) {}

}  // namespace pagora
