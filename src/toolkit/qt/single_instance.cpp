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
#include <cstdlib>

namespace pagora::qt {
namespace {

// A message is a 4-byte big-endian length and that many bytes of path; the
// reader answers one byte once it has the path.
constexpr uint32_t kMostPathBytes = 1 << 16;
constexpr char kTaken = 1;
// A later start that connects and then says nothing is dropped after this.
constexpr int kClientPatienceMs = 5000;

bool isPrivateDirectory(const std::string& dir) {
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

bool fitsSocketName(const std::string& path) {
    return path.size() < sizeof(sockaddr_un{}.sun_path);
}

// The user's runtime folder, else a folder of ours in /tmp; empty when neither
// is only the user's.
std::string runtimeDirectory() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && *xdg == '/' && isPrivateDirectory(xdg) &&
        fitsSocketName(std::string(xdg) + "/pagora.socket"))
        return xdg;
    const std::string dir = "/tmp/pagora-" + std::to_string(::getuid());
    ::mkdir(dir.c_str(), 0700);
    return isPrivateDirectory(dir) ? dir : std::string();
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
    if (dir.empty() || !fitsSocketName(dir + "/pagora.socket")) return;
    socketPath_ = dir + "/pagora.socket";
    lockPath_ = dir + "/pagora.lock";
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
    // We hold the lock, so a socket file there was left by a reader that died.
    const QString name = QString::fromStdString(socketPath_);
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) {
        server_.reset();
        return false;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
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
