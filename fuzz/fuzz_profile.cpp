// The Pagora.ini reader and writer: read every key the file seems to hold,
// write one key, read again. The written key reads back as written and every
// other key reads as before.
#include <set>
#include <vector>

#include "fuzz_check.h"
#include "settings/profile.h"

namespace {

using namespace pagora;

std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

std::string lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Names compare without ASCII case and without surrounding blanks.
bool sameName(std::string_view a, std::string_view b) {
    return lowered(trimmed(a)) == lowered(trimmed(b));
}

// A name or value the file format can hold: no line break, and for a name
// none of the bytes that end it.
std::string without(std::string_view s, std::string_view banned) {
    std::string out;
    for (char c : s)
        if (banned.find(c) == std::string_view::npos) out += c;
    return out;
}

// Every section and key name the file may hold, from a loose reading of its
// lines (more candidates than keys do no harm).
void candidates(std::string_view bytes, std::set<std::string>& sections,
                std::set<std::string>& keys) {
    size_t begin = 0;
    while (begin <= bytes.size()) {
        const size_t end = std::min(bytes.find_first_of("\r\n", begin), bytes.size());
        const std::string_view line = bytes.substr(begin, end - begin);
        const size_t open = line.find('['), close = line.find(']');
        if (open != std::string_view::npos && close != std::string_view::npos && open < close)
            sections.insert(std::string(line.substr(open + 1, close - open - 1)));
        if (const size_t eq = line.find('='); eq != std::string_view::npos)
            keys.insert(std::string(line.substr(0, eq)));
        begin = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const std::string section = without(input.until('\xff'), "]\r\n");
    std::string key = without(input.until('\xff'), "=\r\n");
    if (!trimmed(key).empty() && trimmed(key)[0] == '[') key = "k" + key;
    const std::string value = without(input.until('\xff'), "\r\n");
    const std::string file(input.rest());

    std::set<std::string> sections{section}, keys{key};
    candidates(file, sections, keys);
    if (sections.size() * keys.size() > 4096) return 0;

    const Profile before(file);
    Profile after(file);
    after.write(section, key, value);
    FUZZ_CHECK(after.read(section, key) == trimmed(value));
    FUZZ_CHECK(after.has(section, key));
    for (const std::string& s : sections) {
        for (const std::string& k : keys) {
            if (sameName(s, section) && sameName(k, key)) continue;
            FUZZ_CHECK(after.read(s, k) == before.read(s, k));
            FUZZ_CHECK(after.has(s, k) == before.has(s, k));
        }
    }
    // Writing the value that is there changes no byte.
    Profile again(after.bytes());
    again.write(section, key, after.read(section, key));
    if (value == trimmed(value)) FUZZ_CHECK(again.bytes() == after.bytes());
    return 0;
}
