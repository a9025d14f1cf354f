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
            const auto c = static_cast<unsigned char>(e_[i_]);
            if (c == '\\') {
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
                const size_t n = characterLength(e_, i_);
                out_ += n > 1 ? "(?:" + Text(e_.substr(i_, n)) + ")" : Text(1, char(c));
                i_ += n;
            } else {
                out_ += char(c);
                ++i_;
            }
        }
        error = error_;
        return error_.empty() ? out_ : Text();
    }

  private:
    void escapeOutside() {
        if (i_ + 1 >= e_.size()) {
            out_ += e_[i_++];  // Boost reports the lone backslash
            return;
        }
        const auto d = static_cast<unsigned char>(e_[i_ + 1]);
        if (d >= 0x80) {
            const size_t n = characterLength(e_, i_ + 1);
            out_ += "(?:" + Text(e_.substr(i_ + 1, n)) + ")";
            i_ += 1 + n;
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
                    error_ = "Invalid range in a character class: " + low.text + "-" + high.text;
                    return;
                }
            } else if (low.wide) {
                wide.push_back(low.text);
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
    Text error_;
};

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
    const Text rewritten = characterwiseExpression(expression, error);
    if (!error.empty()) return false;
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
        error = boost::regex_traits<char>().error_string(e.code());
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
