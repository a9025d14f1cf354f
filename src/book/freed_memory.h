#pragma once
// Memory a book leaves behind when it goes.

namespace pagora {

// Gives the memory the allocator keeps free (in every thread's heap) back to
// the system, so that a large book freed no longer counts as the program's.
// Any thread; takes a few milliseconds.
void returnFreedMemory();

// Makes every large block (a quarter of a megabyte and more) memory of its
// own, given back to the system the moment it is freed. By default glibc
// raises that bound to the largest block freed so far, and the buffers of
// reading and converting a book then stay in the threads' heaps beside it.
// Call once, at the start, before any thread.
void returnLargeBlocksAtOnce();

}  // namespace pagora
