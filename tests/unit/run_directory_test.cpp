#include <gtest/gtest.h>

#include <filesystem>

#include "fake/fake_toolkit.h"
#include "toolkit/posix/posix_files.h"

namespace pagora {
namespace {

TEST(RunDirectory, ProgramFolderWhenWritableElseTheConfigFolder) {
    fake::FakeToolkit fake;
    const std::string root = fake.root.string();
    EXPECT_EQ(chooseRunDirectory(root, root + "/config"), root);
    // A folder that cannot be written (here: one that does not exist).
    EXPECT_EQ(chooseRunDirectory(root + "/gone", root + "/config"), root + "/config/pagora");
    EXPECT_TRUE(std::filesystem::is_directory(root + "/config/pagora")) << "created on first use";
}

TEST(RunDirectory, AnyFolderNameFindsTheSettingsFile) {
    fake::FakeToolkit fake;
    // A Korean folder and one whose name holds a byte that is not UTF-8.
    const std::string dir = fake.root.string() + "/\xED\x95\x9C/caf\xE9";
    std::filesystem::create_directories(dir);
    PosixFiles files(dir);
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
    EXPECT_EQ(fake.readFile("config/pagora/Pagora.ini"), "[\xd7\xd6\xcc\xe5]\r\nsize=12\r\n");
    EXPECT_EQ(fake.readFile("config/pagora/Bookmark.lst"), "a.txt\r\n");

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
    EXPECT_FALSE(fake.files.replaceAll(fake.path("no/such/dir/a.ini"), "x"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(fake.root))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"a.ini"}) << "no temporary file is left behind";
}

}  // namespace
}  // namespace pagora
