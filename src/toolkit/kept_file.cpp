/*
 * Builds and checks the framed files kept between runs. frameKeptFile lays out the magic, a 4-byte
 * identity length, the identity, the content and an 8-byte sum of all that comes before it.
 * keptFileContent undoes this, checking size, magic, sum and identity in that order before it
 * hands back a view of the content. putNumber and takeNumber carry the little-endian numbers, and
 * readKeptFile loads a whole file under a size bound.
 */
#include "toolkit/kept_file.h"

#include <memory>

namespace pagora {
namespace {

// Width of the trailing sum; frameKeptFile writes it and keptFileContent reads it, so both depend
// on this one value.
constexpr size_t kSumBytes = 8;

}  // namespace

uint64_t keptFileSum(std::string_view bytes) {
    uint64_t sum = 0xCBF29CE484222325ull;
    for (unsigned char b : bytes) sum = (sum ^ b) * 0x100000001B3ull;
    return sum;
}

std::optional<std::string> readKeptFile(const Files& files, const Text& path, int64_t mostBytes) {
    const std::unique_ptr<ReadableFile> file = files.openForReading(path);
    if (!file || file->size() > mostBytes) return std::nullopt;
    std::string bytes(size_t(file->size()), '\0');
    // readAt may return fewer bytes than asked, so reading repeats until the reported size is
    // filled; a zero or failing read gives nullopt rather than a short file.
    for (int64_t done = 0; done < file->size();) {
        const int64_t read = file->readAt(done, bytes.data() + done, file->size() - done);
        if (read <= 0) return std::nullopt;
        done += read;
    }
    return bytes;
}

void putNumber(std::string& out, uint64_t value, int bytes) {
    // Lowest byte first: putNumber(out, 0x0102, 2) appends 0x02, then 0x01.
    for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

bool takeNumber(std::string_view in, size_t& at, int bytes, uint64_t& value) {
    // Fails with `at` and `value` untouched when `at` is past the end or fewer than `bytes`
    // remain; for example, at 5 in 7 bytes cannot take 4.
    if (at > in.size() || in.size() - at < size_t(bytes)) return false;
    value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= uint64_t(static_cast<unsigned char>(in[at + i])) << (8 * i);
    at += size_t(bytes);
    return true;
}

std::string frameKeptFile(std::string_view magic, std::string_view identity,
                          std::string_view content) {
    std::string out(magic);
    out.reserve(magic.size() + 4 + identity.size() + content.size() + kSumBytes);
    putNumber(out, identity.size(), 4);
    out += identity;
    out += content;
    putNumber(out, keptFileSum(out), kSumBytes);
    return out;
}

std::optional<std::string_view> keptFileContent(std::string_view bytes, std::string_view magic,
                                                std::string_view identity) {
    // The smallest sound file is the magic, the 4-byte length and the sum; with a 2-byte magic,
    // that is 14 bytes.
    if (bytes.size() < magic.size() + 4 + kSumBytes || bytes.substr(0, magic.size()) != magic)
        return std::nullopt;
    const std::string_view body = bytes.substr(0, bytes.size() - kSumBytes);
    size_t at = body.size();
    uint64_t sum = 0, length = 0;
    // The sum is checked first, so the identity length below is read only from bytes known to be
    // whole.
    if (!takeNumber(bytes, at, kSumBytes, sum) || sum != keptFileSum(body)) return std::nullopt;
    at = magic.size();
    if (!takeNumber(body, at, 4, length) || body.size() - at < length ||
        body.substr(at, length) != identity)
        return std::nullopt;
    // Example: a 27-byte file with a 2-byte magic and a 3-byte identity holds the identity at
    // bytes 6..9, the content at 9..19 and the sum at 19..27.
    return body.substr(at + length);
}

}  // namespace pagora
