#include "book/book_storage.h"

#include <cstdint>
#include <new>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
#define PAGORA_HAVE_MMAP 1
#endif

namespace pagora {
namespace {

// Below this a block is plain memory: a huge page would hold more than the
// book needs.
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kHugeFrom = 2 * kHugePage;

}  // namespace

std::shared_ptr<BookStorage> BookStorage::make(size_t bytes) {
    if (bytes == 0) bytes = 1;
#if PAGORA_HAVE_MMAP
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t length = (bytes + page - 1) / page * page;
    if (length < bytes) return nullptr;  // no such size
    const bool huge = length >= kHugeFrom;
    // Huge pages need their 2 MiB alignment: one more is mapped, and what lies
    // outside the aligned block is given back at once. The block's last part,
    // shorter than a huge page, takes small pages.
    const size_t mapped = huge ? length + kHugePage : length;
    if (mapped < length) return nullptr;
    void* mapping =
        mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;
    char* data = static_cast<char*>(mapping);
    if (huge) {
        const size_t head = (kHugePage - reinterpret_cast<uintptr_t>(data) % kHugePage) % kHugePage;
        if (head > 0) munmap(data, head);
        data += head;
        if (mapped - head > length) munmap(data + length, mapped - head - length);
        // Only a hint: without huge pages the block works the same, slower.
        madvise(data, length, MADV_HUGEPAGE);
    }
    return std::shared_ptr<BookStorage>(new BookStorage(data, bytes, data, length));
#else
    char* data = new (std::nothrow) char[bytes];
    if (!data) return nullptr;
    return std::shared_ptr<BookStorage>(new BookStorage(data, bytes, data, bytes));
#endif
}

void BookStorage::release(char* from, char* to) const {
#if PAGORA_HAVE_MMAP
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(from) + page - 1) / page * page;
    const uintptr_t last = reinterpret_cast<uintptr_t>(to) / page * page;
    if (first >= last) return;
    void* start = reinterpret_cast<void*>(first);
    madvise(start, last - first, MADV_DONTNEED);
    // Otherwise the kernel may fill the hole again when it gathers the
    // block's pages into huge ones.
    madvise(start, last - first, MADV_NOHUGEPAGE);
#else
    (void)from;
    (void)to;
#endif
}

BookStorage::~BookStorage() {
#if PAGORA_HAVE_MMAP
    munmap(mapping_, mappingBytes_);
#else
    delete[] static_cast<char*>(mapping_);
#endif
}

}  // namespace pagora
