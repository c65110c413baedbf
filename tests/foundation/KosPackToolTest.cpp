// The kospack tool, run as a child process beside this program: a folder packed into a
// package that CPackFile reads back, and the listing of it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PackEntryText.h"
#include "PackFile.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include "TestProgram.h"

namespace {

// The tool's exit code, or -1 when it could not be run or did not end in time.
int RunTool(const std::vector<std::string>& arguments)
{
    return RunProgram(TestBinFolder() + "\\kospack.exe", arguments);
}

TEST(KosPackTool, PacksAFolderAndListsThePackage)
{
    TempFolder folder;
    const std::string skin = folder / "skin";
    ASSERT_TRUE(CreateDirectoryA(skin.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((skin + "\\images").c_str(), nullptr));
    ASSERT_TRUE(WriteFileText(skin + "\\Skin.ini", "[Main]\r\nW=800\r\n"));
    const std::string image(3000, 'x');
    ASSERT_TRUE(WriteFileText(skin + "\\images\\back.bmp", image));
    const std::string package = folder / "stand.kor";
    ASSERT_TRUE(WriteFileText(package, "an older file of that name"));

    ASSERT_EQ(RunTool({"pack", skin, package, "--title", "stand"}), 0);
    CPackFile pack;
    ASSERT_TRUE(pack.Open(package.c_str(), FALSE));
    EXPECT_STREQ(pack.GetTitle(), "stand");
    EXPECT_EQ(pack.GetEntryCount(), 2);
    EXPECT_EQ(PackEntryText(pack, "skin.ini"), "[Main]\r\nW=800\r\n");
    EXPECT_EQ(PackEntryText(pack, "images\\back.bmp"), image);
    pack.Close();

    EXPECT_EQ(RunTool({"list", package}), 0);
    EXPECT_EQ(RunTool({"list", folder / "none.kor"}), 1);
    EXPECT_EQ(RunTool({"pack", "only-one-argument"}), 2);
}

// A pack that fails part-way (here at an empty file, which makes no entry) leaves the package
// it was to replace as it was, and nothing beside it.
TEST(KosPackTool, FailedPackKeepsTheOldPackage)
{
    TempFolder folder;
    const std::string skin = folder / "skin";
    ASSERT_TRUE(CreateDirectoryA(skin.c_str(), nullptr));
    ASSERT_TRUE(WriteFileText(skin + "\\a.ini", "[A]\r\n"));
    const std::string package = folder / "stand.kor";
    ASSERT_EQ(RunTool({"pack", skin, package}), 0);
    const std::string before = ReadFileText(package);

    ASSERT_TRUE(WriteFileText(skin + "\\b.ini", ""));
    EXPECT_EQ(RunTool({"pack", skin, package}), 1);
    EXPECT_EQ(ReadFileText(package), before);
    std::vector<std::string> names = folder.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"skin", "stand.kor"}));
    CPackFile pack;
    ASSERT_TRUE(pack.Open(package.c_str(), FALSE));
    EXPECT_EQ(PackEntryText(pack, "a.ini"), "[A]\r\n");
}

}  // namespace
