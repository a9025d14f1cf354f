/*
 * Checks the per-book choice store. The fixture sends reads and writes through the fake toolkit's
 * files to the choices file path, and the tests also read that file's bytes directly. Each line
 * holds key, value and book path separated by tabs and ends in CR LF. A replaced choice keeps its
 * line's place, and an empty value removes the line. Escaped fields come back byte for byte, lines
 * that do not parse are kept but skipped, and a path that cannot be read as a file is left alone.
 */
#include "bookmarks/book_choices.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fake/fake_toolkit.h"

namespace pagora {
namespace {

// Each test gets a fresh fake toolkit, so the choices file starts absent; `file` is computed from
// `fake`, which is declared first and so is built first.
class BookChoices : public ::testing::Test {
  protected:
    Text read(const Text& book, const Text& key) {
        return readBookChoice(fake.files, file, book, key);
    }
    bool store(const Text& book, const Text& key, const Text& value) {
        return storeBookChoice(fake.files, file, book, key, value);
    }

    fake::FakeToolkit fake;
    const Text file = bookChoicesFilePath(fake.files);
};

TEST_F(BookChoices, StoredPerBookAndKeyReplacedAndForgotten) {
    EXPECT_EQ(read("/书/a.txt", "encoding"), "") << "no file yet";
    EXPECT_FALSE(std::filesystem::exists(fake.root / "BookChoices.lst"));

    ASSERT_TRUE(store("/书/a.txt", "encoding", "Big5"));
    ASSERT_TRUE(store("/书/b.txt", "encoding", "UTF-16LE"));
    ASSERT_TRUE(store("/书/a.txt", "chapter-rule", "^第.+章"));
    ASSERT_TRUE(store("/书/a.txt", "encoding", "GBK"));  // replaces, in its place
    // The replaced choice for a.txt sits on the first line where Big5 was, not after the chapter
    // rule.
    EXPECT_EQ(fake.readFile("BookChoices.lst"),
              "encoding\tGBK\t/书/a.txt\r\n"
              "encoding\tUTF-16LE\t/书/b.txt\r\n"
              "chapter-rule\t^第.+章\t/书/a.txt\r\n");
    EXPECT_EQ(read("/书/a.txt", "encoding"), "GBK");
    EXPECT_EQ(read("/书/b.txt", "encoding"), "UTF-16LE");
    EXPECT_EQ(read("/书/a.txt", "chapter-rule"), "^第.+章");
    EXPECT_EQ(read("/书/c.txt", "encoding"), "");

    ASSERT_TRUE(store("/书/a.txt", "encoding", ""));  // forgets
    EXPECT_EQ(read("/书/a.txt", "encoding"), "");
    EXPECT_EQ(read("/书/a.txt", "chapter-rule"), "^第.+章");
    ASSERT_TRUE(store("/书/c.txt", "encoding", ""));  // nothing to forget
    // Only a's encoding line is gone. Storing an empty value for c.txt, which had no line, still
    // reports success and writes nothing.
    EXPECT_EQ(fake.readFile("BookChoices.lst"),
              "encoding\tUTF-16LE\t/书/b.txt\r\n"
              "chapter-rule\t^第.+章\t/书/a.txt\r\n");
}

TEST_F(BookChoices, AnyBytesInAFieldComeBack) {
    // A path may hold a tab or a backslash; a rule may hold anything.
    const Text book = "/a\tb\\c\\t.txt";
    const Text value = "x\\ty\t\r\nz\\";
    // A tab in the path and CR LF in the value would otherwise end fields and lines, and the
    // backslashes must survive the escaping itself.
    ASSERT_TRUE(store(book, "chapter-rule", value));
    EXPECT_EQ(read(book, "chapter-rule"), value);
    // A prefix of the stored path is a different book: the lookup matches the whole path.
    EXPECT_EQ(read("/a", "chapter-rule"), "");
    BookChoice parsed;
    // Builder and parser round-trip the fields in the order key, value, book, even with a value
    // that ends in a backslash.
    ASSERT_TRUE(parseBookChoiceLine(bookChoiceLine({"k", value, book}), parsed));
    EXPECT_EQ(parsed, (BookChoice{"k", value, book}));
}

TEST_F(BookChoices, BrokenLinesAreKeptAndIgnored) {
    fake.writeFile("BookChoices.lst",
                   "garbage\r\n"
                   "encoding\tBig5\r\n"               // a field short
                   "encoding\tBig5\t/x.txt\textra\n"  // a field too many, LF alone
                   "encoding\t\\q\t/x.txt\r\n"        // an escape we never write
                   "\r\n"
                   "encoding\tBig5\t/x.txt");  // no line end: still a line
    // Reads skip the broken lines; the final line supplies Big5 although it has no line end.
    EXPECT_EQ(read("/x.txt", "encoding"), "Big5");
    ASSERT_TRUE(store("/y.txt", "encoding", "UTF-8"));
    // The rewrite keeps every broken line, ends the LF-only and unterminated lines with CR LF,
    // drops the empty line and appends the new choice last.
    EXPECT_EQ(fake.readFile("BookChoices.lst"),
              "garbage\r\n"
              "encoding\tBig5\r\n"
              "encoding\tBig5\t/x.txt\textra\r\n"
              "encoding\t\\q\t/x.txt\r\n"
              "encoding\tBig5\t/x.txt\r\n"
              "encoding\tUTF-8\t/y.txt\r\n");
}

TEST_F(BookChoices, AFileThatCannotBeReadIsNeverReplaced) {
    std::filesystem::create_directory(fake.root / "BookChoices.lst");  // unreadable as a file
    EXPECT_EQ(read("/x.txt", "encoding"), "");
    // The store refuses instead of replacing what it could not read, and the directory is still
    // there afterwards.
    EXPECT_FALSE(store("/x.txt", "encoding", "Big5"));
    EXPECT_TRUE(std::filesystem::is_directory(fake.root / "BookChoices.lst"));
}

}  // namespace
}  // namespace pagora
