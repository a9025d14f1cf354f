#include "toolkit/qt/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

namespace pagora::qt {
namespace {

// A message is a 4-byte big-endian length and that many bytes of path; the
// reader answers one byte once it has the path.
constexpr uint32_t kMostPathBytes = 1 << 16;
constexpr char kTaken = 1;
// A later start that connects and then says nothing is dropped after this.
constexpr int kClientPatienceMs = 5000;
// How often the reader looks whether its lock and socket files are still there.
constexpr int kFileWatchMs = 1000;

bool isPrivateDirectory(const std::string& dir) {
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

bool fitsSocketName(const std::string& path) {
    return path.size() < sizeof(sockaddr_un{}.sun_path);
}

// A folder that is the user's alone: made 0700 when missing, and refused
// unless it is a real folder (no link) of this user that no one else may use.
bool privateFolder(const std::string& dir) {
    ::mkdir(dir.c_str(), 0700);
    return isPrivateDirectory(dir);
}

// The X server the reader shows on, as a name part: one reader per display,
// so a second X login of the user gets its own. ":0.1" and ":0" are one
// server; characters a file name should not hold become "_".
std::string displayScope() {
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    const size_t colon = display.rfind(':');
    if (colon != std::string::npos) {
        const size_t dot = display.find('.', colon);
        if (dot != std::string::npos) display.resize(dot);
        if (colon == 0) display.erase(0, 1);
    }
    for (char& c : display)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
    if (display.size() > 32) display.resize(32);  // the socket's name has little room
    return display.empty() ? std::string() : "-" + display;
}

std::string hostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "host";
    std::string host = name;
    for (char& c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
    return host.substr(0, 32);
}

// The user's runtime folder; without one, a folder of ours in the user's
// cache ($XDG_CACHE_HOME, else ~/.cache), which only the user can make, so
// another user cannot take it first as one could in /tmp. The cache may be
// shared by several machines: the host names the folder there. Empty when
// no such folder is only the user's.
std::string runtimeDirectory() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && *xdg == '/' && isPrivateDirectory(xdg) &&
        fitsSocketName(std::string(xdg) + "/pagora" + displayScope() + ".socket"))
        return xdg;
    std::string cache;
    if (const char* xdgCache = std::getenv("XDG_CACHE_HOME"); xdgCache && *xdgCache == '/')
        cache = xdgCache;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        cache = std::string(home) + "/.cache";
    if (cache.empty()) return {};
    ::mkdir(cache.c_str(), 0700);
    const std::string dir = cache + "/pagora-" + hostName();
    return privateFolder(dir) ? dir : std::string();
}

std::string frame(const std::string& bytes) {
    const auto n = uint32_t(bytes.size());
    std::string out{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    return out + bytes;
}

// The path of a complete message at the start of `buffer`; nullopt while it
// is incomplete. `bad` is set for a length no path has.
std::optional<std::string> unframe(const std::string& buffer, bool& bad) {
    if (buffer.size() < 4) return std::nullopt;
    const auto* b = reinterpret_cast<const unsigned char*>(buffer.data());
    const uint32_t n = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    if (n > kMostPathBytes) {
        bad = true;
        return std::nullopt;
    }
    if (buffer.size() < size_t(4) + n) return std::nullopt;
    return buffer.substr(4, n);
}

sockaddr_un socketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);  // fitsSocketName
    return address;
}

using Clock = std::chrono::steady_clock;

// Waits until `fd` is ready for `events` or the deadline has passed.
bool waitUntil(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, int(left));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

// One later start, connected: its message is read as it comes, answered,
// and the connection closed; one that says nothing is dropped in time.
class Caller : public QObject {
  public:
    Caller(int fd, QObject* parent, std::function<void(std::string)> onPath)
        : QObject(parent),
          fd_(fd),
          onPath_(std::move(onPath)),
          readable_(fd, QSocketNotifier::Read) {
        connect(&readable_, &QSocketNotifier::activated, this, [this] { read(); });
        QTimer::singleShot(kClientPatienceMs, this, [this] { end(); });
    }
    ~Caller() override {
        readable_.setEnabled(false);  // before its descriptor goes
        ::close(fd_);
    }

