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
