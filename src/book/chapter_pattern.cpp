#include "book/chapter_pattern.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <locale>
#include <vector>

#include "book/chapter_search.h"

namespace pagora {

// The logic's literals are compiled to code page 936, so the characters below
// reach the rewrite as their two bytes (第 = B5 DA, 　 = A1 A1, ： = A3 BA).
const std::string_view chapterPattern =
    R"re(第(?:.{1,6}|[\x20-\x7E]{7,12})(?:章|节|卷|集|部|篇|回)(?:[\t\x0B\x0C\r 　:：.、]|(?=\n)|\z).*|\((?:一|二|三|四|五|六|七|八|九|十|零|百|千|[0-9]){1,6}\)(?:[\t\x0B\x0C\r 　]|(?=\n)|\z).*|(?:一|二|三|四|五|六|七|八|九|十|零|百|千|[0-9]){1,6}\.(?:[\t\x0B\x0C\r 　]|(?=\n)|\z).*)re";

namespace {

// One character of any kind, as characterLength cuts the text: a four-byte
// sequence, a two-byte character, or a single byte. Atomic, so that a match
// never takes a lead byte alone where it has its trail byte.
constexpr std::string_view kAnyCharacter =
    R"re((?>[\x81-\xFE][\x30-\x39][\x81-\xFE][\x30-\x39]|[\x81-\xFE][\x40-\x7E\x80-\xFE]|[\s\S]))re";
// The same without the line feed: what "." stands for.
constexpr std::string_view kDotCharacter =
    R"re((?>[\x81-\xFE][\x30-\x39][\x81-\xFE][\x30-\x39]|[\x81-\xFE][\x40-\x7E\x80-\xFE]|[^\n]))re";

Text hexByte(unsigned char b) {
    char out[5];
    std::snprintf(out, sizeof out, "\\x%02X", b);
    return out;
}

// The two-byte characters from `from` to `to` (both two bytes long) as an
// alternation of byte sequences.
Text twoByteRange(std::string_view from, std::string_view to) {
    const auto a1 = static_cast<unsigned char>(from[0]), a2 = static_cast<unsigned char>(from[1]);
    const auto b1 = static_cast<unsigned char>(to[0]), b2 = static_cast<unsigned char>(to[1]);
    if (a1 == b1) return Text(from.substr(0, 1)) + "[" + hexByte(a2) + "-" + hexByte(b2) + "]";
    Text out = Text(from.substr(0, 1)) + "[" + hexByte(a2) + "-\\xFE]";
    if (a1 + 1 < b1) out += "|[" + hexByte(a1 + 1) + "-" + hexByte(b1 - 1) + "][\\x40-\\xFE]";
    return out + "|" + Text(to.substr(0, 1)) + "[\\x40-" + hexByte(b2) + "]";
}

// Rewrites one expression; see characterwiseExpression.
class Rewriter {
  public:
    explicit Rewriter(std::string_view e) : e_(e) {}

    Text run(Text& error) {
        while (i_ < e_.size() && error_.empty()) {
            const size_t inAt = i_;
            step();
            origin_.resize(out_.size(), inAt);
        }
        error = error_;
        return error_.empty() ? out_ : Text();
    }

    // The place in the expression that written byte `at` came from.
    size_t origin(size_t at) const { return at < origin_.size() ? origin_[at] : e_.size(); }

  private:
    void step() {
        const auto c = static_cast<unsigned char>(e_[i_]);
        if (e_.substr(i_, 3) == "(?#") {
            // A comment, dropped: the characters in it are not rewritten.
            const size_t close = e_.find(')', i_);
            if (close == std::string_view::npos) fail("(?# 注释缺少右括号 )");
            i_ = close == std::string_view::npos ? e_.size() : close + 1;
        } else if (e_.substr(i_, 2) == "\\Q") {
            quoted();
        } else if (e_.substr(i_, 3) == "\\x{") {
            fail(kUnicodeEscape);
        } else if (c == '\\') {
            escapeOutside();
        } else if (c == '[') {
            bracket();
        } else if (c == '.') {
            out_ += kDotCharacter;
            ++i_;
        } else if (c == '^' || c == '$') {
            // Lines end at line feeds only (Boost.Regex also ends them at
            // CR, FF and 0x85, a trail byte in code page 936), and a
            // line's CR belongs to it.
            out_ += c == '^' ? "(?<![^\\n])" : "(?![^\\n])";
            ++i_;
        } else if (c >= 0x80) {
            out_ += literal(characterLength(e_, i_));
        } else {
            out_ += char(c);
            ++i_;
        }
    }

    void fail(std::string_view why) { fail(why, i_); }
    void fail(std::string_view why, size_t at) {
        if (error_.empty()) error_ = Text(why), errorAt_ = at;
    }

    // The character at i_ (`n` bytes) as an atom that matches it alone, and
    // steps over it. Every byte is written as an escape: a trail byte may be
    // one of the expression's own signs ("|", "\\", "[", ...).
    Text literal(size_t n) {
        Text bytes;
        for (size_t k = 0; k < n; ++k) bytes += hexByte(static_cast<unsigned char>(e_[i_ + k]));
        i_ += n;
        return n > 1 ? "(?:" + bytes + ")" : bytes;
    }

