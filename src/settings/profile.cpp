#include "settings/profile.h"

#include <cctype>

namespace pagora {
namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool sameName(std::string_view a, std::string_view b) {
    a = trimmed(a), b = trimmed(b);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// One line of the file: [begin, end) without its line break; `next` is where
// the following line begins. A line ends at LF, CR LF or a lone CR.
struct Line {
    size_t begin, end, next;
};

Line lineAt(std::string_view bytes, size_t begin) {
    size_t end = begin;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    size_t next = end;
    if (next < bytes.size() && bytes[next] == '\r') ++next;
    if (next < bytes.size() && bytes[next] == '\n' && (next == end || bytes[end] == '\r')) ++next;
    return {begin, end, next};
}

// The section name of a "[name]" line.
std::optional<std::string_view> sectionName(std::string_view line) {
    line = trimmed(line);
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    const size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return line.substr(1, close - 1);
}

}  // namespace

// Where a key stands, or where it would go.
struct Profile::Found {
    bool sectionFound = false;
    bool keyFound = false;
    size_t valueBegin = 0, valueEnd = 0;  // the key's value, when found
    size_t sectionEnd = 0;                // just after the section's last key line
};

Profile::Found Profile::locate(std::string_view section, std::string_view key) const {
    const std::string_view bytes = bytes_;
    Found found;
    bool inSection = false;
    for (size_t pos = 0; pos < bytes.size();) {
        const Line line = lineAt(bytes, pos);
        const std::string_view text = bytes.substr(line.begin, line.end - line.begin);
        pos = line.next;
        if (auto name = sectionName(text)) {
            if (inSection) break;  // the section has ended
            inSection = !found.sectionFound && sameName(*name, section);
            if (inSection) found.sectionFound = true, found.sectionEnd = line.next;
            continue;
        }
        if (!inSection) continue;
        const size_t eq = text.find('=');
        if (eq == std::string_view::npos) continue;
        found.sectionEnd = line.next;
        if (sameName(text.substr(0, eq), key)) {
            found.keyFound = true;
            found.valueBegin = line.begin + eq + 1;
            found.valueEnd = line.end;
            break;
        }
    }
    return found;
}

std::string_view Profile::lineEnd() const {
    const Line first = lineAt(bytes_, 0);
    if (first.next == first.end) return "\r\n";  // no line break yet
    return std::string_view(bytes_).substr(first.end, first.next - first.end);
}

Profile Profile::load(const Files& files, const Text& path) {
    auto bytes = files.readAll(path);
    return Profile(bytes ? std::move(*bytes) : std::string());
}

Text Profile::read(std::string_view section, std::string_view key) const {
    const Found found = locate(section, key);
    if (!found.keyFound) return {};
    return Text(trimmed(
        std::string_view(bytes_).substr(found.valueBegin, found.valueEnd - found.valueBegin)));
}

bool Profile::has(std::string_view section, std::string_view key) const {
    return locate(section, key).keyFound;
}

void Profile::write(std::string_view section, std::string_view key, std::string_view value) {
    const Found found = locate(section, key);
    const std::string eol(lineEnd());
    if (found.keyFound) {
        bytes_.replace(found.valueBegin, found.valueEnd - found.valueBegin, value);
        return;
    }
    std::string keyLine = std::string(key) + "=" + std::string(value) + eol;
    if (found.sectionFound) {
        size_t at = found.sectionEnd;
        // The section's last line may lack a line break at the end of the file.
        if (at == bytes_.size() && at > 0 && bytes_.back() != '\n' && bytes_.back() != '\r')
            bytes_ += eol, at = bytes_.size();
        bytes_.insert(at, keyLine);
        return;
    }
    if (!bytes_.empty() && bytes_.back() != '\n' && bytes_.back() != '\r') bytes_ += eol;
    bytes_ += "[" + std::string(section) + "]" + eol + keyLine;
}

}  // namespace pagora
