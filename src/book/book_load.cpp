#include "book/book_load.h"

#include <atomic>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>

#include "book/chunking.h"
#include "book/decoding.h"
#include "book/line_breaker.h"
#include "book/worker_pool.h"

namespace pagora {
namespace {

using SteadyClock = std::chrono::steady_clock;
// Pending events run at least this often while the UI thread reads or waits.
constexpr auto kEventPeriod = std::chrono::milliseconds(15);
constexpr auto kWaitSlice = std::chrono::milliseconds(5);

enum class Encoding { Undecided, Cp936, Utf8 };

struct Chunk {
    Text text;                // the bytes read; cleaned and converted in place by a worker
    int64_t fileBytes = 0;    // how many bytes of the file it covers
    bool forcedCut = false;   // it ends inside a line (its read held no line break)
    bool deferred = false;    // a UTF-8 character may straddle its edge: wrapped last
    bool cleaned = false;     // (UI thread) its clean job has come back
    bool wrapQueued = false;  // (UI thread) its wrap job has been handed out
    Utf8Tally tally;          // set by the clean job while the encoding is open
    std::shared_ptr<const WrapBox> box;
};

// Trailing bytes of `text` that start a UTF-8 character without finishing it.
size_t incompleteUtf8Tail(std::string_view text) {
    for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto b = static_cast<unsigned char>(text[text.size() - back]);
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return need > back ? back : 0;
    }
    return 0;
}

// A UTF-8 text turned into code page 936 in its own buffer (the result is
// never longer), so the box keeps the memory the chunk was read into.
void convertUtf8InPlace(Text& text) {
    thread_local Text converted;
    converted.clear();
    appendUtf8AsAnsi(text, converted);
    assert(converted.size() <= text.capacity());
    text.assign(converted);
}

class Loader {
  public:
    Loader(ReadableFile& file, const BookLoadSettings& settings)
        : file_(file),
          settings_(settings),
          advances_(*settings.measurer, settings.font),
          fileSize_(file.size()),
          pool_(settings.workerThreads) {}

    std::optional<LoadedBook> run(LoadFailure& failure);

  private:
    struct Job {
        size_t index;
        Chunk* chunk;  // taken on the UI thread: the deque itself is not shared
        bool clean;
        Encoding wrapAs;  // Undecided: no wrap yet
    };

    bool readNextChunk(bool& atEnd);
    void submit(Job job);
    void runJob(const Job& job);  // on a worker
    void collect(bool wait);
    void onCleaned(size_t index);
    void queueWrap(size_t index, Encoding as);
    void tryDecide();
    void decide(Encoding encoding);
    void finishEncoding();
    void pumpEvents(bool force = false);
    void waitUntil(const std::function<bool()>& done);
    std::optional<LoadedBook> assemble(LoadFailure& failure);

    ReadableFile& file_;
    const BookLoadSettings& settings_;
    AdvanceTable advances_;
    const int64_t fileSize_;

    // UI thread only.
    std::deque<Chunk> chunks_;  // element addresses stay valid as it grows
    Text carry_;                // the start of the next chunk, already read
    int64_t position_ = 0;      // file offset of the next byte to read
    Encoding encoding_ = Encoding::Undecided;
    Utf8Tally tally_;
    int64_t talliedBytes_ = 0;
    bool deferNext_ = false;
    size_t outstanding_ = 0;
    int64_t wrappedLines_ = 0;
    bool tooLarge_ = false;
    SteadyClock::time_point lastPump_ = SteadyClock::now();

    // Shared with the workers.
    std::atomic<bool> decided_{false};
    std::atomic<bool> cancelled_{false};
    std::mutex doneMutex_;
    std::condition_variable doneSignal_;
    std::vector<std::pair<size_t, bool>> done_;  // (chunk, wrapped)

