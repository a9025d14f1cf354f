/*
 * Realises Files on POSIX. Text paths become system bytes through textToSystemPath, and reads go
 * through PosixReadableFile's pread calls. Each write replaces its target through a temporary file
 * in the same directory, which is synced and then renamed over it. changeLocked wraps read, change
 * and replace in an exclusive flock on a ".lock" file beside the target, so runs changing the same
 * file take turns. Failures are kept in a thread-local fault for lastFault, and the run directory
 * is the program's folder unless that is unwritable or installed.
 */
#include "toolkit/posix/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "toolkit/file_names.h"

namespace pagora {
namespace {

std::string fsPath(const Text& path) {
    return textToSystemPath(path);
}

// Owns its descriptor and closes it when destroyed; size asks fstat on every call, so it reflects
// the file as it is now, or -1 on failure.
class PosixReadableFile : public ReadableFile {
  public:
    explicit PosixReadableFile(int fd) : fd_(fd) {}
    ~PosixReadableFile() override { ::close(fd_); }
    int64_t size() const override {
        struct stat st {};
        return ::fstat(fd_, &st) == 0 ? int64_t(st.st_size) : -1;
    }
    // pread leaves the file offset alone, so reads at any offset are independent. Interrupted
    // calls are retried; an error after some bytes returns that partial count, -1 comes only when
    // nothing was read, and 0 means end of file.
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
    // Creating files in a directory needs both write and search permission; an empty path is
    // refused.
    return !dir.empty() && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string executableDirectory() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    std::string path(buffer, size_t(n));
    const size_t slash = path.rfind('/');
    // "/opt/p/bin/pagora" gives "/opt/p/bin", while "/pagora" keeps the root "/" instead of an
    // empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::string defaultConfigHome() {
    // XDG_CONFIG_HOME counts only when it is absolute; otherwise $HOME/.config is used, or
    // /tmp/.config when HOME is unset or empty.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.config";
}

std::string defaultCacheDirectory() {
    // The same rules as defaultConfigHome, with the program's own folder appended.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/pagora";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.cache/pagora";
}

bool isInstalledProgram(const std::string& executableDir) {
    struct stat st {};
    // A desktop entry under ../share/applications marks an installed layout; for example, /usr/bin
    // leads to /usr/share/applications.
    const std::string entry = executableDir + "/../share/applications/pagora.desktop";
    return ::stat(entry.c_str(), &st) == 0;
}

// A replacement's temporary file is the target's name, this, and mkstemp's six
// letters or digits: a name no one gives a file of their own by hand, so the
// leftovers of a crash can be told by their name.
constexpr char kTempInfix[] = ".tmp-";
// The length of mkstemp's suffix.
constexpr size_t kTempSuffix = 6;

// Why the last write that failed on this thread failed.
thread_local FileFault lastFault_ = FileFault::None;

// Unlisted errors become Other.
FileFault faultOf(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
            return FileFault::Denied;
        case ENOSPC:
        case EDQUOT:
            return FileFault::Full;
        case EISDIR:
        case ENOTDIR:
            return FileFault::NotAFile;
        default:
            return FileFault::Other;
    }
}

// Returns false so that callers can write `return failWith(...)`; nothing in this file ever resets
// the fault.
bool failWith(FileFault fault) {
    lastFault_ = fault;
    return false;
}

// The mode of a file the reader writes: 0600 when the regular file it
// replaces was closed to others (the user made it so), 0644 otherwise. A link
// is not followed: its target's mode has no say.
mode_t modeReplacing(const std::string& target) {
    // lstat looks at the link itself. Old mode 0600 gives 0600, while 0640 has a group bit and
    // gives 0644; a missing target also gives 0644.
    struct stat old {};
    if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && (old.st_mode & 077) == 0)
        return 0600;
    return 0644;
}

