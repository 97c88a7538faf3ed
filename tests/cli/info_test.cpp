/*
 * Runs talvo-cli info on small models and compares its report, as text and as one JSON line per
 * file; one test also covers the library and scan commands. The models are written into a
 * temporary folder, with sizes simple enough to work out by hand, and a mini library is added
 * where parts have to be found. Unreadable lines, missing parts and recursion are reported with
 * status 0; a file or library that cannot be read gives status 1 and wrong usage status 2.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "cli_helpers.h"
#include "mini_library.h"

namespace talvo::test {
namespace {

// The report prints the path back, so the command and the expected text both take it from here.
std::string samplePath() { return (fixturesDir() / "../../samples/house.ldr").lexically_normal().string(); }

TEST(CliInfoTest, TextReportOfTheSample) {
    TempDir dir;
    const CliResult r = runCli(dir, "info " + shellQuote(samplePath()));
    EXPECT_EQ(r.status, 0) << r.err;
    // The type counts add up to the elements: 17 + 2 + 10 + 2 + 8 + 4 = 43. Size and centre are in
    // x y z order; 120 high around -60 means y runs from -120 to 0.
    EXPECT_EQ(r.out, "file: " + samplePath() +
                         "\n"
                         "model: house.ldr\n"
                         "  elements: 43\n"
                         "  types: Line 17, Triangle 2, Quadrilateral 10, Optional-Line 2, COMMENT 8, STEP 4\n"
                         "  steps: 4\n"
                         "  size: 160 120 120\n"
                         "  centre: 0 -60 0\n"
                         "unreadable: none\n"
                         "missing: none\n");
    EXPECT_EQ(r.err, "");
}

TEST(CliInfoTest, JsonLinePerFileWithUnreadableLines) {
    TempDir dir;
    const std::string a = (dir / "a.ldr").string();
    writeFile(a, "0 Title\r\n7 bad\r\n2 24 0 0 0 10 0.5 -2\r\n0 STEP\r\n0BAD\r\n0 BFC CERTIFY\r\n");
    const std::string empty = (dir / "empty.dat").string();
    writeFile(empty, "");
    const CliResult r = runCli(dir, "info --json " + shellQuote(a) + " " + shellQuote(empty));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "{\"file\": \"" + a +
                  "\", \"models\": [{\"name\": \"a.ldr\", \"elements\": 4, \"types\": {\"Line\": 1, \"COMMENT\": 1, "
                  "\"STEP\": 1, \"BFC\": 1}, \"steps\": 1, \"size\": [10, 0.5, 2], \"centre\": [5, 0.25, -1]}], "
                  "\"unreadable\": [{\"file\": \"" +
                  a + "\", \"line\": 2}, {\"file\": \"" + a +
                  "\", \"line\": 5}], \"missing\": []}\n"
                  "{\"file\": \"" +
                  empty +
                  "\", \"models\": [{\"name\": \"empty.dat\", \"elements\": 0, \"types\": {}, \"steps\": 0, "
                  "\"size\": null, \"centre\": null}], \"unreadable\": [], "
                  "\"missing\": []}\n");
}

// A model whose references were all disabled has nothing to measure: no box, not -2e+200.
TEST(CliInfoTest, AModelDisabledByRecursionHasNoBox) {
    // a.ldr and b.ldr place each other. The run warns on stderr and still ends with status 0, and
    // the disabled reference is still counted as an element.
    TempDir dir;
    const std::string a = (dir / "loop.mpd").string();
    writeFile(a, "0 FILE a.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 b.ldr\n0 FILE b.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 a.ldr\n");
    CliResult r = runCli(dir, "info --json " + shellQuote(a));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("This file has recursively included submodels."), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("\"name\": \"a.ldr\", \"elements\": 1, \"types\": {\"PART\": 1}, \"steps\": 1, \"size\": null, "
                         "\"centre\": null}"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("e+200"), std::string::npos) << r.out;
    r = runCli(dir, "info " + shellQuote(a));
    EXPECT_NE(r.out.find("  size: none\n  centre: none\n"), std::string::npos) << r.out;
}

TEST(CliInfoTest, JsonStringsAreEscaped) {
    TempDir dir;
    const std::string name = "we\"ird\\na\tme\xff\xc3\xa9.ldr";
    writeFile(dir / name, "0 STEP\n");
    const CliResult r = runCli(dir, "info --json " + shellQuote((dir / name).string()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"name\": \"we\\\"ird\\\\na\\tme\\u00ff\xc3\xa9.ldr\""), std::string::npos) << r.out;
}

TEST(CliInfoTest, UnreadableFilesAreReportedAndTheOthersStillListed) {
    TempDir dir;
    writeFile(dir / "ok.ldr", "0 STEP\n");
    // The length is given because a string made from the bare literal would end at the first NUL,
    // here at once.
    writeFile(dir / "bin.dat", std::string("\0\1\2", 3));
    // One NUL byte in a line of text is enough: the file is not read rather than read in part.
    writeFile(dir / "nul.ldr", std::string("0 STEP\n0 Comment\0with a NUL\n", 28));
    // ok.ldr comes last, behind four inputs that fail, so its report shows that the run goes on
    // after each of them.
    const CliResult r = runCli(dir, "info --json " + shellQuote((dir / "missing.ldr").string()) + " " +
                                        shellQuote(dir.path().string()) + " " + shellQuote((dir / "bin.dat").string()) +
                                        " " + shellQuote((dir / "nul.ldr").string()) + " " +
                                        shellQuote((dir / "ok.ldr").string()));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find((dir / "missing.ldr").string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(dir.path().string() + ": is a folder"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find((dir / "bin.dat").string() + ": is not a text file"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find((dir / "nul.ldr").string() + ": is not a text file"), std::string::npos) << r.err;
    // One line end means one JSON line: files that cannot be read get none.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_NE(r.out.find("ok.ldr"), std::string::npos);
}

// A file whose models do not fit into the memory the program may use is reported by name.
TEST(CliInfoTest, AFileTooLargeForTheMemoryIsNamed) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the test allows";
#else
    TempDir dir;
    {
        // The inner block closes the stream, so the whole file is on disk before the command reads
        // it.
        std::ofstream big(dir / "big.ldr");
        // The text is only 34 MB (17 bytes a line), so it is the elements built from it that use
        // up the memory: 256 MiB leave about 134 bytes a line.
        for (int i = 0; i < 2000000; ++i) big << "2 24 0 0 0 1 1 1\n";
    }
    std::string err;
    // runCli has no place for the ulimit, which must run in the same shell before the program; -v
    // counts in KiB. The order of the redirections matters: stderr first goes to the captured
    // stdout, and only then is stdout thrown away.
    const int status = runCommand("ulimit -v 262144; " + shellQuote(cliPath().string()) + " info " +
                                      shellQuote((dir / "big.ldr").string()) + " 2>&1 >/dev/null",
                                  &err);
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find((dir / "big.ldr").string() + ": there is not enough memory to read it"), std::string::npos)
        << err;
#endif
}

// A part file the library holds and that cannot be read (binary data here; no permission for
// a user who is not root) is named with the reason by info, library and scan, not passed over.
TEST(CliInfoTest, UnreadablePartFilesAreNamedWithTheReason) {
    namespace fs = std::filesystem;
    TempDir dir;
    const fs::path base = dir / "lib";
    makeMiniLibrary(base);
    // The 11 bytes are eight of text, the two control bytes and the literal's own terminating NUL.
    writeFile(base / "parts" / "bin.dat", std::string("0 Binary\0\1", 11));
    writeFile(base / "parts" / "locked.dat", "0 Locked part\n");
    // Permission bits do not stop root from reading, so the check on locked.dat only makes sense
    // for other users.
    const bool root = ::geteuid() == 0;
    if (!root) fs::permissions(base / "parts" / "locked.dat", fs::perms::none);
    writeFile(dir / "m.ldr", "1 4 0 0 0 1 0 0 0 1 0 0 0 1 bin.dat\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n");
    const std::string lib = "--library " + shellQuote(base.string());
    const std::string binary = (base / "parts" / "bin.dat").string() + ": is not a text file";

    CliResult r = runCli(dir, "info " + lib + " " + shellQuote((dir / "m.ldr").string()));
    // The same unreadable part leaves info and scan at status 0, but makes library return 1.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("unreadable file: " + binary), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("m.ldr: unreadable file: " + binary), std::string::npos) << r.err;
    r = runCli(dir, "info --json " + lib + " " + shellQuote((dir / "m.ldr").string()));
    EXPECT_NE(r.out.find("\"unreadable_files\": [\"" + binary), std::string::npos) << r.out;

    r = runCli(dir, "library " + lib);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(binary), std::string::npos) << r.out;

    r = runCli(dir, "scan " + lib);
    EXPECT_EQ(r.status, 0) << r.err;
    // Comes after the checks on bin.dat, so those run for root too.
    if (root) GTEST_SKIP() << "root reads a file without permission: scan has nothing it cannot read";
    // The text after the last colon is the reason and is left unchecked.
    EXPECT_NE(r.err.find("unreadable file not entered: " + (base / "parts" / "locked.dat").string() + ": "),
              std::string::npos)
        << r.err;
}

// The box of main.ldr joins what can be found: sub.ldr spans x 0 to 10, and the part at y -5 spans
// z 0 to 4, so the size is 10 5 4 and the centre 5 -2.5 2. The missing part adds nothing to the
// box but counts as an element. A model without a STEP line has one step.
TEST(CliInfoTest, MultiPartFileThroughTheLibrary) {
    TempDir dir;
    makeMiniLibrary(dir / "lib");
    const std::string set = (dir / "set.mpd").string();
    writeFile(set,
              "0 FILE main.ldr\r\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 sub.ldr\r\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 nothere.dat\r\n"
              "1 4 0 -5 0 1 0 0 0 1 0 0 0 1 parts\\3001.dat\r\n0 FILE sub.ldr\r\n2 24 0 0 0 10 0 0\r\n");
    // Replaces the mini library's 3001.dat with a single line, which makes the expected box easy
    // to work out.
    writeFile(dir / "lib" / "parts" / "3001.dat", "0 Brick\n2 24 0 0 0 0 0 4\n");
    const CliResult r = runCli(dir, "info --library " + shellQuote((dir / "lib").string()) + " " + shellQuote(set));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "file: " + set +
                         "\n"
                         "model: main.ldr\n"
                         "  elements: 3\n"
                         "  types: PART 3\n"
                         "  steps: 1\n"
                         "  size: 10 5 4\n"
                         "  centre: 5 -2.5 2\n"
                         "model: sub.ldr\n"
                         "  elements: 1\n"
                         "  types: Line 1\n"
                         "  steps: 1\n"
                         "  size: 10 0 0\n"
                         "  centre: 5 0 0\n"
                         "unreadable: none\n"
                         "missing: nothere.dat\n");
}

// 40 sections that each place the next one twice: every box is found without walking the 2^40
// copies.
TEST(CliInfoTest, AFileThatFansOutIsReportedAtOnce) {
    // The triangle is 8 wide and each level places its second copy 10 further along x: level39 is
    // 8 + 10 = 18 wide, level0 8 + 40 * 10 = 408.
    TempDir dir;
    writeFile(dir / "fan.mpd", fanOutFile(40, "tri.ldr") + "0 FILE tri.ldr\n3 4 0 0 0 8 0 0 0 8 3\n");
    const CliResult r = runCli(dir, "info " + shellQuote((dir / "fan.mpd").string()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("model: level0.ldr\n  elements: 2\n  types: PART 2\n  steps: 1\n  size: 408 8 3\n"
                         "  centre: 204 4 1.5\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("model: level39.ldr\n  elements: 2\n  types: PART 2\n  steps: 1\n  size: 18 8 3\n"),
              std::string::npos)
        << r.out;
}

TEST(CliInfoTest, UsageErrors) {
    TempDir dir;
    // No file, an unknown option, and an option without its value.
    const char* const cases[] = {"info", "info --bogus x.ldr", "info --library"};
    for (const char* args : cases) {
        const CliResult r = runCli(dir, args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("usage: talvo-cli info"), std::string::npos) << args << ": " << r.err;
    }
    // A folder that is no library is refused (like a file that cannot be read); a library is taken.
    const CliResult missing = runCli(dir, "info --library /no/such/folder x.ldr");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("library folder"), std::string::npos) << missing.err;
    // The folder exists here but is not a library, which gives another message than a folder that
    // does not exist.
    const CliResult notLibrary =
        runCli(dir, "info --library " + shellQuote(dir.path().string()) + " " + shellQuote(samplePath()));
    EXPECT_EQ(notLibrary.status, 1);
    EXPECT_NE(notLibrary.err.find("Invalid path"), std::string::npos) << notLibrary.err;
    makeMiniLibrary(dir / "lib");
    const CliResult ok = runCli(dir, "info --library " + shellQuote((dir / "lib").string()) + " " + shellQuote(samplePath()));
    EXPECT_EQ(ok.status, 0) << ok.err;
}

}  // namespace
}  // namespace talvo::test