    // \Q...\E: every character up to \E (or the end) stands for itself.
    void quoted() {
        i_ += 2;
        while (i_ < e_.size() && e_.substr(i_, 2) != "\\E") {
            const auto c = static_cast<unsigned char>(e_[i_]);
            out_ += literal(c >= 0x80 ? characterLength(e_, i_) : 1);
        }
        if (i_ < e_.size()) i_ += 2;
    }

  public:
    static constexpr std::string_view kUnicodeEscape =
        "\\x{...} 是 Unicode 编码，规则按字符匹配，请直接写出字符，如 [一-龥]";
    size_t errorAt() const { return errorAt_; }

  private:
    void escapeOutside() {
        if (i_ + 1 >= e_.size()) {
            out_ += e_[i_++];  // Boost reports the lone backslash
            return;
        }
        const auto d = static_cast<unsigned char>(e_[i_ + 1]);
        if (d >= 0x80) {
            ++i_;
            out_ += literal(characterLength(e_, i_));
        } else if (d == 'S' || d == 'W' || d == 'D') {
            // The negated classes take a whole character that is not blank,
            // word or digit.
            out_ += "(?:(?!\\" + Text(1, char(d + 'a' - 'A')) + ")" + Text(kAnyCharacter) + ")";
            i_ += 2;
        } else {
            out_ += e_.substr(i_, 2);
            i_ += 2;
        }
    }

    // One item inside a bracket at i_: its text and whether it is a Chinese
    // character (two or four bytes).
    struct Item {
        Text text;
        bool wide = false;
    };
    Item item() {
        const auto c = static_cast<unsigned char>(e_[i_]);
        if (c == '\\' && i_ + 1 < e_.size()) {
            if (static_cast<unsigned char>(e_[i_ + 1]) >= 0x80) {
                const size_t n = characterLength(e_, i_ + 1);
                Item it{Text(e_.substr(i_ + 1, n)), n > 1};
                i_ += 1 + n;
                return it;
            }
            size_t n = 2;
            if (e_[i_ + 1] == 'x') {
                if (i_ + 2 < e_.size() && e_[i_ + 2] == '{') {
                    fail(kUnicodeEscape);
                    while (i_ + n < e_.size() && e_[i_ + n] != '}') ++n;
                    ++n;
                } else {
                    while (n < 4 && i_ + n < e_.size() &&
                           std::isxdigit(static_cast<unsigned char>(e_[i_ + n])))
                        ++n;
                }
            }
            n = std::min(n, e_.size() - i_);
            Item it{Text(e_.substr(i_, n)), false};
            i_ += n;
            return it;
        }
        const size_t n = c >= 0x80 ? characterLength(e_, i_) : 1;
        Item it{Text(e_.substr(i_, n)), n > 1};
        i_ += n;
        return it;
    }

    void bracket() {
        ++i_;
        bool negated = false;
        if (i_ < e_.size() && e_[i_] == '^') negated = true, ++i_;
        Text ascii;
        std::vector<Text> wide;
        for (bool first = true;; first = false) {
            if (i_ >= e_.size()) {
                out_ += "[";  // unterminated: Boost reports it
                return;
            }
            if (e_[i_] == ']' && !first) break;
            if (e_[i_] == '[' && i_ + 1 < e_.size() &&
                (e_[i_ + 1] == ':' || e_[i_ + 1] == '=' || e_[i_ + 1] == '.')) {
                const size_t end = e_.find(Text(1, e_[i_ + 1]) + "]", i_ + 2);
                const size_t stop = end == std::string_view::npos ? e_.size() : end + 2;
                ascii += e_.substr(i_, stop - i_);
                i_ = stop;
                continue;
            }
            const size_t lowAt = i_;
            const Item low = item();
            if (i_ + 1 < e_.size() && e_[i_] == '-' && e_[i_ + 1] != ']') {
                ++i_;
                const Item high = item();
                if (!low.wide && !high.wide) {
                    ascii += low.text + "-" + high.text;
                } else if (low.text.size() == 2 && high.text.size() == 2 && low.wide && high.wide &&
                           low.text <= high.text) {
                    wide.push_back(twoByteRange(low.text, high.text));
                } else {
                    fail("方括号里的范围 " + low.text + "-" + high.text +
                             " 写得不对：两端须同为英文字符或同为汉字，且前小后大",
                         lowAt);
                    return;
                }
            } else if (low.wide) {
                Text bytes;
                for (const char b : low.text) bytes += hexByte(static_cast<unsigned char>(b));
                wide.push_back(bytes);
            } else {
                ascii += low.text;
            }
        }
        ++i_;  // the closing bracket
        Text positive;
        if (!ascii.empty()) positive = "[" + Text(ascii[0] == '^' ? "\\" : "") + ascii + "]";
        if (!wide.empty()) {
            Text alternatives = positive;
            for (const Text& w : wide) alternatives += (alternatives.empty() ? "" : "|") + w;
            positive = "(?:" + alternatives + ")";
        }
        if (!negated)
            out_ += positive;
        else
            out_ += "(?:(?!" + positive + ")" + Text(kAnyCharacter) + ")";
    }

