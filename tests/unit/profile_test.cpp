/*
 * Tests Profile, which takes the bytes of an INI-style file, reads a section and key back with ""
 * for anything it cannot find, edits the held bytes on write, and hands them back through bytes().
 * The read cases cover line-break styles, surrounding blanks, ASCII case, duplicates and binary
 * input. The write cases check that every line other than the one written survives byte for byte.
 */
#include "settings/profile.h"

#include <gtest/gtest.h>

namespace pagora {
namespace {

// Cases traced: "[ a ]" and " k = v " are trimmed to a and v, "Hot" matches "hot", the first of
// two keys or sections wins, and "k=x=y" splits only at the first '='. The binary file is built
// with an explicit length so its zero bytes stay in.
TEST(Profile, ReadsWithFallbacks) {
    struct Case {
        const char* label;
        std::string file;
        std::string section, key, expected;
    } cases[] = {
        {"plain", "[a]\r\nk=v\r\n", "a", "k", "v"},
        {"absent key", "[a]\r\nk=v\r\n", "a", "x", ""},
        {"absent section", "[a]\r\nk=v\r\n", "b", "k", ""},
        {"empty file", "", "a", "k", ""},
        {"blanks around", "[ a ]\r\n k = v \r\n", "a", "k", "v"},
        {"ASCII case", "[Hot]\r\nKEY=1\r\n", "hot", "key", "1"},
        {"first duplicate key", "[a]\r\nk=1\r\nk=2\r\n", "a", "k", "1"},
        {"first duplicate section", "[a]\r\nk=1\r\n[a]\r\nk=2\r\n", "a", "k", "1"},
        {"key of the next section", "[a]\r\n[b]\r\nk=1\r\n", "a", "k", ""},
        {"LF only", "[a]\nk=v\n", "a", "k", "v"},
        {"CR only", "[a]\rk=v\r", "a", "k", "v"},
        {"no final break", "[a]\r\nk=v", "a", "k", "v"},
        {"line without =", "[a]\r\ngarbage\r\nk=v\r\n", "a", "k", "v"},
        {"value with =", "[a]\r\nk=x=y\r\n", "a", "k", "x=y"},
        {"binary", std::string("\0\xFF[\x80\r\n=\0", 9), "a", "k", ""},
        {"code page 936 names", "[热键]\r\n字符键_Boss=192\r\n", "热键", "字符键_Boss", "192"},
    };
    // A new Profile is built for each case, so no case sees another's state.
    for (const auto& c : cases)
        EXPECT_EQ(Profile(c.file).read(c.section, c.key), c.expected) << c.label;
}

// A new key is placed at the end of its section, before the blank line that precedes the next
// section, and a missing section is appended at the file's end. Appended lines use the file's own
// break style, with CRLF for an empty file, and a missing final break is added first.
TEST(Profile, WritesKeepEveryOtherLine) {
    struct Case {
        const char* label;
        std::string file;
        std::string section, key, value, expected;
    } cases[] = {
        {"create", "", "a", "k", "1", "[a]\r\nk=1\r\n"},
        {"replace in place", "; c\r\n[a]\r\nk=old\r\nz=2\r\n", "a", "k", "new",
         "; c\r\n[a]\r\nk=new\r\nz=2\r\n"},
        {"append to section", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "a", "k", "v",
         "[a]\r\nx=1\r\nk=v\r\n\r\n[b]\r\ny=2\r\n"},
        {"append section", "[a]\r\nx=1\r\n", "b", "k", "v", "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
        {"no final break", "[a]\r\nx=1", "a", "k", "v", "[a]\r\nx=1\r\nk=v\r\n"},
        {"LF file stays LF", "[a]\nx=1\n", "b", "k", "v", "[a]\nx=1\n[b]\nk=v\n"},
        {"first duplicate replaced", "[a]\r\nk=1\r\n[a]\r\nk=2\r\n", "a", "k", "9",
         "[a]\r\nk=9\r\n[a]\r\nk=2\r\n"},
        {"empty value", "[a]\r\nk=1\r\n", "a", "k", "", "[a]\r\nk=\r\n"},
    };
    for (const auto& c : cases) {
        Profile profile(c.file);
        profile.write(c.section, c.key, c.value);
        EXPECT_EQ(profile.bytes(), c.expected) << c.label;
    }
}

TEST(Profile, HugeFileWithoutLineBreaksStaysIntact) {
    // 50 << 20 is 52,428,800 bytes with no line break, so the file holds no section at all.
    const std::string junk(50 << 20, 'x');
    Profile profile(junk);
    EXPECT_EQ(profile.read("a", "k"), "");
    profile.write("a", "k", "1");
    // The write adds exactly 12 bytes, "\r\n" + "[a]" + "\r\n" + "k=1" + "\r\n" (2 + 3 + 2 + 3 +
    // 2), after the junk.
    EXPECT_EQ(profile.bytes().size(), junk.size() + 12);
    EXPECT_EQ(profile.bytes().compare(0, junk.size(), junk), 0);
}

}  // namespace
}  // namespace pagora