    WorkerPool pool_;  // last: joined before everything above goes
};

std::optional<LoadedBook> Loader::run(LoadFailure& failure) {
    if (fileSize_ < 0) {
        failure = LoadFailure::ReadError;
        return std::nullopt;
    }
    bool atEnd = fileSize_ == 0;
    while (!atEnd) {
        if (!readNextChunk(atEnd)) {
            cancelled_ = true;
            waitUntil([&] { return outstanding_ == 0; });
            failure = LoadFailure::ReadError;
            return std::nullopt;
        }
        collect(false);
    }
    if (settings_.onRead) settings_.onRead();
    pumpEvents(true);
    waitUntil([&] {
        for (const Chunk& chunk : chunks_)
            if (!chunk.cleaned && !chunk.wrapQueued) return false;
        return true;
    });
    finishEncoding();
    waitUntil([&] { return outstanding_ == 0 || tooLarge_; });
    if (tooLarge_) {
        cancelled_ = true;
        waitUntil([&] { return outstanding_ == 0; });
        failure = LoadFailure::TooLarge;
        return std::nullopt;
    }
    return assemble(failure);
}

bool Loader::readNextChunk(bool& atEnd) {
    const int64_t start = position_ - int64_t(carry_.size());
    const int64_t window = std::min<int64_t>(kChunkBytes, fileSize_ - start);
    const int64_t want = window - int64_t(carry_.size());
    Text bytes;
    bytes.reserve(size_t(window));
    bytes = carry_;
    bytes.resize(size_t(window));
    const int64_t got = want > 0 ? file_.readAt(position_, bytes.data() + carry_.size(), want) : 0;
    if (got < 0) return false;
    bytes.resize(carry_.size() + size_t(got));
    position_ += got;
    // The last read, or one cut short by a file that shrank.
    atEnd = start + window >= fileSize_ || got < want;

    carry_.clear();
    int64_t covered = int64_t(bytes.size());
    bool forced = false;
    if (!atEnd) {
        ChunkCut cut = cutChunk(bytes);
        if (cut.forced && encoding_ == Encoding::Utf8) {
            cut.end -= incompleteUtf8Tail(std::string_view(bytes).substr(0, cut.end));
            if (cut.end == 0) cut.end = bytes.size();
            cut.next = cut.end;
        }
        carry_.assign(bytes, cut.next);
        bytes.resize(cut.end);
        covered = int64_t(cut.next);
        forced = cut.forced;
    }
    if (bytes.empty() && covered == 0) return true;

    if (chunks_.empty() && startsWithUtf8Mark(bytes)) {
        bytes.erase(0, 3);  // an encoding mark, not text
        decide(Encoding::Utf8);
    }
    Chunk& chunk = chunks_.emplace_back();
    chunk.text = std::move(bytes);
    chunk.fileBytes = covered;
    chunk.forcedCut = forced;
    chunk.deferred = deferNext_ || (forced && encoding_ == Encoding::Undecided);
    deferNext_ = forced && encoding_ == Encoding::Undecided;
    const size_t index = chunks_.size() - 1;
    const bool wrapNow = encoding_ != Encoding::Undecided && !chunk.deferred;
    chunk.wrapQueued = wrapNow;
    submit({index, &chunk, true, wrapNow ? encoding_ : Encoding::Undecided});
    return true;
}

void Loader::submit(Job job) {
    ++outstanding_;
    pool_.submit([this, job] { runJob(job); });
}

void Loader::runJob(const Job& job) {
    Chunk& chunk = *job.chunk;
    bool wrapped = false;
    if (!cancelled_) {
        if (job.clean) {
            chunk.text.resize(cleanChunkInPlace(chunk.text.data(), chunk.text.size(), true));
            if (!decided_) chunk.tally = tallyUtf8(chunk.text);
        }
        if (job.wrapAs != Encoding::Undecided) {
            if (job.wrapAs == Encoding::Utf8) convertUtf8InPlace(chunk.text);
            thread_local LineScratch scratch;
            chunk.box = std::make_shared<const WrapBox>(
                wrapText(std::move(chunk.text), settings_.wrapWidthPx, advances_, scratch));
            wrapped = true;
        }
    }
    {
        std::lock_guard lock(doneMutex_);
        done_.emplace_back(job.index, wrapped);
    }
    doneSignal_.notify_one();
}

void Loader::collect(bool wait) {
    std::vector<std::pair<size_t, bool>> done;
    {
        std::unique_lock lock(doneMutex_);
        if (wait && done_.empty()) doneSignal_.wait_for(lock, kWaitSlice);
        done.swap(done_);
    }
    for (const auto& [index, wrapped] : done) {
        --outstanding_;
        if (cancelled_) continue;
        if (wrapped) {
            wrappedLines_ += chunks_[index].box->lineCount();
            if (wrappedLines_ > std::numeric_limits<int32_t>::max()) tooLarge_ = true;
        } else if (!chunks_[index].wrapQueued) {
            onCleaned(index);
        } else {
            chunks_[index].cleaned = true;
        }
    }
    pumpEvents();
}

void Loader::onCleaned(size_t index) {
    Chunk& chunk = chunks_[index];
    chunk.cleaned = true;
    if (encoding_ == Encoding::Undecided) {
        tally_ += chunk.tally;
        talliedBytes_ += chunk.fileBytes;
        tryDecide();
    }
    if (chunk.wrapQueued || chunk.deferred) return;
    if (encoding_ != Encoding::Undecided) {
        queueWrap(index, encoding_);
    } else if (chunk.tally.highBytes == 0) {
        queueWrap(index, Encoding::Cp936);  // ASCII reads the same either way
    }
}

void Loader::queueWrap(size_t index, Encoding as) {
    chunks_[index].wrapQueued = true;
    submit({index, &chunks_[index], false, as});
}

// Decides as soon as the rest of the file can no longer change the answer of
// the 99 % rule (see looksLikeUtf8).
void Loader::tryDecide() {
    const int64_t rest = std::max<int64_t>(0, fileSize_ - talliedBytes_);
    const Utf8Tally& t = tally_;
    if (t.coveredBytes > 0 && t.coveredBytes * 100 >= (t.highBytes + rest) * 99) {
        decide(Encoding::Utf8);
    } else if ((t.coveredBytes + rest) * 100 < (t.highBytes + rest) * 99) {
        decide(Encoding::Cp936);
    }
}

void Loader::decide(Encoding encoding) {
    encoding_ = encoding;
    decided_ = true;
    for (size_t i = 0; i < chunks_.size(); ++i) {
        const Chunk& chunk = chunks_[i];
        if (chunk.cleaned && !chunk.wrapQueued && !chunk.deferred) queueWrap(i, encoding);
    }
}

// After the last read, with every chunk cleaned: the final judgement, the
// UTF-8 characters cut in two by forced cuts made before it, and the chunks
// that waited for both.
void Loader::finishEncoding() {
    if (encoding_ == Encoding::Undecided)
        decide(tallyLooksLikeUtf8(tally_) ? Encoding::Utf8 : Encoding::Cp936);
    for (size_t i = 0; i + 1 < chunks_.size(); ++i) {
        Chunk& chunk = chunks_[i];
        if (!chunk.forcedCut || !chunk.deferred || encoding_ != Encoding::Utf8) continue;
        const size_t tail = incompleteUtf8Tail(chunk.text);
        chunks_[i + 1].text.insert(0, chunk.text, chunk.text.size() - tail, tail);
        chunk.text.resize(chunk.text.size() - tail);
    }
    for (size_t i = 0; i < chunks_.size(); ++i)
        if (!chunks_[i].wrapQueued) queueWrap(i, encoding_);
}

void Loader::pumpEvents(bool force) {
    if (!settings_.events) return;
    if (force || SteadyClock::now() - lastPump_ >= kEventPeriod) {
        settings_.events->processEvents();
        lastPump_ = SteadyClock::now();
    }
}

void Loader::waitUntil(const std::function<bool()>& done) {
    while (!done()) collect(true);
}

std::optional<LoadedBook> Loader::assemble(LoadFailure& failure) {
    LoadedBook book;
    book.isUtf8 = encoding_ == Encoding::Utf8;
    int64_t next = 1;
    for (const Chunk& chunk : chunks_) {
        // A chunk left empty by cleaning (only line breaks and 0x00 bytes)
        // would add a blank line; it is kept only when it is the whole book.
        if (chunk.box->text().empty() && !(book.boxes.empty() && &chunk == &chunks_.back()))
            continue;
        book.boxes.push_back(chunk.box);
        book.boxFirstLine.push_back(int32_t(next));
        next += chunk.box->lineCount();
        if (next - 1 > std::numeric_limits<int32_t>::max()) {
            failure = LoadFailure::TooLarge;
            return std::nullopt;
        }
    }
    book.totalLines = int32_t(next - 1);
    return book;
}

}  // namespace

std::optional<LoadedBook> loadBook(ReadableFile& file, const BookLoadSettings& settings,
                                   LoadFailure* failure) {
    assert(settings.measurer);
    LoadFailure ignored = LoadFailure::None;
    LoadFailure& result = failure ? *failure : ignored;
    result = LoadFailure::None;
    Loader loader(file, settings);
    return loader.run(result);
}

}  // namespace pagora
