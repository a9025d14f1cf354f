#pragma once
// The memory a loaded book's text lives in: one block, held by every wrap box
// cut from it and returned to the system as a whole when the last of them
// goes. Large blocks are asked for in transparent huge pages: the first touch
// of fresh memory then costs one fault per 2 MiB instead of one per 4 KiB,
// which is most of the time a load of a large book would otherwise take.
#include <cstddef>
#include <memory>

namespace pagora {

class BookStorage {
  public:
    // A block of `bytes` writable bytes (not yet touched), or null when the
    // system has no room for it.
    static std::shared_ptr<BookStorage> make(size_t bytes);

    BookStorage(const BookStorage&) = delete;
    BookStorage& operator=(const BookStorage&) = delete;
    ~BookStorage();

    char* data() const { return data_; }
    size_t size() const { return size_; }

    // Gives the whole pages between `from` and `to` (inside the block) back to
    // the system: text that shrank as it was converted leaves them unused.
    // They read as zero bytes afterwards and may be written again. Any
    // thread, for a part no other thread uses.
    void release(char* from, char* to) const;

  private:
    BookStorage(char* data, size_t size, void* mapping, size_t mappingBytes)
        : data_(data), size_(size), mapping_(mapping), mappingBytes_(mappingBytes) {}

    char* data_;
    size_t size_;
    void* mapping_;  // what is unmapped (or deleted) at the end
    size_t mappingBytes_;
};

}  // namespace pagora