  private:
    void read() {
        char chunk[4096];
        bool closed = false;  // by the other side, or an error
        for (;;) {
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n > 0) {
                buffer_.append(chunk, size_t(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        // A whole message is taken even when its sender has closed since.
        bool bad = false;
        const std::optional<std::string> path = unframe(buffer_, bad);
        if (path) ::send(fd_, &kTaken, 1, MSG_NOSIGNAL);
        if (path || bad || closed) end();
        if (path && onPath_) onPath_(*path);
    }

    void end() {
        readable_.setEnabled(false);
        deleteLater();
    }

    int fd_;
    std::string buffer_;
    std::function<void(std::string)> onPath_;
    QSocketNotifier readable_;
};

}  // namespace

SingleInstance::SingleInstance(const std::string& directory) {
    const std::string dir = directory.empty() ? runtimeDirectory() : directory;
    const std::string name = dir + "/pagora" + displayScope();
    if (dir.empty() || !fitsSocketName(name + ".socket")) return;
    directory_ = dir;
    socketPath_ = name + ".socket";
    lockPath_ = name + ".lock";
    const int fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    ::close(fd);
    usable_ = true;
    tryLock();
}

SingleInstance::~SingleInstance() {
    stopServer();
    if (lockFd_ >= 0) ::close(lockFd_);
}

bool SingleInstance::tryLock() {
    const int fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    lockFd_ = fd;
    return true;
}

SingleInstance::HandOver SingleInstance::handOver(const std::string& pathBytes, int timeoutMs) {
    if (isFirst()) return HandOver::BecameFirst;
    if (pathBytes.size() > kMostPathBytes) return HandOver::NoAnswer;
    const std::string message = frame(pathBytes);
    const sockaddr_un address = socketAddress(socketPath_);
    // The reader may hold the lock and not listen yet (it is starting), or no
    // longer listen (it is ending).
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) return HandOver::NoAnswer;
        bool connected =
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        // A listener whose queue is full answers later.
        if (!connected && errno == EAGAIN)
            connected = waitUntil(
                fd, POLLOUT, std::min(deadline, Clock::now() + std::chrono::milliseconds(500)));
        if (connected) {
            size_t sent = 0;
            while (sent < message.size() && waitUntil(fd, POLLOUT, deadline)) {
                const ssize_t n =
                    ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
                if (n < 0 && errno != EINTR && errno != EAGAIN) break;
                if (n > 0) sent += size_t(n);
            }
            char answer = 0;
            const bool taken = sent == message.size() && waitUntil(fd, POLLIN, deadline) &&
                               ::recv(fd, &answer, 1, 0) == 1 && answer == kTaken;
            ::close(fd);
            return taken ? HandOver::Taken : HandOver::NoAnswer;
        }
        ::close(fd);
        if (tryLock()) return HandOver::BecameFirst;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return HandOver::NoAnswer;
}

bool SingleInstance::listen(std::function<void(std::string)> onPath) {
    if (lockFd_ < 0) return false;
    onPath_ = std::move(onPath);
    const bool listening = startServer();
    watch_ = std::make_unique<QTimer>();
    connect(watch_.get(), &QTimer::timeout, this, &SingleInstance::keepFiles);
    watch_->start(kFileWatchMs);
    return listening;
}

bool SingleInstance::startServer() {
    // We hold the lock, so a socket file there was left by a reader that died.
    stopServer();
    ::unlink(socketPath_.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    const sockaddr_un address = socketAddress(socketPath_);
    struct stat st {};
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(socketPath_.c_str(), 0600) != 0 || ::listen(fd, 16) != 0 ||
        ::lstat(socketPath_.c_str(), &st) != 0) {
        ::close(fd);
        return false;
    }
    listenFd_ = fd;
    socketInode_ = st.st_ino;
    listening_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(listening_.get(), &QSocketNotifier::activated, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::stopServer() {
    if (listenFd_ < 0) return;
    listening_.reset();
    ::close(std::exchange(listenFd_, -1));
    // Only the socket file this reader made is removed.
    struct stat st {};
    if (::lstat(socketPath_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == socketInode_)
        ::unlink(socketPath_.c_str());
    socketInode_ = 0;
}

void SingleInstance::keepFiles() {
    ::mkdir(directory_.c_str(), 0700);  // the folder itself may have gone
    if (!isPrivateDirectory(directory_)) return;
    struct stat held {
    }, there{};
    if (::fstat(lockFd_, &held) == 0 &&
        (::stat(lockPath_.c_str(), &there) != 0 || there.st_ino != held.st_ino ||
         there.st_dev != held.st_dev)) {
        // A new lock file: taken unless a later start was quicker (it is then
        // a reader of its own, and nothing here can change that).
        const int old = std::exchange(lockFd_, -1);
        if (tryLock())
            ::close(old);
        else
            lockFd_ = old;
    }
    if (::lstat(socketPath_.c_str(), &there) != 0 || !S_ISSOCK(there.st_mode) ||
        there.st_ino != socketInode_)
        startServer();
}

void SingleInstance::accept() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        new Caller(fd, this, onPath_);
    }
}

}  // namespace pagora::qt
