#pragma once
// The text the chapter index searches, read from the book file. Pure
// functions; any thread.
#include <atomic>
#include <string_view>

#include "toolkit/services.h"
#include "toolkit/text.h"

namespace pagora {

// The whole file as stored, blank lines kept, the bytes 0x00 and 0x1A dropped
// (as the loader drops them), and converted as utf8ToAnsi converts when
// `utf8`. Reads in large pieces and converts each as it arrives. A read error
// ends the text there. Empty when `stop` becomes true meanwhile. `file` is not
// shared while this runs.
Text readChapterSearchText(ReadableFile& file, bool utf8, const std::atomic<bool>* stop = nullptr);

}  // namespace pagora
