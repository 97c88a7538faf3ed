/*
 * Runs the upgrade command on models that use parts whose library files say they moved, and checks
 * the report, the exit status and the exact bytes written. Both runs share one library, where
 * old.dat leads to an existing part and gone.dat to none.
 */
#include <gtest/gtest.h>

#include "cli_helpers.h"
#include "mini_library.h"

namespace talvo::test {
namespace {

TEST(CliUpgradeTest, UpgradesMovedPartsAndWritesTheRest) {
    TempDir dir;
    makeMiniLibrary(dir / "lib");
    writeFile(dir / "lib" / "parts" / "old.dat", "0 ~Moved to 3001\n");
    writeFile(dir / "lib" / "parts" / "gone.dat", "0 ~Moved to nowhere\n");
    const std::string library = " --library " + shellQuote((dir / "lib").string());
    const std::string in = (dir / "in.ldr").string(), out = (dir / "out.ldr").string();

    writeFile(in, "0 Model\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 old.dat\n1 1 0 0 0 1 0 0 0 1 0 0 0 1 OLD.DAT\n");
    CliResult r = runCli(dir, "upgrade " + shellQuote(in) + " -o " + shellQuote(out) + library);
    EXPECT_EQ(r.status, 0) << r.err;
    // The two spellings are counted apart although both lead to the same new part. The report is
    // not in file order: OLD.DAT comes first, as capitals do in byte order, while the model uses
    // old.dat first.
    EXPECT_EQ(r.out, "upgraded: OLD.DAT -> 3001.dat (1)\nupgraded: old.dat -> 3001.dat (1)\n");
    // Colour and placement stay as read; line ends become CR LF and a closing 0 line is added.
    EXPECT_EQ(readFile(out), "0 Model\r\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\r\n1 1 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\r\n0\r\n");

    // A part whose new number is missing keeps its file; the others are still upgraded and
    // written, and the exit code tells of the failure.
    writeFile(in, "1 4 0 0 0 1 0 0 0 1 0 0 0 1 gone.dat\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 old.dat\n");
    r = runCli(dir, "upgrade " + shellQuote(in) + " -o " + shellQuote(out) + library);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "upgraded: old.dat -> 3001.dat (1)\nfailed: gone.dat (1)\n");
    EXPECT_NE(r.err.find("Automatic part upgrade failed!"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(out), "1 4 0 0 0 1 0 0 0 1 0 0 0 1 gone.dat\r\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\r\n0\r\n");

    for (const std::string& args : {std::string("upgrade"), "upgrade " + shellQuote(in), "upgrade -o " + shellQuote(out)}) {
        r = runCli(dir, args + library);
        EXPECT_EQ(r.status, 2) << args;
    }
}

}  // namespace
}  // namespace talvo::test
