/*
 * Runs the command-line tool's scan on a small library in a temporary folder and checks the exit
 * status, both output streams and the files left on disk. The first test scans one library several
 * times, so the order counts: a dry run, models only, a write, then a rescan of what the write
 * left. The second keeps a bad library folder (status 1) apart from usage errors (status 2) and
 * ends with an index that is a named pipe.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "cli_helpers.h"
#include "mini_library.h"

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

TEST(CliScanTest, ReportsNewFilesAndRewritesPartsList) {
    TempDir dir;
    const fs::path lib = dir / "lib";
    makeMiniLibrary(lib);
    writeFile(lib / "Parts.lst", "3001.dat Brick 2 x 4\n");
    const std::string library = "--library " + shellQuote(lib.string());
    // Expected text shared by the dry run and the writing run, which differ just in the last line.
    // The list names one part, so both.dat and late.dat count as new; late.dat is also reported
    // among the models.
    const std::string report = "base: " + lib.string() +
                               "\nindex: OK!\nparts: 1\n"
                               "new parts: 2\n  both.dat\tfrom parts\n  late.dat\tfrom parts\n"
                               "new models: 2\n  Car.dat\tModel\\Car\n  late.dat\tModel\\from models\n";
    CliResult r = runCli(dir, "scan " + library);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, report + "Parts.lst: unchanged\n");
    EXPECT_EQ(readFile(lib / "Parts.lst"), "3001.dat Brick 2 x 4\n");

    // With parts left out of the scan there is nothing to add, so even --write leaves the list as
    // it is and makes no backup.
    r = runCli(dir, "scan --models-only --write " + library);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "base: " + lib.string() +
                         "\nindex: OK!\nparts: 1\nnew models: 2\n  Car.dat\tModel\\Car\n  late.dat\tModel\\from "
                         "models\nParts.lst: unchanged\n");
    EXPECT_FALSE(fs::exists(lib / "Parts.old"));

    r = runCli(dir, "scan --write " + library);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, report + "Parts.lst: written (backup Parts.old)\n");
    EXPECT_EQ(readFile(lib / "Parts.old"), "3001.dat Brick 2 x 4\n");
    const std::string list = readFile(lib / "Parts.lst");
    // The file name is padded to 14 columns: 8 characters of 3001.dat, 6 spaces, then the
    // description. The 3 lines are the old part and the two new parts.
    EXPECT_EQ(list.substr(0, 16), "3001.dat      Br") << list;
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 3);

    r = runCli(dir, "scan " + library);
    EXPECT_NE(r.out.find("new parts: 0\n"), std::string::npos) << r.out;
}

TEST(CliScanTest, Errors) {
    TempDir dir;
    // A folder that is no library is a failure with the base folder's status, as for info and
    // library, not a usage error; so it is for the other commands that take a library.
    writeFile(dir / "in.ldr", "0 STEP\n");
    const std::string in = shellQuote((dir / "in.ldr").string()), out = shellQuote((dir / "out.ldr").string());
    CliResult r;
    for (const std::string& command : {std::string("scan"), "upgrade " + in + " -o " + out,
                                       "edit " + in + " -o " + out + " --do place-mode"}) {
        r = runCli(dir, command + " --library " + shellQuote(dir.path().string()));
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_NE(r.err.find("Invalid path (no Parts and/or P dir found)!"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("usage:"), std::string::npos) << r.err;
    }
    for (const char* args : {"scan extra", "scan --bogus", "scan --library"}) {
        r = runCli(dir, args);
        EXPECT_EQ(r.status, 2) << args;
    }

    // A pipe as the index is an index that cannot be read, not a missing one, and is not waited on.
    const fs::path lib = dir / "lib";
    makeMiniLibrary(lib);
    // Opening a pipe for reading normally blocks until a writer comes, so a regression would show
    // as a hang. mkfifo fails if the path exists, so the mini library must not bring a Parts.lst
    // of its own.
    ASSERT_EQ(::mkfifo((lib / "Parts.lst").c_str(), 0600), 0);
    r = runCli(dir, "scan --library " + shellQuote(lib.string()));
    EXPECT_NE(r.out.find("\nindex: 'Parts.lst' is corrupt (cannot be read)!\nparts: 0\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace talvo::test
