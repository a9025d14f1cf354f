#include "book/book_storage.h"

#include <cstdint>
#include <new>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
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
    const bool huge = bytes >= kHugeFrom;
    // Huge pages need their 2 MiB alignment: map one page more and use the
    // aligned part of it.
    const size_t rounded = huge ? (bytes + kHugePage - 1) / kHugePage * kHugePage : bytes;
    if (rounded < bytes) return nullptr;  // no such size
    const size_t mappingBytes = huge ? rounded + kHugePage : rounded;
    void* mapping =
        mmap(nullptr, mappingBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;
    char* data = static_cast<char*>(mapping);
    if (huge) {
        const auto address = reinterpret_cast<uintptr_t>(data);
        data += (kHugePage - address % kHugePage) % kHugePage;
        // Only a hint: without huge pages the block works the same, slower.
        madvise(data, rounded, MADV_HUGEPAGE);
    }
    return std::shared_ptr<BookStorage>(new BookStorage(data, bytes, mapping, mappingBytes));
#else
    char* data = new (std::nothrow) char[bytes];
    if (!data) return nullptr;
    return std::shared_ptr<BookStorage>(new BookStorage(data, bytes, data, bytes));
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
