#include "lifecycle/tray.h"

namespace pagora {

void showTrayIcon(ReaderState&) {}

}  // namespace pagora
