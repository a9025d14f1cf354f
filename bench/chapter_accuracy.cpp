/*
 * Scores the automatic chapter-rule choice on generated books whose heading lines are known. Each
 * entry of the kinds table writes one book through a Book, which appends CR LF lines and records
 * where each chapter's heading lines start; plain lines it writes are not chapters.
 * reportChapterAccuracy runs chooseChapterRule on each book and maps every match back to the start
 * of its line. A match counts as right only when that line is a heading of a chapter not yet
 * listed. It prints precision, recall and F1 for each kind and for all kinds pooled.
 */
#include "chapter_accuracy.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "book/chapter_rules.h"
#include "book_generator.h"

namespace pagora::bench {
namespace {

// Prose paragraphs of the generator's books, their headings left out.
std::vector<std::string> proseParagraphs(bool classical) {
    // A 3 MiB generated book (3 << 20 bytes) serves as the source of prose in modern or classical
    // style.
    const std::string book = tools::generateBook({.sizeBytes = 3 << 20, .classical = classical});
    std::vector<std::string> paragraphs;
    for (size_t at = 0; at < book.size();) {
        size_t end = book.find("\r\n", at);
        if (end == std::string::npos) end = book.size();
        const std::string line = book.substr(at, end - at);
        // Only lines opening with the two full-width spaces of a paragraph indent are kept, which
        // leaves out the generator's headings and blank lines.
        if (line.starts_with("　　")) paragraphs.push_back(line);
        // Steps over the CR LF; after the last line `at` passes the end and the loop stops.
        at = end + 2;
    }
    return paragraphs;
}

// A book being written: its text (CR LF lines, a blank line after each) and,
// for each chapter, the offsets of the lines its heading takes.
class Book {
  public:
    // Holds `prose` by reference, so the vector must outlive the Book. It must not be empty, since
    // prose() takes an index modulo its size.
    explicit Book(const std::vector<std::string>& prose) : prose_(prose) {}

    void line(const std::string& words) { text_ += words + "\r\n\r\n"; }
    // One chapter may take several heading lines. Each line's start offset is recorded before the
    // line is appended, and a match on any of them lists that chapter.
    void heading(const std::vector<std::string>& lines) {
        chapters_.emplace_back();
        for (const std::string& words : lines) {
            chapters_.back().push_back(text_.size());
            line(words);
        }
    }
    void prose(int paragraphs) {
        // next_ carries on across calls, so successive paragraphs differ and the prose wraps
        // around only after every paragraph has been used once.
        for (int i = 0; i < paragraphs; ++i) line(prose_[next_++ % prose_.size()]);
    }

    const std::string& text() const { return text_; }
    const std::vector<std::vector<size_t>>& chapters() const { return chapters_; }

