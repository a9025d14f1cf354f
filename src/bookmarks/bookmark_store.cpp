#include "bookmarks/bookmark_store.h"

namespace pagora {

void loadBookmarkFile(ReaderState&) {}

}  // namespace pagora
