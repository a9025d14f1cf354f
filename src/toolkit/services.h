#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/text.h"

namespace pagora {

struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds of a monotonic clock.
    virtual int64_t uptimeMs() const = 0;
    virtual LocalTime localTime() const = 0;
};

// The UI thread's event loop.
class EventLoop {
  public:
    virtual ~EventLoop() = default;
    // Lets pending events run once. UI thread only.
    virtual void processEvents() = 0;
    // Waits `ms` milliseconds while pending events run. UI thread only.
    virtual void waitLettingEventsRun(int ms) = 0;
    // Runs `task` on the UI thread soon. Any thread may call it.
    virtual void post(std::function<void()> task) = 0;
    // Ends the program at once with `code`.
    virtual void exit(int code) = 0;
};

// A timer whose periodic event reaches ReaderEvents::onTimerTick.
enum class TimerId { AutoTurn, EdgeHide };

class Timers {
  public:
    virtual ~Timers() = default;
    // A period above 0 (ms) runs the timer; 0 or less stops it. Setting the
    // period it already has changes nothing; a new positive period restarts it.
    virtual void setPeriod(TimerId timer, int periodMs) = 0;
    virtual int period(TimerId timer) const = 0;
};

// An open file for reading by position. Not shared between threads.
class ReadableFile {
  public:
    virtual ~ReadableFile() = default;
    virtual int64_t size() const = 0;
    // Reads up to `count` bytes at `offset` into `out`; the number read, 0 at
    // the end, -1 on an error.
    virtual int64_t readAt(int64_t offset, char* out, int64_t count) = 0;
};

// What a change made under a file's lock came to.
enum class FileChange {
    Written,    // the file holds the changed bytes
    Unchanged,  // the change asked for nothing new: the file was left as it was
    Failed,     // the lock, the read or the write failed: the file was left as it was
};

// Why a file could not be written.
enum class FileFault {
    None,
    Denied,      // no permission: a read-only folder or file
    Full,        // no room left on the disk or in the user's quota
    NotAFile,    // a folder or another kind of file stands at its name
    Busy,        // another reader held its lock too long
    Unreadable,  // it is there but cannot be read, so it is not replaced
    Other,
};

// The bytes of a file as a change under its lock sees them: no value when the
// file is missing. The change returns the new bytes, or no value to leave the
// file as it is.
using FileBytesChange =
    std::function<std::optional<std::string>(const std::optional<std::string>& bytes)>;

// File access. Paths are Texts joined with "/" (toolkit/file_names.h: code
// page 936, GB18030 for the rest); they become the system's bytes here. Any
// thread may call.
class Files {
  public:
    virtual ~Files() = default;
    // The directory the program keeps its files in, without a trailing "/".
    virtual Text runDirectory() const = 0;
    // The user's home directory, without a trailing "/" (the run directory
    // when the system names none).
    virtual Text homeDirectory() const = 0;
    virtual bool exists(const Text& path) const = 0;
    virtual bool isRegularFile(const Text& path) const = 0;
    virtual std::unique_ptr<ReadableFile> openForReading(const Text& path) const = 0;
    virtual std::optional<std::string> readAll(const Text& path) const = 0;
    // Replaces the file's content atomically (a temporary file beside it, then
    // a rename); false when it could not be written, the old file untouched.
    // The new file is the reader's own: readable by others (0644) unless the
    // file it replaces was not (0600); a link at `path` is replaced, never
    // followed, and its target's mode is never taken.
    virtual bool replaceAll(const Text& path, std::string_view bytes) = 0;
    // A read-modify-write that never loses another writer's work: holding an
    // advisory lock that every process changing the file this way takes, it
    // reads the file afresh, hands the bytes to `change` and replaces the file
    // atomically with what `change` returns. A file that exists but cannot
    // be read is never replaced (`change` is not called). Waits a few seconds
    // at most for another holder of the lock, then fails.
    virtual FileChange changeLocked(const Text& path, const FileBytesChange& change) = 0;
    // Removes what replacements of `path` interrupted by a crash left beside
    // it, once older than `olderThanSeconds` (a younger one may be another
    // process's replacement under way).
    // A folder given as `path` stands for every file in it.
    virtual void removeStaleTemporaries(const Text& path, int olderThanSeconds) = 0;
    // Why the last replaceAll or changeLocked that failed on the calling
    // thread failed.
    virtual FileFault lastFault() const { return FileFault::Other; }
    // The directory for files the program can always make again (measured
    // widths), without a trailing "/", created when missing; empty when there
    // is none.
    virtual Text cacheDirectory() { return {}; }

    // `changeLocked` for a change that always has new bytes: a file that
    // holds them already is left as it is. False when the file could not be
    // locked, read or written (the file then stays as it was).
    bool rewrite(const Text& path,
                 const std::function<std::string(const std::optional<std::string>&)>& change);
};

}  // namespace pagora
