#pragma once
#include "toolkit/services.h"

namespace pagora {

// Files on the local file system (POSIX calls, no Qt).
class PosixFiles : public Files {
  public:
    // `runDirectory` as the system's bytes; empty picks it by
    // chooseRunDirectory from the program's own directory and $XDG_CONFIG_HOME
    // (~/.config). The cache directory is then $XDG_CACHE_HOME/pagora
    // (~/.cache/pagora); with a run directory given, its folder "cache".
    explicit PosixFiles(std::string runDirectoryBytes = {});

    Text runDirectory() const override;
    Text homeDirectory() const override;
    bool exists(const Text& path) const override;
    bool isRegularFile(const Text& path) const override;
    std::unique_ptr<ReadableFile> openForReading(const Text& path) const override;
    std::optional<std::string> readAll(const Text& path) const override;
    bool replaceAll(const Text& path, std::string_view bytes) override;
    // The lock is flock on "<path>.lock", a file kept beside it: the file
    // itself is replaced by a rename, so a lock on it would be on the old one.
    FileChange changeLocked(const Text& path, const FileBytesChange& change) override;
    // The temporaries are "<path>.tmp-XXXXXX" (six letters or digits), regular
    // files of this user.
    void removeStaleTemporaries(const Text& path, int olderThanSeconds) override;
    FileFault lastFault() const override;
    Text cacheDirectory() override;

  private:
    std::string runDirectory_;
    std::string cacheDirectory_;
};

// Where Pagora.ini and Bookmark.lst live: beside the program when its folder
// is writable (a portable copy), unless the program is an installed one (its
// desktop entry lies at <prefix>/share/applications/pagora.desktop); otherwise
// userRunDirectory. All paths as the system's bytes.
std::string chooseRunDirectory(const std::string& executableDir, const std::string& configHome);

// `configHome`/pagora, created on first use. A Pagora.ini or Bookmark.lst
// beside the program that this folder lacks is copied into it, so the
// settings of a read-only copy carry over and what the user changes is kept
// here.
std::string userRunDirectory(const std::string& executableDir, const std::string& configHome);

}  // namespace pagora