  private:
    const std::vector<std::string>& prose_;
    std::string text_;
    // For each chapter, the byte offsets at which its heading lines start in text_.
    std::vector<std::vector<size_t>> chapters_;
    size_t next_ = 0;
};

std::string digits(int n) {
    return std::to_string(n);
}

// A book kind: its printed name, whether it takes classical prose, and the code that writes its
// text and headings.
struct Kind {
    const char* name;
    bool classical;
    std::function<void(Book&)> write;
};

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = {
        {"classical 第N回 and couplets", true,
         [](Book& b) {
             for (int n = 1; n <= 120; ++n) {
                 b.heading(
                     {"第" + tools::chineseNumber(n) + "回　甄士隐梦幻识通灵　贾雨村风尘怀闺秀"});
                 b.prose(30);
             }
         }},
        {"web novel: contents, 楔子, 第300章第三阶段", false,
         [](Book& b) {
             // The contents block goes through line(), so its 320 chapter-like lines are not
             // headings, and any match on them lowers precision.
             b.line("目录");
             for (int n = 1; n <= 320; ++n) b.line("第" + digits(n) + "章 风起云涌");
             b.heading({"楔子"});
             b.prose(12);
             for (int n = 1; n <= 320; ++n) {
                 // Every seventh heading has its title glued to the number with no space.
                 b.heading({n % 7 == 0 ? "第" + digits(n) + "章第三阶段"
                                       : "第" + digits(n) + "章 风起云涌"});
                 b.prose(15);
             }
             b.heading({"尾声"});
             b.prose(10);
         }},
        {"headings written twice", false,
         [](Book& b) {
             for (int n = 1; n <= 80; ++n) {
                 const std::string number = "第" + tools::chineseNumber(n) + "章";
                 // Odd chapters get two different heading lines and even ones the same line twice.
                 // Listing both lines of one chapter counts the second entry as wrong.
                 b.heading({n % 2 ? number : number + " 归来", number + " 归来"});
                 b.prose(25);
             }
         }},
        {"numbered lines", false,
         [](Book& b) {
             for (int n = 1; n <= 60; ++n) {
                 // Odd headings are a Chinese numeral with 、 and even ones are bare digits.
                 b.heading({n % 2 ? tools::chineseNumber(n) + "、" : digits(n)});
                 b.prose(25);
             }
         }},
        {"Chapter N", false,
         [](Book& b) {
             for (int n = 1; n <= 60; ++n) {
                 b.heading({"Chapter " + digits(n)});
                 b.prose(25);
             }
         }},
        {"volumes 第N卷 with 第N章 under them", false,
         [](Book& b) {
             for (int n = 1; n <= 100; ++n) {
                 // A volume heading opens chapters 1, 21, 41, 61 and 81, numbered n / 20 + 1: 1
                 // for n = 1, 2 for n = 21, 3 for n = 41. Each volume counts as a chapter of its
                 // own.
                 if (n % 20 == 1) b.heading({"第" + tools::chineseNumber(n / 20 + 1) + "卷 烽烟"});
                 b.heading({"第" + tools::chineseNumber(n) + "章 " + (n % 2 ? "出山" : "入世")});
                 b.prose(20);
             }
         }},
        {"序章, 后记 and 第N节", false,
         [](Book& b) {
             b.heading({"序章"});
             b.prose(15);
             for (int n = 1; n <= 70; ++n) {
                 b.heading({"第" + digits(n) + "节　雨夜"});
                 b.prose(20);
             }
             b.heading({"后记"});
             b.prose(5);
         }},
        {"Roman numerals alone on a line", false,
         [](Book& b) {
             const char* roman[] = {"I",    "II",    "III",  "IV",    "V",    "VI",   "VII",
                                    "VIII", "IX",    "X",    "XI",    "XII",  "XIII", "XIV",
                                    "XV",   "XVI",   "XVII", "XVIII", "XIX",  "XX",   "XXI",
                                    "XXII", "XXIII", "XXIV", "XXV",   "XXVI", "XXVII"};
             for (const char* n : roman) {
                 b.heading({n});
                 b.prose(20);
             }
         }},
        {"part1 title, later bare numbers", false,
         [](Book& b) {
             for (int n = 1; n <= 21; ++n) {
                 b.heading({"part" + digits(n) + " 远行"});
                 b.prose(20);
             }
             // After 21 titled parts, the last six headings are the bare numbers 22 to 27.
             for (int n = 22; n <= 27; ++n) {
                 b.heading({digits(n)});
                 b.prose(20);
             }
         }},
        {"every heading after 正文", false,
         [](Book& b) {
             b.heading({"正文 序言"});
             b.prose(8);
             const char* titles[] = {"一个人的远行", "山雨欲来", "故人", "归途"};
             for (int n = 1; n <= 40; ++n) {
                 b.heading({std::string("正文 ") + titles[n % 4]});
                 b.prose(20);
             }
         }},
        {"front and back matter without numbers", false,
         [](Book& b) {
             for (const char* matter : {"出版说明", "代序 写在前面", "重印前记", "序"}) {
                 b.heading({matter});
                 b.prose(6);
             }
             for (int n = 1; n <= 40; ++n) {
                 b.heading({"第" + tools::chineseNumber(n) + "章 " + (n % 2 ? "雪" : "灯")});
                 b.prose(20);
             }
             for (const char* matter : {"番外", "译后记", "附录"}) {
                 b.heading({matter});
                 b.prose(6);
             }
         }},
        {"numbered titles in several spellings", false,
         [](Book& b) {
             for (int n = 1; n <= 30; ++n) {
                 const std::string spell[] = {digits(n) + ". 夜航", digits(n) + ".夜航",
                                              digits(n) + " 夜航", digits(n) + "：夜航"};
                 // spell[n % 4] cycles through the four spellings, so n = 1 uses the one with no
                 // space after the dot.
                 b.heading({spell[n % 4]});
                 b.prose(20);
             }
         }},
        {"four 一、 parts in a short book", false,
         [](Book& b) {
             for (int n = 1; n <= 4; ++n) {
                 b.heading({tools::chineseNumber(n) + "、童年"});
                 b.prose(12);
             }
         }},
        {"acts 第N幕 with numbered sections", false,
         [](Book& b) {
             for (int n = 1; n <= 5; ++n) {
                 b.heading({"第" + tools::chineseNumber(n) + "幕 庭院"});
                 for (int s = 1; s <= 4; ++s) {
                     // Section numbers are written as plain lines, not headings, so listing them
                     // costs precision.
                     b.line(digits(s));
                     b.prose(8);
                 }
             }
         }},
        {"the book's name with a number", false,
         [](Book& b) {
             for (int n = 1; n <= 10; ++n) {
                 b.heading({"白马啸西风" + digits(n)});
                 b.prose(25);
             }
         }},
        {"手记之N, each followed by 一", false,
         [](Book& b) {
             for (int n = 1; n <= 3; ++n) {
                 b.heading({"手记之" + tools::chineseNumber(n)});
                 for (int s = 1; s <= 5; ++s) {
                     // The numerals after each 手记 heading are plain lines as well.
                     b.line(tools::chineseNumber(s));
                     b.prose(8);
                 }
             }
         }},
        {"section numbers inside chapters", false,
         [](Book& b) {
             for (int n = 1; n <= 30; ++n) {
                 b.heading({"第" + tools::chineseNumber(n) + "章 长河"});
                 for (int s = 1; s <= 4; ++s) {
                     // Odd sections are HTML-tagged digits and even ones an indented Chinese
                     // numeral; neither is a heading.
                     b.line(s % 2 ? "<h3>" + digits(s) + "</h3>"
                                  : "　　" + tools::chineseNumber(s));
                     b.prose(6);
                 }
             }
         }},
        {"40 chapters of 12 一、 points", false,
         [](Book& b) {
             for (int n = 1; n <= 40; ++n) {
                 b.heading({"第" + digits(n) + "章 方法"});
                 for (int s = 1; s <= 12; ++s) {
                     // Twelve 、 points per chapter give 480 plain lines against 40 headings.
                     b.line(tools::chineseNumber(s) + "、要点");
                     b.prose(2);
                 }
             }
         }},
        {"prose that looks like headings", false,
         [](Book& b) {
             const char* traps[] = {"第一次见到他，是在春天。", "第三封信", "1998年",
                                    "第二天早上，他走了。",     "三个人。", "一、二、三！"};
             for (int n = 1; n <= 90; ++n) {
                 b.heading({"第" + tools::chineseNumber(n) + "章 " + (n % 3 ? "旧梦" : "新生")});
                 b.prose(10);
                 // One look-alike prose line per chapter, picked by n % 6, sits between two runs
                 // of ten paragraphs.
                 b.line(traps[n % 6]);
                 b.prose(10);
             }
         }},
    };
    return all;
}

}  // namespace