// Atomic replacement of the file at `target` (the system's bytes).
bool replaceFile(const std::string& target, std::string_view bytes) {
    // The temporary sits beside the target, so the rename stays on one file system and is atomic.
    // mkstemp fills in the six X's and creates the file for the owner only.
    std::string temp = target + kTempInfix + "XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return failWith(faultOf(errno));
    int error = 0;
    for (size_t done = 0; !error && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes would loop forever, so it is taken as a full disk.
        if (n <= 0) error = n < 0 ? errno : ENOSPC;
        if (n > 0) done += size_t(n);
    }
    // The mode is set and the data synced before the rename, so the name never shows a file with
    // the wrong mode or unwritten contents.
    if (!error && (::fchmod(fd, modeReplacing(target)) != 0 || ::fsync(fd) != 0)) error = errno;
    // A close error counts only when nothing failed before it, so the first error is the one
    // reported.
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    // Readers see either the old file or the new one, whole. On any failure the temporary is
    // unlinked and the first error's fault recorded.
    if (!error) return true;
    ::unlink(temp.c_str());
    return failWith(faultOf(error));
}

// How long changeLocked waits for another holder of the lock.
constexpr auto kLockPatience = std::chrono::seconds(3);

// Missing and Failed are kept apart so that changeLocked can hand the change nullopt for an absent
// file, but refuse to change one it could not read.
enum class ReadOutcome { Read, Missing, Failed };

// Reads the whole regular file at `target`; Missing only when nothing is there.
ReadOutcome readWhole(const std::string& target, std::string& out) {
    // O_NONBLOCK keeps opening a FIFO from hanging; fstat then rejects anything that is not a
    // regular file.
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // Only ENOENT means missing; any other open error, such as EACCES, is Unreadable.
    if (fd < 0 && errno == ENOENT) return ReadOutcome::Missing;
    if (fd < 0) {
        failWith(FileFault::Unreadable);
        return ReadOutcome::Failed;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) failWith(FileFault::NotAFile);
    char buffer[1 << 16];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A read of 0 is end of file and succeeds; a negative one fails as Unreadable.
            ok = n == 0;
            if (!ok) failWith(FileFault::Unreadable);
            break;
        }
        out.append(buffer, size_t(n));
    }
    ::close(fd);
    return ok ? ReadOutcome::Read : ReadOutcome::Failed;
}

// The lock file beside `target`, locked; -1 when it cannot be had in time.
int takeLock(const std::string& target) {
    const std::string lockPath = target + ".lock";
    // The lock is on a separate file because each write renames a new inode over the target, and a
    // lock on the old one would not cover it. O_NOFOLLOW makes a symlink at the lock path fail
    // with ELOOP, which is reported as NotAFile.
    const int fd =
        ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        failWith(errno == ELOOP ? FileFault::NotAFile : faultOf(errno));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        failWith(FileFault::NotAFile);
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
    // Polls every 10 ms for up to kLockPatience. EWOULDBLOCK (held elsewhere) and EINTR are
    // retried; any other error, or the deadline, gives Busy.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            failWith(FileFault::Busy);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The lock is held as long as this descriptor stays open.
    return fd;
}

bool isTempSuffix(std::string_view suffix) {
    // Exactly six ASCII letters or digits: "a1B2c3" passes, "a1B2c" does not.
    if (suffix.size() != kTempSuffix) return false;
    for (char c : suffix)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

void copyWhenMissing(const std::string& from, const std::string& to) {
    struct stat st {};
    // Any entry at the destination, of any kind, leaves it alone.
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
    // n is 0 only when reading reached the end without error; writing through replaceFile leaves
    // no partial destination.
    if (n == 0) replaceFile(to, bytes);  // a file that could not be read whole is not copied
}

}  // namespace

std::string userRunDirectory(const std::string& executableDir, const std::string& configHome) {
    // Both folders are made for the owner only. mkdir's failures, such as an existing folder, are
    // ignored, and only Pagora.ini and Bookmark.lst are copied from beside the executable when
    // they are missing.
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
    // A portable copy keeps its files beside itself; an installed or read-only one uses the config
    // home.
    if (isWritableDirectory(executableDir) && !isInstalledProgram(executableDir))
        return executableDir;
    return userRunDirectory(executableDir, configHome);
}

