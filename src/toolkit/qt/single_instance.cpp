#include "toolkit/qt/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <cctype>
#include <cstdlib>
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

QByteArray frame(const std::string& bytes) {
    const auto n = uint32_t(bytes.size());
    QByteArray out;
    out.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    out.append(bytes.data(), qsizetype(bytes.size()));
    return out;
}

// The path of a complete message at the start of `buffer`; nullopt while it
// is incomplete. `bad` is set for a length no path has.
std::optional<std::string> unframe(const QByteArray& buffer, bool& bad) {
    if (buffer.size() < 4) return std::nullopt;
    const auto* b = reinterpret_cast<const unsigned char*>(buffer.constData());
    const uint32_t n = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    if (n > kMostPathBytes) {
        bad = true;
        return std::nullopt;
    }
    if (buffer.size() < qsizetype(4 + n)) return std::nullopt;
    return std::string(buffer.constData() + 4, n);
}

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
    if (server_) server_->close();  // removes the socket file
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
    // The reader may hold the lock and not listen yet (it is starting), or no
    // longer listen (it is ending).
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(socketPath_));
        if (socket.waitForConnected(int(std::min<qint64>(500, deadline.remainingTime())))) {
            socket.write(frame(pathBytes));
            if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
                return HandOver::NoAnswer;
            while (socket.bytesAvailable() < 1 &&
                   socket.waitForReadyRead(int(deadline.remainingTime()))) {
            }
            char answer = 0;
            return socket.read(&answer, 1) == 1 && answer == kTaken ? HandOver::Taken
                                                                    : HandOver::NoAnswer;
        }
        if (tryLock()) return HandOver::BecameFirst;
        QThread::msleep(100);
    }
    return HandOver::NoAnswer;
}

bool SingleInstance::listen(std::function<void(std::string)> onPath) {
    if (lockFd_ < 0) return false;
    onPath_ = std::move(onPath);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::accept);
    const bool listening = startServer();
    watch_ = std::make_unique<QTimer>();
    connect(watch_.get(), &QTimer::timeout, this, &SingleInstance::keepFiles);
    watch_->start(kFileWatchMs);
    return listening;
}

bool SingleInstance::startServer() {
    // We hold the lock, so a socket file there was left by a reader that died.
    const QString name = QString::fromStdString(socketPath_);
    server_->close();
    QLocalServer::removeServer(name);
    socketInode_ = 0;
    if (!server_->listen(name)) return false;
    struct stat st {};
    if (::lstat(socketPath_.c_str(), &st) == 0) socketInode_ = st.st_ino;
    return true;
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
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kClientPatienceMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            bool bad = false;
            const std::optional<std::string> path = unframe(*buffer, bad);
            if (bad) {
                socket->abort();
                return;
            }
            if (!path) return;
            buffer->clear();
            socket->write(&kTaken, 1);
            socket->flush();
            socket->disconnectFromServer();
            if (onPath_) onPath_(*path);
        });
    }
}

}  // namespace pagora::qt
