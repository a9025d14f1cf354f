#pragma once
// What every fuzz target shares: a check that stops the run with the failed
// condition, and reading the fuzz input piece by piece.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

namespace pagora::fuzz {

// The fuzz input, consumed from the front.
class Input {
  public:
    Input(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

    // One byte (0 when the input is used up).
    uint8_t byte() {
        if (rest_.empty()) return 0;
        const auto b = uint8_t(rest_[0]);
        rest_.remove_prefix(1);
        return b;
    }
    // The bytes up to the next `separator` (which is consumed), or all of the
    // rest when there is none.
    std::string_view until(char separator) {
        const size_t at = rest_.find(separator);
        const std::string_view piece = rest_.substr(0, at);
        rest_.remove_prefix(at == std::string_view::npos ? rest_.size() : at + 1);
        return piece;
    }
    std::string_view rest() const { return rest_; }

  private:
    std::string_view rest_;
};

}  // namespace pagora::fuzz
