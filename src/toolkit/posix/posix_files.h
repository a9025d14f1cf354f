#pragma once
#include "toolkit/services.h"

namespace pagora {

// Files on the local file system (POSIX calls, no Qt).
class PosixFiles : public Files {
  public:
    // `runDirectory` as the system's bytes; empty picks the program's own directory when it
    // is writable, else $XDG_CONFIG_HOME/pagora (~/.config/pagora), created on
    // first use.
    explicit PosixFiles(std::string runDirectoryBytes = {});

    Text runDirectory() const override;
    bool exists(const Text& path) const override;
    bool isRegularFile(const Text& path) const override;
    std::unique_ptr<ReadableFile> openForReading(const Text& path) const override;
    std::optional<std::string> readAll(const Text& path) const override;
    bool replaceAll(const Text& path, std::string_view bytes) override;

  private:
    std::string runDirectory_;
};

// The run directory rule, exposed for the tests.
std::string chooseRunDirectory(const std::string& executableDir, const std::string& configHome);

}  // namespace pagora
