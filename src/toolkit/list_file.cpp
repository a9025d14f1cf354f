/*
 * Turns list-file bytes into bounded lines. LineGatherer takes bytes piece by piece, splits them
 * at LF, drops a CR before it and drops empty lines, and leaves out lines over mostLineBytes and
 * any after mostLines, remembering that it did so. listLinesOf feeds it one string cut at
 * mostBytes. readListFile feeds it 64 KiB reads from a file until a bound is met, and reports
 * skipped lines on standard error once per path. faultText and notKeptNote build the status line's
 * note for a file that was not written.
 */
#include "toolkit/list_file.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

#include "toolkit/file_names.h"

namespace pagora {
namespace {

// Gathers lines from bytes fed piece by piece, within the bounds.
class LineGatherer {
  public:
    explicit LineGatherer(const ListBounds& bounds) : bounds_(bounds) {}

    // Once full, feed adds no more lines; it only looks for bytes other than line ends.
    bool full() const { return lines_.size() >= bounds_.mostLines; }

    void feed(std::string_view bytes) {
        while (!bytes.empty()) {
            if (full()) {
                // Only line ends left count as nothing skipped.
                if (bytes.find_first_not_of("\r\n") != std::string_view::npos) skipped_ = true;
                return;
            }
            const size_t end = bytes.find('\n');
            const std::string_view part = bytes.substr(0, end);
            // One byte more than the bound may be the CR before the LF.
            const size_t length = line_.size() + part.size();
            // A line is dropped as soon as it cannot fit, so a huge line never builds up in
            // memory; `length > 0` keeps `length - 1` from wrapping. With mostLineBytes 5,
            // "abcde\r" (6 bytes) is still kept, while "abcdef\r" (7 bytes) is dropped.
            if (!tooLong_ && length > 0 && length - 1 > bounds_.mostLineBytes) {
                tooLong_ = true;
                line_.clear();
            }
            if (!tooLong_) line_ += part;
            // No LF yet: the part stays in line_ for the next feed, so a line may span pieces.
            if (end == std::string_view::npos) return;
            endLine();
            bytes.remove_prefix(end + 1);
        }
    }

    std::vector<Text> finish(bool* skipped) {
        // A last line without an LF still counts, and a too-long one still marks skipped.
        if (!line_.empty() || tooLong_) endLine();
        if (skipped) *skipped = skipped_;
        return std::move(lines_);
    }

    // Reading stops here: a line cut off is not one.
    void skipRest() {
        skipped_ = true;
        // The partial line is dropped; for example, "ab\ncd" cut at 4 bytes gives only "ab".
        line_.clear();
        tooLong_ = false;
    }

  private:
    void endLine() {
        if (!line_.empty() && line_.back() == '\r') line_.pop_back();
        // Checked again once the CR is gone: "abcdef" with no CR passed feed's test (6 - 1 is not
        // above 5) but is longer than 5 here.
        if (tooLong_ || line_.size() > bounds_.mostLineBytes)
            skipped_ = true;
        else if (!line_.empty())
            lines_.push_back(line_);
        line_.clear();
        tooLong_ = false;
    }

    const ListBounds bounds_;
    std::vector<Text> lines_;
    Text line_;
    bool tooLong_ = false;
    bool skipped_ = false;
};

// The set, held under its mutex, reports each path at most once per run, from any thread.
void sayOnceSkipped(const Text& path) {
    static std::mutex guard;
    static std::set<Text> said;
    const std::lock_guard lock(guard);
    if (!said.insert(path).second) return;
    std::fprintf(stderr, "pagora: %s holds lines too long or too many; they were skipped\n",
                 textToSystemPath(path).c_str());
}

// None and Other fall through to the general write-error words.
Text faultText(FileFault fault) {
    switch (fault) {
        case FileFault::Denied:
            return "没有写入权限";
        case FileFault::Full:
            return "磁盘已满";
        case FileFault::NotAFile:
            return "同名的不是文件";
        case FileFault::Busy:
            return "文件被另一个阅读器占用";
        case FileFault::Unreadable:
            return "文件无法读取";
        case FileFault::None:
        case FileFault::Other:
            break;
    }
    return "写入出错";
}

}  // namespace

std::vector<Text> listLinesOf(std::string_view bytes, const ListBounds& bounds, bool* skipped) {
    LineGatherer gatherer(bounds);
    // Only the first mostBytes bytes are fed; substr takes the whole string when it is shorter.
    gatherer.feed(bytes.substr(0, bounds.mostBytes));
    if (bytes.size() > bounds.mostBytes) gatherer.skipRest();
    return gatherer.finish(skipped);
}

std::optional<std::vector<Text>> readListFile(const Files& files, const Text& path,
                                              const ListBounds& bounds) {
    const std::unique_ptr<ReadableFile> file = files.openForReading(path);
    if (!file) {
        // A missing file gives no lines, while one that is there but cannot be opened gives
        // nullopt, so callers can tell the two apart.
        if (files.exists(path)) return std::nullopt;
        return std::vector<Text>();
    }
    LineGatherer gatherer(bounds);
    char buffer[1 << 16];
    int64_t offset = 0;
    while (!gatherer.full()) {
        // With the byte bound reached, the rest counts as skipped only if the file holds more.
        if (size_t(offset) >= bounds.mostBytes) {
            if (file->size() > offset) gatherer.skipRest();
            break;
        }
        // Each read is capped by the buffer and by the bytes still allowed under mostBytes.
        const int64_t want = int64_t(std::min(sizeof buffer, bounds.mostBytes - size_t(offset)));
        const int64_t n = file->readAt(offset, buffer, want);
        // A failed read discards everything gathered so far.
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        gatherer.feed(std::string_view(buffer, size_t(n)));
        offset += n;
    }
    // Only when the line bound stopped reading and the file holds more.
    if (gatherer.full() && file->size() > offset) {
        // What follows the last line read may be only line ends.
        const int64_t n = file->readAt(offset, buffer, 4096);
        if (n > 0) gatherer.feed(std::string_view(buffer, size_t(n)));
    }
    bool skipped = false;
    std::vector<Text> lines = gatherer.finish(&skipped);
    if (skipped) sayOnceSkipped(path);
    return lines;
}

Text notKeptNote(std::string_view what, FileFault fault) {
    return Text(what) + "未能保存（" + faultText(fault) + "），本次仍然有效";
}

}  // namespace pagora
