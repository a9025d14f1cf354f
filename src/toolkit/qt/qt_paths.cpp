/*
 * Turns paths received from Qt back into the bytes the file system names the file with. A path is
 * first encoded as Qt writes it, and that result is kept unless it holds U+FFFD and names no
 * existing file. Otherwise the path is rebuilt part by part, and each part that still fails is
 * matched against a listing of its folder. URLs bypass Qt's decoding by percent-decoding the
 * encoded path directly.
 */
#include "toolkit/qt/qt_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <algorithm>
#include <optional>
#include <vector>

namespace pagora::qt {
namespace {

bool exists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling symbolic link still counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

std::string bytesOf(const QByteArray& bytes) {
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// The entry of folder `dir` (its bytes; empty for the current folder) that Qt
// shows as `name`; the first in byte order when several look alike.
std::optional<std::string> entryShownAs(const std::string& dir, const QString& name) {
    DIR* listing = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!listing) return std::nullopt;
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(listing)) {
        if (QFile::decodeName(entry->d_name) == name) matches.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    if (matches.empty()) return std::nullopt;
    // Taking the smallest byte string makes the choice stable when several entries decode to the
    // same text.
    return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::string systemBytesOf(const QString& path) {
    const std::string asQtWrites = bytesOf(QFile::encodeName(path));
    if (!path.contains(QChar::ReplacementCharacter) || exists(asQtWrites)) return asQtWrites;
    std::string found;
    const QStringList parts = path.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const std::string dir = i == 0 ? std::string() : found.empty() ? std::string("/") : found;
        if (i > 0) found += '/';
        const std::string plain = bytesOf(QFile::encodeName(part));
        if (!part.contains(QChar::ReplacementCharacter) || exists(found + plain)) {
            found += plain;
            continue;
        }
        const auto entry = entryShownAs(dir, part);
        // If any part has no match, the whole path falls back to Qt's encoding.
        if (!entry) return asQtWrites;
        found += *entry;
    }
    return found;
}

std::string systemBytesOf(const QUrl& url) {
    // FullyEncoded keeps the %XX escapes, so percent-decoding restores the sender's raw bytes
    // without a UTF-8 round trip.
    return bytesOf(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

}  // namespace pagora::qt
