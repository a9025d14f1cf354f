#include "toolkit/posix/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "toolkit/file_names.h"

namespace pagora {
namespace {

std::string fsPath(const Text& path) {
    return textToSystemPath(path);
}

class PosixReadableFile : public ReadableFile {
  public:
    explicit PosixReadableFile(int fd) : fd_(fd) {}
    ~PosixReadableFile() override { ::close(fd_); }
    int64_t size() const override {
        struct stat st {};
        return ::fstat(fd_, &st) == 0 ? int64_t(st.st_size) : -1;
    }
    int64_t readAt(int64_t offset, char* out, int64_t count) override {
        int64_t done = 0;
        while (done < count) {
            const ssize_t n = ::pread(fd_, out + done, size_t(count - done), off_t(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return done > 0 ? done : -1;
            if (n == 0) break;
            done += n;
        }
        return done;
    }

  private:
    int fd_;
};

bool isWritableDirectory(const std::string& dir) {
    return !dir.empty() && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string executableDirectory() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    std::string path(buffer, size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::string defaultConfigHome() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.config";
}

std::string defaultCacheDirectory() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/pagora";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.cache/pagora";
}

bool isInstalledProgram(const std::string& executableDir) {
    struct stat st {};
    const std::string entry = executableDir + "/../share/applications/pagora.desktop";
    return ::stat(entry.c_str(), &st) == 0;
}

// Atomic replacement of the file at `target` (the system's bytes).
bool replaceFile(const std::string& target, std::string_view bytes) {
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += size_t(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    struct stat old {};
    if (ok && ::stat(target.c_str(), &old) == 0)
        ::chmod(temp.c_str(), old.st_mode & 07777);
    else if (ok)
        ::chmod(temp.c_str(), 0644);
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

void copyWhenMissing(const std::string& from, const std::string& to) {
    struct stat st {};
    if (::stat(to.c_str(), &st) == 0) return;
    const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    std::string bytes;
    char buffer[1 << 16];
    ssize_t n;
    for (;;) {
        n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, size_t(n));
    }
    ::close(fd);
    if (n == 0) replaceFile(to, bytes);  // a file that could not be read whole is not copied
}

}  // namespace

std::string userRunDirectory(const std::string& executableDir, const std::string& configHome) {
    const std::string dir = configHome + "/pagora";
    ::mkdir(configHome.c_str(), 0700);
    ::mkdir(dir.c_str(), 0700);
    if (!executableDir.empty()) {
        for (const char* name : {"/Pagora.ini", "/Bookmark.lst"})
            copyWhenMissing(executableDir + name, dir + name);
    }
    return dir;
}

std::string chooseRunDirectory(const std::string& executableDir, const std::string& configHome) {
    if (isWritableDirectory(executableDir) && !isInstalledProgram(executableDir))
        return executableDir;
    return userRunDirectory(executableDir, configHome);
}

PosixFiles::PosixFiles(std::string runDirectoryBytes)
    : runDirectory_(runDirectoryBytes.empty()
                        ? chooseRunDirectory(executableDirectory(), defaultConfigHome())
                        : runDirectoryBytes),
      cacheDirectory_(runDirectoryBytes.empty() ? defaultCacheDirectory()
                                                : runDirectoryBytes + "/cache") {}

Text PosixFiles::runDirectory() const {
    return systemPathToText(runDirectory_);
}

bool PosixFiles::exists(const Text& path) const {
    struct stat st {};
    return ::stat(fsPath(path).c_str(), &st) == 0;
}

bool PosixFiles::isRegularFile(const Text& path) const {
    struct stat st {};
    return ::stat(fsPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::unique_ptr<ReadableFile> PosixFiles::openForReading(const Text& path) const {
    if (!isRegularFile(path)) return nullptr;
    const int fd = ::open(fsPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixReadableFile>(fd);
}

std::optional<std::string> PosixFiles::readAll(const Text& path) const {
    auto file = openForReading(path);
    if (!file) return std::nullopt;
    std::string bytes;
    char buffer[1 << 16];
    for (int64_t offset = 0;;) {
        const int64_t n = file->readAt(offset, buffer, sizeof buffer);
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        bytes.append(buffer, size_t(n));
        offset += n;
    }
    return bytes;
}

bool PosixFiles::replaceAll(const Text& path, std::string_view bytes) {
    return replaceFile(fsPath(path), bytes);
}

Text PosixFiles::cacheDirectory() {
    // The folder and the one holding it (~/.cache) are made when missing.
    const size_t parent = cacheDirectory_.rfind('/');
    if (parent != std::string::npos && parent > 0)
        ::mkdir(cacheDirectory_.substr(0, parent).c_str(), 0700);
    ::mkdir(cacheDirectory_.c_str(), 0700);
    struct stat st {};
    if (::stat(cacheDirectory_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return systemPathToText(cacheDirectory_);
}

}  // namespace pagora