void reportChapterAccuracy() {
    std::printf("自动 on generated books of several kinds (aim: F1 0.97 over all headings)\n");
    const std::vector<std::string> modern = proseParagraphs(false),
                                   classical = proseParagraphs(true);
    const std::vector<ChapterRule>& rules = builtInChapterRules();
    size_t allRight = 0, allListed = 0, allChapters = 0, poor = 0;
    for (const Kind& kind : kinds()) {
        Book book(kind.classical ? classical : modern);
        kind.write(book);
        const std::string& text = book.text();
        // Maps each heading line's start offset to its chapter index, so a match's chapter can be
        // found.
        std::map<size_t, size_t> chapterOfLine;
        for (size_t c = 0; c < book.chapters().size(); ++c)
            for (size_t line : book.chapters()[c]) chapterOfLine[line] = c;
        const AutoChoice choice = chooseChapterRule(text, rules);
        std::vector<bool> listed(book.chapters().size(), false);
        size_t right = 0;
        for (const ChapterMatch& m : choice.matches) {
            const size_t feed = m.offset == 0 ? std::string::npos : text.rfind('\n', m.offset - 1);
            const size_t line = feed == std::string::npos ? 0 : feed + 1;
            const auto at = chapterOfLine.find(line);
            // A match off every heading line, or a second one for a chapter already listed, adds
            // nothing to `right` but still counts in listedCount.
            if (at == chapterOfLine.end() || listed[at->second]) continue;
            listed[at->second] = true;
            ++right;
        }
        const size_t listedCount = choice.matches.size(), chapters = book.chapters().size();
        const double precision = listedCount ? double(right) / double(listedCount) : 0;
        const double recall = chapters ? double(right) / double(chapters) : 0;
        // With 90 listed, 80 right and 100 chapters, precision is 0.889, recall 0.8 and F1 about
        // 0.842.
        const double f1 =
            precision + recall > 0 ? 2 * precision * recall / (precision + recall) : 0;
        // The totals pool the counts over every kind, so bigger books weigh more in the overall
        // figures.
        allRight += right, allListed += listedCount, allChapters += chapters;
        poor += f1 < 0.9;
        std::printf(
            "  %-44s rule %-8s %4zu listed, %4zu chapters: precision %5.1f %%, recall %5.1f %%, "
            "F1 %.3f %s\n",
            kind.name, rules[choice.rule].name.c_str(), listedCount, chapters, 100 * precision,
            100 * recall, f1, f1 >= 0.97 ? "ok" : "MISSED");
    }
    const double precision = allListed ? double(allRight) / double(allListed) : 0;
    const double recall = allChapters ? double(allRight) / double(allChapters) : 0;
    std::printf(
        "  all headings: precision %5.1f %%, recall %5.1f %%, F1 %.3f; %zu kinds under 0.9\n",
        100 * precision, 100 * recall,
        precision + recall > 0 ? 2 * precision * recall / (precision + recall) : 0, poor);
}

}  // namespace pagora::bench
