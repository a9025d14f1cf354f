#include "book/loader.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>

#include "book/book_start.h"
#include "book/book_storage.h"
#include "book/chunking.h"
#include "book/decoding.h"
#include "book/line_breaker.h"
#include "book/text_encoding.h"
#include "book/utf8_table.h"
#include "book/worker_pool.h"

namespace pagora {
namespace {

using SteadyClock = std::chrono::steady_clock;
// Pending events run at least this often while the UI thread reads or waits.
constexpr auto kEventPeriod = std::chrono::milliseconds(15);
constexpr auto kWaitSlice = std::chrono::milliseconds(5);
// A measurer may keep memory per thread: Qt keeps a font engine per thread,
// which maps the font file and holds every page of it that a measured
// character touched (some 15 MB of a CJK face after a few thousand
// characters, for each worker). Once the first megabytes of a large book are
// wrapped, its common characters are measured: the workers are renewed then,
// and the fresh ones measure only the rare characters, so the book's text does
// not grow beside what the first ones held.
constexpr int64_t kRenewFrom = int64_t(32) << 20;  // books of this size and more
constexpr int64_t kRenewAfter = int64_t(8) << 20;  // file bytes wrapped
// How far the reading runs ahead of the cleaning, in file bytes.
constexpr int64_t kReadAhead = int64_t(8) << 20;

// What a book's bytes are taken as; Undecided until the whole-book judgement
// (looksLikeUtf8's 99 % rule over the tallies of all chunks) is certain.
// Converted: an encoding known from the start (a byte-order mark, UTF-16 or
// Big5 by their looks, or the reader's choice) other than these two, whose
// chunks are converted before they are cleaned.
enum class Encoding : int { Undecided, Cp936, Utf8, Converted };

// One chunk of the file on its way to a wrap box. A worker owns it while a
// job runs; the UI thread reads it after the job has reported back. Its text
// lies in the book's storage, where the file was read, and is cleaned,
// converted and wrapped there.
struct Chunk {
    char* home = nullptr;    // where it was read into the storage
    char* data = nullptr;    // its text: the bytes read, cleaned and converted in place
    char* end = nullptr;     // the end of its room in the storage (the next chunk's text)
    Text owned;              // its text when converted it outgrew where it was read
    size_t size = 0;         // of its text
    size_t readBytes = 0;    // of the file, at data, when it was read
    int64_t fileBytes = 0;   // how many bytes of the file it covers
    bool forcedCut = false;  // it ends inside a line (its read held no line break)
    bool deferred = false;   // a UTF-8 character may straddle its edge: wrapped last
    Utf8Tally tally;         // of its text, while the encoding is open
    size_t tallyEnd = 0;     // where the tally stopped in `text` (early when surely not UTF-8)
    int64_t untallied = 0;   // bytes after that
    bool tallied = false;
    Encoding wrappedAs = Encoding::Undecided;  // how `box` was made, if it was
    std::shared_ptr<const WrapBox> box;

    // UI thread only.
    bool cleaned = false;
    bool busy = false;  // a job for it is out
    int64_t lines = 0;  // lines of `box` counted into the total

