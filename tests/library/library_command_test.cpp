// talvo-cli library: the base folder the commands use.
#include <gtest/gtest.h>

#include "library/base_path.h"
#include "mini_library.h"
#include "test_support.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The code stays -1 until a command has run; out takes standard output and error output together.
struct CliRun {
    int code = -1;
    std::string out;
};

// Runs "talvo-cli library ARGS" with the given environment (HOME elsewhere and LDRAWDIR unset
// unless given), in the given working folder.
CliRun library(const std::string& args, const std::string& env = "", const std::string& cwd = "") {
    CliRun r;
    const std::string chdir = cwd.empty() ? "" : "--chdir='" + cwd + "' ";
    // env applies assignments from left to right, so a HOME in the env argument replaces
    // /nonexistent, and LDRAWDIR is first unset and then perhaps set. The arguments reach the
    // shell as they are, so callers must quote their paths.
    const std::string cmd = "env -u LDRAWDIR " + chdir + "HOME=/nonexistent " + env + " '" +
                            test::cliPath().string() + "' library " + args + " 2>&1";
    r.code = test::runCommand(cmd, &r.out);
    return r;
}

TEST(LibraryCommand, LoadsEveryListedPartAndNamesTheFailures) {
    TempDir dir;
    const fs::path lib = dir / "lib";
    test::makeMiniLibrary(lib);
    test::writeFile(lib / "Parts.lst", "3001.dat Brick 2 x 4\n3002.dat Brick 2 x 3\n");
    // The trailing slash given here must be gone from the "base:" line expected below.
    const CliRun r = library("--library '" + lib.string() + "/'");
    EXPECT_EQ(r.code, 1) << r.out;  // 3002.dat is listed but not there
    // The text is compared up to "other:". The count of 2 parts includes 3002.dat, which is in the
    // list but fails to load.
    EXPECT_EQ(r.out.substr(0, r.out.find("other:")), "base: " + lib.string() +
                                                         "\nsource: --library\nstatus: 0 OK!\nparts: 2\nmodels: 2\n"
                                                         "document: 0\n");
    EXPECT_NE(r.out.find("failed: 3002.dat\n"), std::string::npos) << r.out;

    const CliRun json = library("--json --library '" + lib.string() + "'");
    // The four numbers follow the category numbers: parts, models, document, other.
    EXPECT_EQ(json.out.substr(0, json.out.find('\n') + 1),
              "{\"status\": 0, \"text\": \"OK!\", \"categories\": [2, 2, 0, 0], \"failed\": [\"3002.dat\"]}\n");

    // Without Parts.lst the parts folder is scanned, and nothing is written.
    fs::remove(lib / "Parts.lst");
    // A folder relative to the working folder is accepted here, while validateBasePath by itself
    // refuses one. The scan finds existing files, so the missing 3002.dat is no longer listed and
    // the exit code becomes 0.
    const CliRun scanned = library("--json --library=lib", "", dir.path().string());
    EXPECT_EQ(scanned.code, 0) << scanned.out;
    EXPECT_NE(scanned.out.find("\"failed\": []"), std::string::npos) << scanned.out;
    // The test asks for a number of parts other than zero and does not fix which.
    EXPECT_EQ(scanned.out.find("\"categories\": [0,"), std::string::npos) << scanned.out;
    EXPECT_FALSE(fs::exists(lib / "Parts.lst"));
}

TEST(LibraryCommand, AFolderGivenThatIsNoLibraryIsRefused) {
    TempDir dir;
    test::makeMiniLibrary(dir / "good");
    // The folder given holds a library one level down but is none itself. LDRAWDIR names a valid
    // one, which would turn the status to 0 if the command fell back on it.
    const CliRun r = library("--library '" + dir.path().string() + "'", "LDRAWDIR='" + (dir / "good").string() + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("status: 2 Invalid path (no Parts and/or P dir found)!\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("parts: 0\n"), std::string::npos) << "no fallback to LDRAWDIR";
    const CliRun json = library("--json --library '" + dir.path().string() + "'");
    EXPECT_NE(json.out.find("{\"status\": 2, "), std::string::npos) << json.out;
}

TEST(LibraryCommand, TheEnvironmentThenTheHomeFolderThenTheSystemFolder) {
    TempDir dir;
    test::makeMiniLibrary(dir / "env");
    test::makeMiniLibrary(dir / "home" / "ldraw");
    const std::string env = "LDRAWDIR='" + (dir / "env").string() + "'";
    const std::string home = "HOME='" + (dir / "home").string() + "'";
    const std::string broken = "LDRAWDIR='" + (dir / "none").string() + "'";

    // Both places hold a library here, so the answer shows which one has precedence.
    const CliRun fromEnv = library("", env + " " + home);
    EXPECT_EQ(fromEnv.code, 0);
    EXPECT_NE(fromEnv.out.find("source: LDRAWDIR\n"), std::string::npos) << fromEnv.out;

    // LDRAWDIR names a folder that does not exist; unlike a bad --library, this moves the search
    // on to the home folder.
    const CliRun fromHome = library("", broken + " " + home);
    EXPECT_EQ(fromHome.code, 0);
    EXPECT_NE(fromHome.out.find("base: " + (dir / "home" / "ldraw").string() + "\nsource: ~/ldraw\n"),
              std::string::npos)
        << fromHome.out;

    // HOME is still /nonexistent from the helper, which leaves the system folder. Whether that is
    // a library depends on the machine, so the same check as in the command picks the expected
    // outcome.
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
    // A missing value, a stray word and an unknown option exit with 2, apart from the 1 used when
    // a library is bad or incomplete.
    for (const char* args : {"--library", "extra", "--bogus"}) {
        const CliRun r = library(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.out.find("usage: talvo-cli library [--library DIR] [--json]"), std::string::npos) << r.out;
    }
}

TEST(LibraryCommand, SharedLibrary) {
    TALVO_REQUIRE_SHARED();
    const CliRun r = library("--library '" + test::sharedLibrary().string() + "'");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("status: 0 OK!\n"), std::string::npos) << r.out;
    // "none" is the plain text form of the empty list that JSON shows as [].
    EXPECT_NE(r.out.find("failed: none\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace talvo
