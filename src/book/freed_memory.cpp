#include "book/freed_memory.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pagora {

void returnFreedMemory() {
#if defined(__GLIBC__)
    // The chunks of a book are freed into the heaps of the threads that made
    // them, and glibc keeps those pages; trimming unmaps every free page.
    malloc_trim(0);
#endif
}

}  // namespace pagora
