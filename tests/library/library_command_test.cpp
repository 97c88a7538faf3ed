// talvo-cli library: the base folder the commands use.
#include <gtest/gtest.h>

#include "library/base_path.h"
#include "mini_library.h"
#include "test_support.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

struct CliRun {
    int code = -1;
    std::string out;
};

// Runs "talvo-cli library ARGS" with the given environment (HOME elsewhere and LDRAWDIR unset
// unless given), in the given working folder.
CliRun library(const std::string& args, const std::string& env = "", const std::string& cwd = "") {
    CliRun r;
    const std::string chdir = cwd.empty() ? "" : "--chdir='" + cwd + "' ";
    const std::string cmd = "env -u LDRAWDIR " + chdir + "HOME=/nonexistent " + env + " '" +
                            test::cliPath().string() + "' library " + args + " 2>&1";
    r.code = test::runCommand(cmd, &r.out);
    return r;
}

TEST(LibraryCommand, ShowsTheFolderItsStatusAndTheIndex) {
    TempDir dir;
    const fs::path lib = dir / "lib";
    test::makeMiniLibrary(lib);
    test::writeFile(lib / "Parts.lst", "3001.dat Brick 2 x 4\n3002.dat Brick 2 x 3\n");
    const CliRun r = library("--library '" + lib.string() + "/'");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out, "base: " + lib.string() +
                         "\nsource: --library\nstatus: OK!\nindex: OK!\nparts: 2\nmodels: 2\n"
                         "document: 0\nother: 0\nfiles: 10\n");

    fs::remove(lib / "Parts.lst");
    const CliRun relative = library("--library=lib", "", dir.path().string());
    EXPECT_EQ(relative.code, 0) << relative.out;
    EXPECT_NE(relative.out.find("base: " + lib.string() + "\n"), std::string::npos) << relative.out;
    EXPECT_NE(relative.out.find("index: 'Parts.lst' missing!\nparts: 0\n"), std::string::npos) << relative.out;
}

TEST(LibraryCommand, AFolderGivenThatIsNoLibraryIsRefused) {
    TempDir dir;
    test::makeMiniLibrary(dir / "good");
    const CliRun r = library("--library '" + dir.path().string() + "'", "LDRAWDIR='" + (dir / "good").string() + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("status: Invalid path (no Parts and/or P dir found)!\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("index:"), std::string::npos) << "no fallback to LDRAWDIR";
}

TEST(LibraryCommand, TheEnvironmentThenTheHomeFolderThenTheSystemFolder) {
    TempDir dir;
    test::makeMiniLibrary(dir / "env");
    test::makeMiniLibrary(dir / "home" / "ldraw");
    const std::string env = "LDRAWDIR='" + (dir / "env").string() + "'";
    const std::string home = "HOME='" + (dir / "home").string() + "'";
    const std::string broken = "LDRAWDIR='" + (dir / "none").string() + "'";

    const CliRun fromEnv = library("", env + " " + home);
    EXPECT_EQ(fromEnv.code, 0);
    EXPECT_NE(fromEnv.out.find("source: LDRAWDIR\n"), std::string::npos) << fromEnv.out;

    const CliRun fromHome = library("", broken + " " + home);
    EXPECT_EQ(fromHome.code, 0);
    EXPECT_NE(fromHome.out.find("base: " + (dir / "home" / "ldraw").string() + "\nsource: ~/ldraw\n"),
              std::string::npos)
        << fromHome.out;

    const CliRun none = library("", broken);
    if (validateBasePath("/usr/share/ldraw").status == kBasePathOk) {
        EXPECT_NE(none.out.find("source: /usr/share/ldraw\n"), std::string::npos) << none.out;
    } else {
        EXPECT_EQ(none.code, 1);
        EXPECT_NE(none.out.find("no LDraw library found"), std::string::npos) << none.out;
        EXPECT_NE(none.out.find((dir / "none").string()), std::string::npos) << "names what it tried";
    }
}

TEST(LibraryCommand, ArgumentErrors) {
    for (const char* args : {"--library", "extra", "--bogus"}) {
        const CliRun r = library(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.out.find("usage: talvo-cli library [--library DIR]"), std::string::npos) << r.out;
    }
}

TEST(LibraryCommand, SharedLibrary) {
    TALVO_REQUIRE_SHARED();
    const CliRun r = library("--library '" + test::sharedLibrary().string() + "'");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("status: OK!\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace talvo
