/*
 * Wraps a book's first display lines from the start of its file, before the whole book loads.
 * readBookStart reads up to kStartBytes, drops any byte-order mark the encoding guess reports, and
 * hands the rest to wrapBookStart. wrapBookStart wraps ever larger prefixes through wrapGlance
 * until one holds the asked number of lines. wrapGlance cuts a prefix at its last line break,
 * settles and converts its encoding, then wraps it. prepareForBookStart builds the UTF-8 table
 * ahead when such a start will need it.
 */
#include "book/book_start.h"

#include <algorithm>

#include "book/chunking.h"
#include "book/decoding.h"
#include "book/utf8_table.h"

namespace pagora {
namespace {

// A first glance holds a page of twenty-odd full lines of Chinese, and more.
constexpr size_t kFirstGlanceBytes = size_t(2) << 10;

std::shared_ptr<const WrapBox> wrapGlance(std::string_view start, std::optional<TextEncoding> known,
                                          double widthPx, const AdvanceTable& advances,
                                          int64_t lines, bool marksOffEdges) {
    const ChunkCut cut =
        known && unitBytes(*known) == 2 ? cutUtf16Chunk(start, *known) : cutChunk(start);
    if (cut.forced) return nullptr;  // not one whole line
    Text bytes(start.substr(0, cut.end));
    std::optional<TextEncoding> as = known;
    if (!as || !isConverted(*as)) {
        // Bytes in an encoding that is not converted lose their NUL and SUB bytes before the
        // tally, so those bytes never sway it.
        bytes.resize(dropNulAndSubInPlace(bytes.data(), bytes.size()));
        if (!as) {
            Utf8Tally tally;
            tallyUtf8From(bytes, 0, tally, true);
            // Pure ASCII (no byte of 0x80 or more) leaves the encoding unset, so it is read as
            // code page 936.
            if (tally.highBytes > 0 && tallyLooksLikeUtf8(tally)) as = TextEncoding::Utf8;
        }
    }
    if (as && (*as == TextEncoding::Utf8 || isConverted(*as))) {
        Text text;
        appendAsBookText(*as, bytes, text, true);
        bytes = std::move(text);
    }
    LineScratch scratch;
    auto box = std::make_shared<const WrapBox>(
        wrapChunk(std::move(bytes), widthPx, advances, scratch, marksOffEdges));
    // Fewer than `lines` lines is null, so the caller retries with a larger glance.
    if (box->text().empty() || box->lineCount() < lines) return nullptr;
    return box;
}

}  // namespace

std::shared_ptr<const WrapBox> wrapBookStart(std::string_view start,
                                             std::optional<TextEncoding> known, double widthPx,
                                             const AdvanceTable& advances, int64_t lines,
                                             bool marksOffEdges) {
    // As little as holds the lines: each character in it is measured.
    for (size_t glance = kFirstGlanceBytes;; glance *= 4) {
        // Glances grow fourfold: 2 KiB, 8 KiB, 32 KiB, so a full 32 KiB start takes at most three
        // tries.
        if (auto box =
                wrapGlance(start.substr(0, glance), known, widthPx, advances, lines, marksOffEdges))
            return box;
        // Once a glance covered all of `start`, a larger one would wrap the same bytes.
        if (glance >= start.size()) return nullptr;
    }
}

void prepareForBookStart(std::string_view start) {
    const std::optional<EncodingGuess> guess = judgeEncodingStart(start);
    if (guess ? isConverted(guess->encoding) : looksLikeUtf8(start.substr(0, kFirstGlanceBytes)))
        prepareUtf8Table();
}

std::optional<BookModel> readBookStart(ReadableFile& file, const BookLoadSettings& settings) {
    Text start(kStartBytes, '\0');
    const int64_t got = file.readAt(0, start.data(), int64_t(start.size()));
    // An empty or unreadable file, or a request for no lines, gives none.
    if (got <= 0 || settings.startLines <= 0) return std::nullopt;
    start.resize(size_t(got));
    const std::optional<EncodingGuess> guess = judgeEncodingStart(start, settings.encoding);
    std::optional<TextEncoding> known;
    if (guess) {
        start.erase(0, std::min(guess->markBytes, start.size()));
        known = guess->encoding;
    }
    // A shared table from settings is reused; otherwise one is measured from the settings'
    // measurer and font.
    const auto advances =
        settings.advances ? settings.advances
                          : std::make_shared<const AdvanceTable>(*settings.measurer, settings.font);
    auto box = wrapBookStart(start, known, settings.wrapWidthPx, *advances, settings.startLines,
                             settings.marksOffEdges);
    if (!box) return std::nullopt;
    // With no known encoding the model is tagged Gbk, the code-page-936 default.
    return BookModel::fromBoxes({std::move(box)}, known.value_or(TextEncoding::Gbk));
}

}  // namespace pagora
