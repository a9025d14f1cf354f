/*
 * Tests the POSIX file layer in a fake toolkit's root folder. It covers choosing the run
 * directory, which is the program folder when it can be written and is not installed, or else a
 * pagora folder under the config folder seeded from the program folder. It also covers PosixFiles
 * with folder names that are not UTF-8, whole-file replacement that leaves no temporary behind,
 * changeLocked's read-modify-write under a lock (checked across forked processes) and removal of
 * stale temporaries. Paths given to fake.path, writeFile and readFile are relative to fake.root.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "fake/fake_toolkit.h"
#include "toolkit/posix/posix_files.h"

namespace pagora {
namespace {

TEST(RunDirectory, ProgramFolderWhenWritableElseTheConfigFolder) {
    fake::FakeToolkit fake;
    const std::string root = fake.root.string();
    // The root exists and can be written, so it is kept.
    EXPECT_EQ(chooseRunDirectory(root, root + "/config"), root);
    // A folder that cannot be written (here: one that does not exist).
    EXPECT_EQ(chooseRunDirectory(root + "/gone", root + "/config"), root + "/config/pagora");
    // The fallback folder is made by chooseRunDirectory itself.
    EXPECT_TRUE(std::filesystem::is_directory(root + "/config/pagora")) << "created on first use";
}

TEST(RunDirectory, AnyFolderNameFindsTheSettingsFile) {
    fake::FakeToolkit fake;
    // A Korean folder and one whose name holds a byte that is not UTF-8.
    const std::string dir = fake.root.string() + "/\xED\x95\x9C/caf\xE9";
    std::filesystem::create_directories(dir);
    PosixFiles files(dir);
    // runDirectory must keep the folder's raw bytes, since the file is then found at
    // dir/Pagora.ini.
    const Text settings = files.runDirectory() + "/Pagora.ini";
    EXPECT_TRUE(files.replaceAll(settings, "[x]\r\n"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/Pagora.ini"));
    EXPECT_EQ(files.readAll(settings), "[x]\r\n");
}

TEST(RunDirectory, AnInstalledProgramKeepsItsFilesInTheConfigFolder) {
    fake::FakeToolkit fake;
    const std::string root = fake.root.string();
    std::filesystem::create_directories(root + "/share/applications");
    std::filesystem::create_directories(root + "/bin");
    // A pagora.desktop under share/applications beside bin marks the program as installed, so the
    // config folder wins even though bin can be written.
    fake.writeFile("share/applications/pagora.desktop", "[Desktop Entry]\n");
    EXPECT_EQ(chooseRunDirectory(root + "/bin", root + "/config"), root + "/config/pagora");
}

// The folder in the user's config: seeded with the files beside the program
// that it lacks, never overwriting its own.
TEST(RunDirectory, TheConfigFolderIsSeededFromTheProgramFolder) {
    fake::FakeToolkit fake;
    const std::string root = fake.root.string();
    std::filesystem::create_directories(root + "/program");
    fake.writeFile("program/Pagora.ini", "[\xd7\xd6\xcc\xe5]\r\nsize=12\r\n");
    fake.writeFile("program/Bookmark.lst", "a.txt\r\n");
    EXPECT_EQ(userRunDirectory(root + "/program", root + "/config"), root + "/config/pagora");
    // The copy is byte for byte, settings section names included.
    EXPECT_EQ(fake.readFile("config/pagora/Pagora.ini"), "[\xd7\xd6\xcc\xe5]\r\nsize=12\r\n");
    EXPECT_EQ(fake.readFile("config/pagora/Bookmark.lst"), "a.txt\r\n");

    // Both files now exist in the config folder, so the second run copies neither: the user's
    // settings stay, and the newer program Bookmark.lst is ignored.
    fake.writeFile("config/pagora/Pagora.ini", "changed by the user");
    fake.writeFile("program/Bookmark.lst", "b.txt\r\n");
    userRunDirectory(root + "/program", root + "/config");
    EXPECT_EQ(fake.readFile("config/pagora/Pagora.ini"), "changed by the user");
    EXPECT_EQ(fake.readFile("config/pagora/Bookmark.lst"), "a.txt\r\n");

    // Nothing beside the program: nothing to copy.
    userRunDirectory(root + "/empty", root + "/other");
    EXPECT_FALSE(std::filesystem::exists(root + "/other/pagora/Pagora.ini"));
}

TEST(Files, ReplaceAllIsAtomicAndKeepsTheOldFileOnFailure) {
    fake::FakeToolkit fake;
    fake.writeFile("a.ini", "old");
    EXPECT_TRUE(fake.files.replaceAll(fake.path("a.ini"), "new"));
    EXPECT_EQ(fake.readFile("a.ini"), "new");
    // The folder is missing, so the write fails and returns false.
    EXPECT_FALSE(fake.files.replaceAll(fake.path("no/such/dir/a.ini"), "x"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(fake.root))
        names.push_back(entry.path().filename().string());
    // Only a.ini is left after both the successful and the failed replacement.
    EXPECT_EQ(names, std::vector<std::string>{"a.ini"}) << "no temporary file is left behind";
}

// changeLocked hands the callback the file's bytes, or nullopt when the file is missing. It writes
// the returned bytes only when they differ, and treats a returned nullopt as "leave it". It
// returns Failed without calling back when the path cannot be read, as with a folder, or when its
// lock, the name plus ".lock", is a symbolic link.
TEST(Files, ChangeLockedReadsAfreshAndWritesOnlyWhatChanged) {
    fake::FakeToolkit fake;
    std::filesystem::create_directory(fake.root / "folder");
    std::filesystem::create_symlink(fake.root / "elsewhere", fake.root / "linked.lock");
    fake.writeFile("kept", "same");
    fake.writeFile("old", "old");
    const auto append = [](const std::optional<std::string>& bytes) -> std::optional<std::string> {
        // Writing "(none)" for a missing file shows in the result whether the callback saw
        // nullopt.
        return bytes.value_or("(none)") + "+";
    };
    const auto same = [](const std::optional<std::string>& bytes) { return bytes; };
    const auto nothing = [](const std::optional<std::string>&) -> std::optional<std::string> {
        return std::nullopt;
    };
    const struct {
        const char* label;
        const char* name;
        FileBytesChange change;
        FileChange outcome;
        bool called;
        const char* after;  // the file's bytes afterwards; nullptr: no file
    } cases[] = {
        {"a missing file is made", "new", append, FileChange::Written, true, "(none)+"},
        {"an existing file is changed", "old", append, FileChange::Written, true, "old+"},
        {"the same bytes are not written", "kept", same, FileChange::Unchanged, true, "same"},
        {"no value leaves the file", "kept", nothing, FileChange::Unchanged, true, "same"},
        {"no value makes no file", "absent", nothing, FileChange::Unchanged, true, nullptr},
        {"what cannot be read is not replaced", "folder", append, FileChange::Failed, false,
         nullptr},
        {"a lock that is a link is not followed", "linked", append, FileChange::Failed, false,
         nullptr},
    };
    for (const auto& c : cases) {
        bool called = false;
        const FileChange outcome = fake.files.changeLocked(
            fake.path(c.name), [&](const std::optional<std::string>& bytes) {
                called = true;
                return c.change(bytes);
            });
        EXPECT_EQ(outcome, c.outcome) << c.label;
        EXPECT_EQ(called, c.called) << c.label;
        if (c.after)
            EXPECT_EQ(fake.readFile(c.name), c.after) << c.label;
        else
            EXPECT_FALSE(std::filesystem::is_regular_file(fake.root / c.name)) << c.label;
    }
    // The link's target never appears, so the lock was not opened through the link.
    EXPECT_FALSE(std::filesystem::exists(fake.root / "elsewhere"));
}

// Several processes adding lines to one file at once: under the lock every
// line arrives (a plain read-modify-write loses some).
TEST(Files, ChangeLockedKeepsEveryWritersChanges) {
    fake::FakeToolkit fake;
    const Text path = fake.path("shared.lst");
    // 4 writers × 25 lines gives 100 distinct lines that must all be present at the end.
    constexpr int kWriters = 4, kLines = 25;
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // In the child, each change that does not return Written counts as a failure, and the
        // count becomes the exit status. _exit ends the child without running the test framework's
        // exit handlers or static destructors.
        if (child == 0) {
            int failures = 0;
            for (int line = 0; line < kLines; ++line) {
                const std::string add = std::to_string(writer) + "-" + std::to_string(line) + "\n";
                failures += fake.files.changeLocked(path, [&](const std::optional<std::string>& b) {
                    return std::optional<std::string>(b.value_or("") + add);
                }) != FileChange::Written;
            }
            ::_exit(failures);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A status other than 0 means some child's change was not written.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a change failed";
    }
    const std::string bytes = fake.readFile("shared.lst");
    for (int writer = 0; writer < kWriters; ++writer)
        for (int line = 0; line < kLines; ++line)
            EXPECT_NE(bytes.find(std::to_string(writer) + "-" + std::to_string(line) + "\n"),
                      std::string::npos)
                << writer << "-" << line;
}

TEST(Files, StaleTemporariesOfAReplacementAreRemoved) {
    fake::FakeToolkit fake;
    const auto age = [&](const char* name, int seconds) {
        fake.writeFile(name, "x");
        // This backdates the file's modification time by the given number of seconds.
        std::filesystem::last_write_time(
            fake.root / name,
            std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds));
    };
    // This is a folder whose name has the temporary pattern. It must survive, since only files are
    // removed.
    std::filesystem::create_directory(fake.root / "Bookmark.lst.tmp-dir000");
    const struct {
        const char* name;
        int ageSeconds;
        bool removed;
    } cases[] = {
        {"Bookmark.lst.tmp-a1B2c3", 120, true},
        {"Bookmark.lst.tmp-Zz9xY0", 30, false},   // another process may be writing it
        {"Bookmark.lst.backup", 3600, false},     // the user's own
        {"Bookmark.lst.tmp-a1B2c", 3600, false},  // not ours: five letters
        {"Pagora.ini.tmp-a1B2c3", 3600, false},   // another file's
        {"Bookmark.lst", 3600, false},
    };
    for (const auto& c : cases) age(c.name, c.ageSeconds);
    // With a 60-second threshold, 120 seconds counts as stale and 30 does not. Only names of the
    // form "Bookmark.lst.tmp-" followed by six letters or digits qualify.
    fake.files.removeStaleTemporaries(fake.path("Bookmark.lst"), 60);
    for (const auto& c : cases)
        EXPECT_EQ(std::filesystem::exists(fake.root / c.name), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(fake.root / "Bookmark.lst.tmp-dir000"));
}

}  // namespace
}  // namespace pagora
