#pragma once
// A profile file ("[section]" lines, then "key=value" lines), held in memory
// as its bytes. Reads and writes keep every line they do not change byte for
// byte, line ends included. Section and key names compare without ASCII case
// and without surrounding blanks; the first of duplicated sections or keys
// counts. Lines that are neither a section nor hold "=" are kept and ignored.
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/services.h"
#include "toolkit/text.h"

namespace pagora {

class Profile {
  public:
    Profile() = default;
    explicit Profile(std::string bytes) : bytes_(std::move(bytes)) {}

    // The file's content; an absent or unreadable file gives an empty profile.
    static Profile load(const Files& files, const Text& path);

    // The value of `key` in `section`, blanks around it removed; empty when
    // the key or the section is absent.
    Text read(std::string_view section, std::string_view key) const;
    bool has(std::string_view section, std::string_view key) const;

    // Replaces the value in place, or appends the key at the end of its
    // section, or appends the section at the end of the file.
    void write(std::string_view section, std::string_view key, std::string_view value);

    const std::string& bytes() const { return bytes_; }

  private:
    struct Found;
    Found locate(std::string_view section, std::string_view key) const;
    std::string_view lineEnd() const;

    std::string bytes_;
};

}  // namespace pagora