// A given run directory overrides both choices, and the cache then goes under it as "/cache"; an
// empty one falls back to the rules above and the XDG cache home.
PosixFiles::PosixFiles(std::string runDirectoryBytes)
    : runDirectory_(runDirectoryBytes.empty()
                        ? chooseRunDirectory(executableDirectory(), defaultConfigHome())
                        : runDirectoryBytes),
      cacheDirectory_(runDirectoryBytes.empty() ? defaultCacheDirectory()
                                                : runDirectoryBytes + "/cache") {}

Text PosixFiles::runDirectory() const {
    return systemPathToText(runDirectory_);
}

Text PosixFiles::homeDirectory() const {
    const char* home = std::getenv("HOME");
    // HOME counts only when it is absolute; otherwise the run directory stands in.
    if (!home || *home != '/') return runDirectory();
    std::string bytes(home);
    while (bytes.size() > 1 && bytes.back() == '/') bytes.pop_back();
    return systemPathToText(bytes);
}

bool PosixFiles::exists(const Text& path) const {
    struct stat st {};
    // stat follows symlinks, so a dangling link counts as missing.
    return ::stat(fsPath(path).c_str(), &st) == 0;
}

bool PosixFiles::isRegularFile(const Text& path) const {
    struct stat st {};
    return ::stat(fsPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::unique_ptr<ReadableFile> PosixFiles::openForReading(const Text& path) const {
    // Only regular files are opened, so a directory or device gives nullptr just as a missing file
    // does.
    if (!isRegularFile(path)) return nullptr;
    const int fd = ::open(fsPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixReadableFile>(fd);
}

// Reads until readAt returns 0; any failed read gives nullopt rather than a partial result.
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

FileChange PosixFiles::changeLocked(const Text& path, const FileBytesChange& change) {
    const std::string target = fsPath(path);
    const int lock = takeLock(target);
    if (lock < 0) return FileChange::Failed;
    std::string bytes;
    // A file that cannot be read fails the change without calling `change`.
    const ReadOutcome read = readWhole(target, bytes);
    FileChange outcome = FileChange::Failed;
    if (read != ReadOutcome::Failed) {
        std::optional<std::string> current;
        if (read == ReadOutcome::Read) current = std::move(bytes);
        const std::optional<std::string> changed = change(current);
        // changed == current compares both the presence and the bytes, so returning the same bytes
        // writes nothing.
        if (!changed || changed == current)
            outcome = FileChange::Unchanged;
        else if (replaceFile(target, *changed))
            outcome = FileChange::Written;
    }
    ::close(lock);  // gives the lock up
    return outcome;
}

// For a file, only "<name>.tmp-XXXXXX" in its directory is matched; for a folder, any
// "<something>.tmp-XXXXXX" inside it. For example, "/d/Pagora.ini" scans "/d/" for
// "Pagora.ini.tmp-a1B2c3".
void PosixFiles::removeStaleTemporaries(const Text& path, int olderThanSeconds) {
    std::string target = fsPath(path);
    struct stat st {};
    // A folder: the temporaries of every file in it ("<folder>/" + any name).
    const bool folder = ::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (folder) target += '/';
    const size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1);
    DIR* entries = ::opendir(dir.c_str());
    if (!entries) return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view found = entry->d_name;
        const size_t infix = found.rfind(kTempInfix);
        // rfind takes the last infix, and infix 0 refuses a name that begins with it;
        // `std::size(kTempInfix) - 1` leaves out the array's terminating NUL.
        if (infix == std::string_view::npos || (!folder && found.substr(0, infix) != name) ||
            infix == 0 || !isTempSuffix(found.substr(infix + std::size(kTempInfix) - 1)))
            continue;
        const std::string file = dir + std::string(found);
        // Only regular files owned by this user, seen through lstat so links are not followed, and
        // left unmodified longer than olderThanSeconds are removed; a temporary still being
        // written by another run is newer than that.
        if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
            now - st.st_mtime > olderThanSeconds)
            ::unlink(file.c_str());
    }
    ::closedir(entries);
}

FileFault PosixFiles::lastFault() const {
    // Per thread: the last failure on the calling thread, which a later success leaves as it is.
    return lastFault_;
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