    std::string_view e_;
    size_t i_ = 0;
    Text out_;
    std::vector<size_t> origin_;  // for each byte of out_, the place in e_ it came from
    Text error_;
    size_t errorAt_ = 0;
};

// The 1-based number of the character at byte `at` of `expression`.
size_t characterNumber(std::string_view expression, size_t at) {
    size_t n = 1;
    for (size_t p = 0; p < at && p < expression.size(); p += characterLength(expression, p)) ++n;
    return n;
}

// Boost.Regex's complaint about an expression, as a user would say it.
Text complaintOf(boost::regex_constants::error_type code, std::string_view expression) {
    namespace rc = boost::regex_constants;
    switch (code) {
        case rc::error_paren:
            return "圆括号 ( ) 不成对";
        case rc::error_brack:
            return "方括号 [ ] 不成对";
        case rc::error_brace:
        case rc::error_badbrace:
            return "花括号 {m,n} 里的次数写得不对";
        case rc::error_range:
            return "方括号里的范围写得不对：前一端须小于后一端";
        case rc::error_badrepeat:
            return "* + ? 或 {m,n} 前面没有可以重复的内容";
        case rc::error_escape:
            return "反斜杠 \\ 后面的写法不对";
        case rc::error_backref:
            return "\\1 这样的引用指向了不存在的圆括号";
        case rc::error_ctype:
        case rc::error_collate:
            return "方括号里 [: :] 的名称不对";
        case rc::error_complexity:
        case rc::error_stack:
        case rc::error_space:
            return "表达式太复杂";
        case rc::error_empty:
            return "表达式是空的";
        default:
            break;
    }
    if (expression.find("(?<") != std::string_view::npos)
        return "(?<= 与 (?<! 里只能写长度固定的内容，不能用 . 、方括号或重复";
    return "表达式的写法不对，请检查 (? 一类的写法";
}

// The longest expression compiled, in bytes: a rule is a few dozen
// characters; one of many thousand alternatives costs seconds per line.
constexpr size_t kLongestExpression = 2000;

}  // namespace

bool startsEveryAlternativeAtALineStart(std::string_view expression) {
    bool atAlternativeStart = true;
    int depth = 0;
    for (size_t i = 0; i < expression.size(); ++i) {
        const char c = expression[i];
        if (atAlternativeStart && c != '^') return false;
        atAlternativeStart = false;
        if (c == '\\') {
            ++i;
        } else if (c == '[') {
            // Skips the bracket: a "]" right after "[" or "[^" is a member.
            size_t j = i + 1;
            if (j < expression.size() && expression[j] == '^') ++j;
            if (j < expression.size() && expression[j] == ']') ++j;
            for (; j < expression.size() && expression[j] != ']'; ++j)
                if (expression[j] == '\\') ++j;
            i = j;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == '|' && depth == 0) {
            atAlternativeStart = true;
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            ++i;  // a two-byte character's trail byte may be any of these
        }
    }
    return !expression.empty() && !atAlternativeStart;
}

Text characterwiseExpression(std::string_view expression, Text& error) {
    return Rewriter(expression).run(error);
}

bool compileChapterRule(std::string_view expression, boost::regex& out, Text& error) {
    const auto at = [&](size_t place) -> Text {
        if (place >= expression.size()) return "表达式末尾：";
        return "第 " + std::to_string(characterNumber(expression, place)) + " 个字符处：";
    };
    if (expression.empty()) {
        error = "表达式是空的";
        return false;
    }
    if (expression.size() > kLongestExpression) {
        error =
            "表达式太长（超过 " + std::to_string(kLongestExpression) + " 个字节），请拆成几条规则";
        return false;
    }
    Rewriter rewriter(expression);
    const Text rewritten = rewriter.run(error);
    if (!error.empty()) {
        error = at(rewriter.errorAt()) + error;
        return false;
    }
    try {
        boost::regex pattern;
        // The global C++ locale may classify bytes of 0x80 or more (0x85, 0xA0
        // as white space in a Latin-1 locale); the classic one never does.
        pattern.imbue(std::locale::classic());
        pattern.assign(rewritten.data(), rewritten.data() + rewritten.size(),
                       boost::regex::perl | boost::regex::icase);
        out = std::move(pattern);
        return true;
    } catch (const boost::regex_error& e) {
        const size_t place =
            e.position() < 0 ? expression.size() : rewriter.origin(size_t(e.position()));
        error = at(std::min(place, expression.size())) + complaintOf(e.code(), expression);
        return false;
    }
}

boost::regex compileChapterPattern() {
    boost::regex pattern;
    Text error;
    compileChapterRule(chapterPattern, pattern, error);
    return pattern;
}

}  // namespace pagora