    std::string_view text() const { return {data, size}; }
};

// A chunk of a converted book: the text read becomes the book text (UTF-8
// text of a book whose every chunk may be UTF-8, or the encoding known from
// the start). It is converted a piece at a time over the bytes already
// converted, so a worker holds only a piece's worth beside the book; a text
// that outgrows what was read for it goes on in memory of its own.
void convertInPlace(Chunk& chunk, TextEncoding encoding) {
    constexpr size_t kPieceBytes = size_t(64) << 10;
    thread_local Text piece;
    char* const base = chunk.data;
    const bool inStorage = chunk.owned.empty() || chunk.data != chunk.owned.data();
    // Its room: from its text (which a mended UTF-8 character may have moved
    // before where it was read) to where the next chunk's text starts.
    const size_t room = inStorage ? size_t(chunk.end - base) : chunk.owned.size();
    Text spilled;
    bool spilling = false;
    size_t read = 0, written = 0;
    while (read < chunk.size) {
        const size_t length = std::min(kPieceBytes, chunk.size - read);
        const bool last = read + length == chunk.size;
        piece.clear();
        size_t taken =
            appendAsBookText(encoding, std::string_view(base + read, length), piece, last);
        if (taken == 0) taken = appendAsBookText(encoding, {base + read, length}, piece, true);
        read += taken;
        // The bytes before `read` are converted: the text may take their place.
        const size_t free = read == chunk.size ? room : read;
        if (!spilling && written + piece.size() > free) {
            spilling = true;
            spilled.reserve(written + (chunk.size - read) * 2 + piece.size());
            spilled.assign(base, written);
        }
        if (spilling) {
            spilled += piece;
        } else {
            std::memcpy(base + written, piece.data(), piece.size());
            written += piece.size();
        }
    }
    if (spilling) {
        chunk.owned = std::move(spilled);
        chunk.data = chunk.owned.data();
        chunk.size = chunk.owned.size();
    } else {
        chunk.size = written;
    }
}

class Loader {
  public:
    Loader(ReadableFile& file, const BookLoadSettings& settings)
        : file_(file),
          settings_(settings),
          advances_(settings.advances
                        ? settings.advances
                        : std::make_shared<AdvanceTable>(*settings.measurer, settings.font)),
          fileSize_(file.size()),
          ownPool_(settings.pool ? nullptr : std::make_unique<WorkerPool>(settings.workerThreads)),
          pool_(settings.pool ? *settings.pool : *ownPool_) {}

    // The jobs refer to this loader: every one is back before it goes, which
    // a pool that outlives it does not see to by itself.
    ~Loader() { waitUntilIdle(); }

    std::optional<BookModel> run(LoadFailure& failure);

  private:
    enum class Step { Clean, FinishTally, Wrap, Rewrap };
    struct Job {
        Chunk* chunk;  // taken on the UI thread: the deque itself is not shared
        size_t index;
        Step step;
        Encoding as;  // for Wrap and Rewrap
    };

    bool readNextChunk(bool& atEnd);
    void judgeStart(std::string_view start);
    TextEncoding bookEncoding() const;
    bool judgedAgainstAPart() const;
    void submit(size_t index, Step step, Encoding as = Encoding::Undecided);
    void runJob(const Job& job);  // on a worker
    void cleanAndJudge(Chunk& chunk, bool deferred);
    void wrap(Chunk& chunk, Encoding as);
    void collect(bool wait);
    void showStartAtOnce();
    bool showStart();
    void handToOnStart(BookModel::Boxes boxes);
    void onJobDone(size_t index);
    void tryDecide();
    void decide(Encoding encoding);
    void handOut(size_t index);
    void finishEncoding();
    void pumpEvents(bool force = false);
    bool allIdle() const;
    void waitUntilIdle();
    void fail();
    std::optional<BookModel> assemble(LoadFailure& failure);

    ReadableFile& file_;
    const BookLoadSettings& settings_;
    std::shared_ptr<const AdvanceTable> advances_;
    const int64_t fileSize_;
    // The encoding of a Converted book, set before the first chunk goes out.
    TextEncoding converted_ = TextEncoding::Gbk;
    // A code page 936 book is named GB18030 when its start holds a four-byte
    // sequence or GB18030's byte-order mark.
    bool fourByteStart_ = false;

    // The file's bytes, each at its file offset; the chunks' texts lie there.
    std::shared_ptr<BookStorage> storage_;

