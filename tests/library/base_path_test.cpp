/*
 * Judges folders as LDraw base folders through validateBasePath, which gives a status and a tidied
 * path, and checks the text for each status number. The first test builds one folder per kind of
 * defect and runs a table of paths over them.
 */
#include "library/base_path.h"

#include <gtest/gtest.h>

#include "mini_library.h"
#include "test_support.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(BasePath, StatusOfEachKindOfFolder) {
    TempDir dir;
    const fs::path lib = dir / "lib";
    test::makeMiniLibrary(lib);
    // onlyP lacks a parts folder and gives status 2. noStud has both folders but no stud.dat, and
    // studFolder has a directory of that name; both give status 4.
    fs::create_directories(dir / "onlyP" / "p");
    fs::create_directories(dir / "noStud" / "P");
    fs::create_directories(dir / "noStud" / "PARTS");
    fs::create_directories(dir / "studFolder" / "p" / "stud.dat");
    fs::create_directories(dir / "studFolder" / "parts");
    test::writeFile(dir / "plainFile", "x");

    const std::string d = dir.path().string();
    // The form of the path comes first: "./lib" is refused for being relative, whatever the
    // working folder holds.
    const std::pair<std::string, int> cases[] = {
        {"", kBasePathInvalidInput},
        {"ldraw", kBasePathInvalidInput},
        {"C:\\LDRAW", kBasePathInvalidInput},
        {"./lib", kBasePathInvalidInput},
        {d + "/absent", kBasePathNoFolders},
        {d + "/plainFile", kBasePathNoFolders},
        {d + "/onlyP", kBasePathNoFolders},
        {d + "/noStud", kBasePathNotInstalled},
        {d + "/studFolder", kBasePathNotInstalled},
        {d + "/lib", kBasePathOk},  // P and Stud.DAT in other cases, no Parts.lst
        {d + "/lib/", kBasePathOk},
        {d + "/lib///", kBasePathOk},
    };
    for (const auto& [path, status] : cases) {
        const BasePathCheck check = validateBasePath(path);
        EXPECT_EQ(check.status, status) << path;
    }
    EXPECT_EQ(validateBasePath(d + "/lib/").path, d + "/lib");
    // Trailing slashes are removed, but the root must keep its one slash or the path would become
    // empty.
    EXPECT_EQ(validateBasePath("/").path, "/");
}

TEST(BasePath, TheWorkingFolderIsLeftAlone) {
    TempDir dir;
    test::makeMiniLibrary(dir.path());
    const fs::path before = fs::current_path();
    EXPECT_EQ(validateBasePath(dir.path().string()).status, kBasePathOk);
    EXPECT_EQ(fs::current_path(), before);
}

TEST(BasePath, StatusTexts) {
    // Plain numbers pin the codes that the command line prints. Code 3 has a text, although a
    // library without Parts.lst passes the check above.
    const std::pair<int, const char*> texts[] = {
        {0, "OK!"},
        {1, "Invalid input (possibly drive missing)!"},
        {2, "Invalid path (no Parts and/or P dir found)!"},
        {3, "'Parts.lst' missing!"},
        {4, "LDraw/LEdit package not installed!"},
        {5, "Unknown status (error)!"},
        {-1, "Unknown status (error)!"},
    };
    for (const auto& [code, text] : texts) EXPECT_STREQ(basePathStatusText(code), text) << code;
}

TEST(BasePath, TheSharedLibraryIsValid) {
    TALVO_REQUIRE_SHARED();
    EXPECT_EQ(validateBasePath(test::sharedLibrary().string()).status, kBasePathOk);
}

}  // namespace
}  // namespace talvo
