#pragma once
// One reader per user. Two readers would fight over the global hotkeys and
// overwrite each other's Bookmark.lst, so a later start hands its book to the
// reader that runs and exits.
//
// The first start takes a lock file and holds it for its whole life; the
// kernel drops the lock with the process, so a reader that crashed blocks
// nothing. Beside the lock it listens on a local socket; a later start finds
// the lock taken and sends its book's path over that socket. Lock and socket
// are named after the X display (one reader per display) and live in
// $XDG_RUNTIME_DIR, else in a folder of the user's cache (both only the
// user's); the reader makes them again when they are deleted under it.
#include <sys/types.h>

#include <QObject>
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;
class QTimer;

namespace pagora::qt {

class SingleInstance : public QObject {
  public:
    // Takes the lock when no reader of this user runs. `directory` empty picks
    // the user's runtime folder.
    explicit SingleInstance(const std::string& directory = {});
    ~SingleInstance() override;

    // True when this process is the user's reader (it holds the lock), also
    // when no lock could be made at all (then every start is a reader).
    bool isFirst() const { return lockFd_ >= 0 || !usable_; }

    enum class HandOver {
        Taken,        // the running reader has the path: this start is done
        BecameFirst,  // the reader ended meanwhile: this start is the reader now
        NoAnswer,     // a reader holds the lock but did not answer in time
    };
    // A later start: sends `pathBytes` (the book's absolute path as the file
    // system spells it; may be empty) to the reader that runs and waits until
    // it has taken them. Needs no event loop.
    HandOver handOver(const std::string& pathBytes, int timeoutMs = 5000);

    // The first start: listens for later starts, replacing a socket left by a
    // reader that crashed. Each path handed over reaches `onPath` on the UI
    // thread, its bytes as sent. Needs a QCoreApplication; false when the
    // socket could not be made (the reader runs on without it).
    bool listen(std::function<void(std::string)> onPath);

    const std::string& socketPath() const { return socketPath_; }

  private:
    bool tryLock();
    void accept();
    // Listens afresh on socketPath_, replacing whatever lies there.
    bool startServer();
    void stopServer();
    // Every second: a lock or socket file deleted (or replaced) under the
    // running reader is made again.
    void keepFiles();

    bool usable_ = false;
    int lockFd_ = -1;  // held by the first start
    std::string lockPath_;
    std::string socketPath_;
    std::function<void(std::string)> onPath_;
    int listenFd_ = -1;
    std::unique_ptr<QSocketNotifier> listening_;
    std::unique_ptr<QTimer> watch_;
    std::string directory_;
    ino_t socketInode_ = 0;  // of the socket file the server made
};

}  // namespace pagora::qt