    // UI thread only.
    std::deque<Chunk> chunks_;  // element addresses stay valid as it grows
    int64_t nextChunk_ = 0;     // file offset where the next chunk starts
    int64_t position_ = 0;      // file offset of the next byte to read
    Encoding encoding_ = Encoding::Undecided;
    Utf8Tally tally_;        // of the chunks tallied so far
    int64_t untallied_ = 0;  // bytes of those chunks their tallies skipped
    int64_t talliedFileBytes_ = 0;
    bool deferNext_ = false;
    size_t markBytes_ = 0;  // the byte-order mark at the start of the file
    bool judged_ = false;   // the first read was judged
    size_t outstanding_ = 0;
    int64_t lines_ = 0;
    int64_t wrappedFileBytes_ = 0;  // of the chunks wrapped so far
    int64_t cleanedFileBytes_ = 0;  // of the chunks cleaned so far
    bool tooLarge_ = false;
    bool rereadFailed_ = false;
    bool readDone_ = false;
    bool startShown_ = settings_.startLines <= 0 || !settings_.onStart;
    Text startBytes_;  // the start of the first read, for showStartAtOnce
    SteadyClock::time_point lastPump_ = SteadyClock::now();

    // Shared with the workers.
    std::atomic<Encoding> shared_{Encoding::Undecided};
    std::atomic<bool> cancelled_{false};
    std::mutex doneMutex_;
    std::condition_variable doneSignal_;
    std::vector<size_t> done_;

    std::unique_ptr<WorkerPool> ownPool_;  // last: joined before everything above goes
    WorkerPool& pool_;
};

std::optional<BookModel> Loader::run(LoadFailure& failure) {
    if (fileSize_ < 0) {
        failure = LoadFailure::ReadError;
        return std::nullopt;
    }
    if (fileSize_ > 0) {
        storage_ = uint64_t(fileSize_) <= SIZE_MAX ? BookStorage::make(size_t(fileSize_)) : nullptr;
        if (!storage_) {  // no memory for it
            failure = LoadFailure::TooLarge;
            return std::nullopt;
        }
    }
    for (bool atEnd = fileSize_ == 0; !atEnd;) {
        if (!readNextChunk(atEnd)) {
            fail();
            failure = LoadFailure::ReadError;
            return std::nullopt;
        }
        collect(false);
        // Reading further ahead of the workers gains nothing, and the text
        // read would stand beside the first workers' font memory.
        while (position_ - cleanedFileBytes_ > kReadAhead && outstanding_ > 0) collect(true);
    }
    readDone_ = true;
    if (settings_.onRead) settings_.onRead();
    pumpEvents(true);
    waitUntilIdle();
    if (!tooLarge_) finishEncoding();
    waitUntilIdle();
    if (rereadFailed_) {
        fail();
        failure = LoadFailure::ReadError;
        return std::nullopt;
    }
    if (tooLarge_) {
        fail();
        failure = LoadFailure::TooLarge;
        return std::nullopt;
    }
    return assemble(failure);
}

// Reads on from where the last read ended, into the storage at the file's
// offsets: the part of the last read after its chunk's cut is already in
// place before it, so a chunk is never copied.
bool Loader::readNextChunk(bool& atEnd) {
    const int64_t start = nextChunk_;
    const int64_t window = std::min<int64_t>(kChunkBytes, fileSize_ - start);
    const int64_t want = window - (position_ - start);
    char* const first = storage_->data() + start;
    const int64_t got = want > 0 ? file_.readAt(position_, storage_->data() + position_, want) : 0;
    if (got < 0 || got > want) return false;
    position_ += got;
    // The last read, or one cut short by a file that shrank.
    atEnd = start + window >= fileSize_ || got < want;
    std::string_view bytes(first, size_t(position_ - start));
    int64_t covered = int64_t(bytes.size());
    bool forced = false;
    if (!judged_) {
        judged_ = true;
        judgeStart(bytes);
        if (!atEnd && !startShown_) {
            const std::string_view text = bytes.substr(std::min(markBytes_, bytes.size()));
            startBytes_.assign(text.substr(0, std::min(text.size(), kStartBytes)));
        }
    }
    if (!atEnd) {
        ChunkCut cut = encoding_ == Encoding::Converted && unitBytes(converted_) == 2
                           ? cutUtf16Chunk(bytes, converted_)
                           : cutChunk(bytes);
        if (cut.forced && encoding_ == Encoding::Converted) {
            cut.end = characterBoundaryBefore(converted_, bytes.substr(0, cut.end));
            if (cut.end == 0) cut.end = bytes.size();
            cut.next = cut.end;
        }
        if (cut.forced && encoding_ == Encoding::Utf8) {
            cut.end -= incompleteUtf8Tail(bytes.substr(0, cut.end));
            if (cut.end == 0) cut.end = bytes.size();
            cut.next = cut.end;
        }
        bytes = bytes.substr(0, cut.end);
        covered = int64_t(cut.next);
        forced = cut.forced;
    }
    nextChunk_ = start + covered;
    if (covered == 0) return true;

    if (chunks_.empty()) bytes.remove_prefix(std::min(markBytes_, bytes.size()));  // not text
    Chunk& chunk = chunks_.emplace_back();
    chunk.home = const_cast<char*>(bytes.data());
    chunk.data = chunk.home;
    chunk.size = bytes.size();
    chunk.readBytes = bytes.size();
    chunk.end = chunk.home + bytes.size();
    chunk.fileBytes = covered;
    chunk.forcedCut = forced;
    // A cut made on a code page 936 boundary before the encoding is known may
    // split a UTF-8 character: both chunks wait for the judgement.
    const bool openCut = forced && encoding_ == Encoding::Undecided;
    chunk.deferred = deferNext_ || openCut;
    deferNext_ = openCut;
    submit(chunks_.size() - 1, Step::Clean);
    if (!startBytes_.empty()) showStartAtOnce();
    return true;
}

// The first read tells what it can before any chunk goes out: the encoding
// the reader chose, a byte-order mark, UTF-16 or Big5. Otherwise the whole-book
// UTF-8 judgement decides between UTF-8 and code page 936.
void Loader::judgeStart(std::string_view start) {
    const std::optional<EncodingGuess> guess = judgeEncodingStart(start, settings_.encoding);
    fourByteStart_ = holdsGb18030Sequence(start);
    if (!guess) return;
    markBytes_ = guess->markBytes;
    if (guess->encoding == TextEncoding::Gb18030 && markBytes_ > 0) fourByteStart_ = true;
    converted_ = guess->encoding;
    if (guess->encoding == TextEncoding::Utf8)
        decide(Encoding::Utf8);
    else if (isConverted(guess->encoding))
        decide(Encoding::Converted);
    else
        decide(Encoding::Cp936);
}

TextEncoding Loader::bookEncoding() const {
    if (encoding_ == Encoding::Utf8) return TextEncoding::Utf8;
    if (encoding_ == Encoding::Converted) return converted_;
    if (settings_.encoding) return *settings_.encoding;
    return fourByteStart_ ? TextEncoding::Gb18030 : TextEncoding::Gbk;
}

void Loader::submit(size_t index, Step step, Encoding as) {
    Chunk& chunk = chunks_[index];
    assert(!chunk.busy);
    chunk.busy = true;
    ++outstanding_;
    pool_.submit([this, job = Job{&chunk, index, step, as}] { runJob(job); });
}

void Loader::runJob(const Job& job) {
    Chunk& chunk = *job.chunk;
    if (!cancelled_) {
        switch (job.step) {
            case Step::Clean:
                cleanAndJudge(chunk, chunk.deferred);
                break;
            case Step::FinishTally:
                if (chunk.box) {  // wrapped meanwhile, which moved its bytes: start again
                    chunk.tally = Utf8Tally();
                    tallyUtf8From(chunk.box->text(), 0, chunk.tally, false);
                } else {
                    tallyUtf8From(chunk.text(), chunk.tallyEnd, chunk.tally, false);
                }
                chunk.untallied = 0;
                break;
            case Step::Wrap:
                wrap(chunk, job.as);
                break;
            case Step::Rewrap:  // a chunk wrapped as code page 936 in a UTF-8 book
                chunk.size = chunk.box->text().size();  // its cleaned text, where it lies
                chunk.box.reset();
                wrap(chunk, job.as);
                break;
        }
    }
    {
        std::lock_guard lock(doneMutex_);
        done_.push_back(job.index);
    }
    doneSignal_.notify_one();
}

// Drops 0x00 and 0x1A and, while the book's encoding is open, tallies the
// chunk (line breaks count for nothing in a tally, so the blank lines can wait
// for the line breaker, which drops them). Then it is wrapped at once, in the
// hope that the book is what the chunk looks like on its own: code page 936
// when it cannot be UTF-8 or holds no byte of 0x80 or more (it reads the same
// either way), UTF-8 otherwise. A hope the judgement disappoints costs a
// rewrap (or, for a chunk converted from UTF-8, a read and a wrap).
void Loader::cleanAndJudge(Chunk& chunk, bool deferred) {
    Encoding as = shared_.load();
    if (as == Encoding::Converted) {
        // Its zero bytes may be halves of characters: converted first.
        convertInPlace(chunk, converted_);
        wrap(chunk, as);
        return;
    }
    chunk.size = dropNulAndSubInPlace(chunk.data, chunk.size);
    if (as == Encoding::Undecided) {
        chunk.tallyEnd = tallyUtf8From(chunk.text(), 0, chunk.tally, true);
        chunk.untallied = int64_t(chunk.size - chunk.tallyEnd);
        chunk.tallied = true;
        const bool utf8 = chunk.tally.highBytes > 0 && tallyLooksLikeUtf8(chunk.tally);
        as = utf8 ? Encoding::Utf8 : Encoding::Cp936;
    }
    if (!deferred && as != Encoding::Undecided) wrap(chunk, as);
}

void Loader::wrap(Chunk& chunk, Encoding as) {
    if (as == Encoding::Utf8) convertInPlace(chunk, TextEncoding::Utf8);
    thread_local LineScratch scratch;
    BrokenLines broken = breakLinesInPlace(chunk.data, chunk.size, settings_.wrapWidthPx,
                                           *advances_, scratch, settings_.marksOffEdges);
    chunk.size = broken.size;
    if (chunk.data == chunk.owned.data() && !chunk.owned.empty()) {
        chunk.owned.resize(chunk.size);
        chunk.box =
            std::make_shared<const WrapBox>(std::move(chunk.owned), std::move(broken.lineStarts));
        chunk.owned = Text();
        chunk.data = chunk.home;
        storage_->release(chunk.home, chunk.end);
    } else {
        chunk.box =
            std::make_shared<const WrapBox>(storage_, chunk.text(), std::move(broken.lineStarts));
        storage_->release(chunk.data + chunk.size, chunk.end);
    }
    chunk.wrappedAs = as;
}

void Loader::collect(bool wait) {
    std::vector<size_t> done;
    {
        std::unique_lock lock(doneMutex_);
        if (wait && done_.empty()) doneSignal_.wait_for(lock, kWaitSlice);
        done.swap(done_);
    }
    for (size_t index : done) onJobDone(index);
    pumpEvents(!done.empty() && showStart());
}

// The first page from the start of the first read, wrapped here while the
// workers take the first chunks.
void Loader::showStartAtOnce() {
    const Text start = std::exchange(startBytes_, {});
    std::optional<TextEncoding> known;
    if (encoding_ != Encoding::Undecided) known = bookEncoding();
    if (auto box = wrapBookStart(start, known, settings_.wrapWidthPx, *advances_,
                                 settings_.startLines, settings_.marksOffEdges)) {
        handToOnStart({std::move(box)});
        pumpEvents(true);
    }
}

// Hands the book's start to onStart once its chunks are wrapped, unless it is
// the whole book (then it is shown whole); true when it did.
bool Loader::showStart() {
    if (startShown_ || cancelled_ || tooLarge_) return false;
    BookModel::Boxes boxes;
    int64_t lines = 0;
    size_t used = 0;
    for (; used < chunks_.size() && lines < settings_.startLines; ++used) {
        const Chunk& chunk = chunks_[used];
        if (chunk.busy || !chunk.box) return false;
        // Wrapped in a hope the judgement has since turned down: wrapped anew soon.
        if (encoding_ != Encoding::Undecided && chunk.wrappedAs != encoding_ &&
            chunk.tally.highBytes > 0)
            return false;
        if (chunk.box->text().empty()) continue;  // left out of the book too
        boxes.push_back(chunk.box);
        lines += chunk.box->lineCount();
    }
    if (lines < settings_.startLines || (readDone_ && used == chunks_.size())) return false;
    handToOnStart(std::move(boxes));
    return true;
}

void Loader::handToOnStart(BookModel::Boxes boxes) {
    startShown_ = true;
    if (auto start = BookModel::fromBoxes(std::move(boxes), bookEncoding()))
        settings_.onStart(*start);
}

void Loader::onJobDone(size_t index) {
    Chunk& chunk = chunks_[index];
    chunk.busy = false;
    --outstanding_;
    if (cancelled_) return;
    if (chunk.box) {
        if (chunk.lines == 0) {
            wrappedFileBytes_ += chunk.fileBytes;
            if (fileSize_ >= kRenewFrom && wrappedFileBytes_ >= kRenewAfter &&
                wrappedFileBytes_ - chunk.fileBytes < kRenewAfter)
                pool_.renew();
        }
        lines_ += chunk.box->lineCount() - chunk.lines;
        chunk.lines = chunk.box->lineCount();
        if (lines_ > settings_.maxTotalLines) tooLarge_ = true;
    }
    if (chunk.cleaned) return;  // a later step: nothing more to learn
    chunk.cleaned = true;
    cleanedFileBytes_ += chunk.fileBytes;
    if (encoding_ != Encoding::Undecided) {
        handOut(index);  // the chunk may still need its wrap or a rewrap
        return;
    }
    if (chunk.tallied) {
        tally_ += chunk.tally;
        untallied_ += chunk.untallied;
        talliedFileBytes_ += chunk.fileBytes;
        tryDecide();
    }
}

// Decides as soon as nothing still unseen can change the answer of the 99 %
// rule: neither the file not yet read nor the parts of chunks whose tallies
// stopped early.
void Loader::tryDecide() {
    const int64_t rest = std::max<int64_t>(0, fileSize_ - talliedFileBytes_) + untallied_;
    if (surelyUtf8(tally_, rest)) {
        decide(Encoding::Utf8);
    } else if (surelyNotUtf8(tally_, rest)) {
        decide(Encoding::Cp936);
    }
}

// Records the judgement and hands out what it makes possible: wraps of the
// chunks that waited, and rewraps of those wrapped as code page 936 in hope.
void Loader::decide(Encoding encoding) {
    encoding_ = encoding;
    shared_ = encoding;
    for (size_t i = 0; i < chunks_.size(); ++i) handOut(i);
}

// With the encoding known: the wrap a chunk still needs, if any.
void Loader::handOut(size_t index) {
    Chunk& chunk = chunks_[index];
    if (!chunk.cleaned || chunk.busy || chunk.deferred) return;
    if (!chunk.box) {
        submit(index, Step::Wrap, encoding_);
    } else if (chunk.wrappedAs != encoding_ && chunk.tally.highBytes > 0) {
        if (chunk.wrappedAs == Encoding::Utf8) {
            // Converted in hope: its own bytes are gone, so they are read
            // again and go through cleaning and wrapping anew.
            chunk.data = chunk.home;
            const int64_t got =
                file_.readAt(chunk.home - storage_->data(), chunk.home, int64_t(chunk.readBytes));
            if (got < 0 || got > int64_t(chunk.readBytes)) rereadFailed_ = true;
            chunk.size = got > 0 ? size_t(got) : 0;
            submit(index, Step::Clean);
        } else {
            submit(index, Step::Rewrap, encoding_);
        }
    }
}

// After the last read, with every job back: finishes the judgement (tallies
// that stopped early are completed when the bounds did not settle it), mends
// the UTF-8 characters cut in two by forced cuts made before it, and hands out
// the chunks that waited.
void Loader::finishEncoding() {
    if (encoding_ == Encoding::Undecided) {
        for (size_t i = 0; i < chunks_.size(); ++i)
            if (chunks_[i].untallied > 0) submit(i, Step::FinishTally);
        waitUntilIdle();
        Utf8Tally total;
        for (const Chunk& chunk : chunks_) total += chunk.tally;
        encoding_ = tallyLooksLikeUtf8(total) ? Encoding::Utf8 : Encoding::Cp936;
    }
    for (size_t i = 0; i + 1 < chunks_.size(); ++i) {
        Chunk& chunk = chunks_[i];
        if (!chunk.forcedCut || !chunk.deferred || encoding_ != Encoding::Utf8) continue;
        // The tail moves to just before the next chunk's text: cleaning may
        // have shortened this one, so it may not be there yet.
        const size_t tail = incompleteUtf8Tail(chunk.text());
        Chunk& next = chunks_[i + 1];
        next.data -= tail;
        next.size += tail;
        chunk.size -= tail;
        chunk.end = next.data;
        std::memmove(next.data, chunk.data + chunk.size, tail);
    }
    for (Chunk& chunk : chunks_) chunk.deferred = false;
    decide(encoding_);
}

void Loader::pumpEvents(bool force) {
    if (!settings_.events) return;
    if (force || SteadyClock::now() - lastPump_ >= kEventPeriod) {
        settings_.events->processEvents();
        lastPump_ = SteadyClock::now();
    }
}

// Whether the whole-book judgement took the book as code page 936 while its
// start is UTF-8 of its own (a book pasted together from files in two
// encodings): whichever is taken, a part reads wrongly. Once the load is
// done, so the first page never waits for it.
bool Loader::judgedAgainstAPart() const {
    // What the start is judged on; fewer bytes of 0x80 or more in it may be
    // UTF-8 by chance.
    constexpr size_t kStartSample = 64 * 1024;
    constexpr int64_t kStartHighBytes = 256;
    if (settings_.encoding || markBytes_ > 0 || encoding_ != Encoding::Cp936 || chunks_.empty() ||
        !chunks_.front().box)
        return false;
    std::string_view start = chunks_.front().box->text();  // its bytes, cleaned
    start = start.substr(0, std::min(start.size(), kStartSample));
    start.remove_suffix(incompleteUtf8Tail(start));
    const Utf8Tally tally = tallyUtf8(start);
    return tally.highBytes >= kStartHighBytes && tallyLooksLikeUtf8(tally);
}

void Loader::waitUntilIdle() {
    while (outstanding_ > 0) collect(true);
}

void Loader::fail() {
    cancelled_ = true;
    waitUntilIdle();
}

std::optional<BookModel> Loader::assemble(LoadFailure& failure) {
    BookModel::Boxes boxes;
    for (const Chunk& chunk : chunks_) {
        assert(chunk.box);
        // A chunk left empty by cleaning (only line breaks and 0x00 bytes)
        // would add a blank line; it is kept only when it is the whole book.
        if (chunk.box->text().empty() && !(boxes.empty() && &chunk == &chunks_.back())) continue;
        boxes.push_back(chunk.box);
    }
    auto book = BookModel::fromBoxes(std::move(boxes), bookEncoding(), settings_.maxTotalLines);
    if (!book) failure = LoadFailure::TooLarge;
    if (book && judgedAgainstAPart()) book->markEncodingGuessed();
    return book;
}

}  // namespace

std::optional<BookModel> loadBook(ReadableFile& file, const BookLoadSettings& settings,
                                  LoadFailure* failure) {
    assert(settings.measurer);
    LoadFailure ignored = LoadFailure::None;
    LoadFailure& result = failure ? *failure : ignored;
    result = LoadFailure::None;
    Loader loader(file, settings);
    return loader.run(result);
}

}  // namespace pagora
