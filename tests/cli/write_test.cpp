#include <gtest/gtest.h>

#include <filesystem>

#include "cli_helpers.h"

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

// The ".." parts are resolved in the text alone, without looking at the disk. The result is not
// quoted yet; callers do that.
std::string samplePath() { return (fixturesDir() / "../../samples/house.ldr").lexically_normal().string(); }

TEST(CliWriteTest, WritesCrLfAndIsIdempotent) {
    TempDir dir;
    const std::string once = (dir / "once.ldr").string(), twice = (dir / "twice.ldr").string();
    CliResult r = runCli(dir, "write " + shellQuote(samplePath()) + " -o " + shellQuote(once));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const std::string text = readFile(once);
    // rfind with position 0 can match only at the very start, so this tests for a prefix without
    // searching the whole text.
    EXPECT_EQ(text.rfind("0 A small house\r\n", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 3), "0\r\n");
    // The option now comes before the input, so the order of the arguments is free. Writing the
    // result again must not add a second closing 0 line.
    r = runCli(dir, "write -o " + shellQuote(twice) + " " + shellQuote(once));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(twice), text);
    // Writing a file over itself.
    r = runCli(dir, "write " + shellQuote(twice) + " -o " + shellQuote(twice));
    ASSERT_EQ(r.status, 0) << r.err;
    // Input and output are the same file here, so the text survives only if the input is read
    // completely before the output replaces it.
    EXPECT_EQ(readFile(twice), text);
}

TEST(CliWriteTest, MultiPartFilesKeepTheirFramingAndReferences) {
    TempDir dir;
    const std::string in = (dir / "in.mpd").string(), out = (dir / "out.mpd").string();
    // The first reference spells the second section in capitals; the other names a file that does
    // not exist.
    writeFile(in, "0 FILE a.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 B.LDR\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 missing.dat\n"
                  "0 FILE b.ldr\n2 24 0 0 0 1 1 1\n");
    const CliResult r = runCli(dir, "write " + shellQuote(in) + " -o " + shellQuote(out));
    EXPECT_EQ(r.status, 0) << r.err;
    // The exact match matters: B.LDR must not be reported, since it is found in b.ldr whatever its
    // case.
    EXPECT_EQ(r.err, "talvo-cli: " + in + ": file not found: missing.dat\n");
    // Each section gets its own closing 0 line, the first one before the next FILE line, and B.LDR
    // keeps the spelling it was read with.
    EXPECT_EQ(readFile(out), "0 FILE a.ldr\r\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 B.LDR\r\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 "
                             "missing.dat\r\n0\r\n0 FILE b.ldr\r\n2 24 0 0 0 1 1 1\r\n0\r\n");
}

TEST(CliWriteTest, UnreadableLinesAreSkippedOrRefused) {
    TempDir dir;
    const std::string in = (dir / "in.ldr").string(), out = (dir / "out.ldr").string();
    writeFile(in, "0 STEP\n7 bad\n2 24 0 0 0 1 1 1\n0STEP\n");
    CliResult r = runCli(dir, "write " + shellQuote(in) + " -o " + shellQuote(out));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "talvo-cli: " + in + ":2: unreadable line skipped\ntalvo-cli: " + in +
                         ":4: unreadable line skipped\n");
    EXPECT_EQ(readFile(out), "0 STEP\r\n7 bad\r\n2 24 0 0 0 1 1 1\r\n0STEP\r\n0\r\n");  // kept as read

    // Known contents in the output show whether the refused run touched it.
    writeFile(out, "previous");
    r = runCli(dir, "write --strict " + shellQuote(in) + " -o " + shellQuote(out));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "talvo-cli: " + in + ":2: unreadable line; not written (--strict)\n");
    EXPECT_EQ(readFile(out), "previous");
}

TEST(CliWriteTest, MissingFilesAreListedAndTheirReferencesKept) {
    TempDir dir;
    const std::string in = (dir / "in.ldr").string(), out = (dir / "out.ldr").string();
    writeFile(in, "1 4 0 0 0 1 0 0 0 1 0 0 0 1 nothere.dat\n");
    const CliResult r = runCli(dir, "write " + shellQuote(in) + " -o " + shellQuote(out));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(in + ": file not found: nothere.dat"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(out), "1 4 0 0 0 1 0 0 0 1 0 0 0 1 nothere.dat\r\n0\r\n");
}

TEST(CliWriteTest, FilesThatCannotBeReadOrWritten) {
    TempDir dir;
    const std::string in = (dir / "in.ldr").string();
    writeFile(in, "0 STEP\n");
    // The output is an existing file. When the input cannot be read, it must keep its contents, so
    // it may not be opened for writing first.
    CliResult r = runCli(dir, "write " + shellQuote((dir / "none.ldr").string()) + " -o " + shellQuote(in));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find((dir / "none.ldr").string()), std::string::npos) << r.err;
    EXPECT_EQ(readFile(in), "0 STEP\n");

    const std::string bad = (dir / "no" / "such" / "out.ldr").string();
    r = runCli(dir, "write " + shellQuote(in) + " -o " + shellQuote(bad));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(bad + ": cannot be written"), std::string::npos) << r.err;

    // The output is a folder, which must neither be written nor replaced.
    r = runCli(dir, "write " + shellQuote(in) + " -o " + shellQuote(dir.path().string()));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(fs::is_directory(dir.path()));
}

TEST(CliWriteTest, UsageErrors) {
    TempDir dir;
    // In order: no arguments, no output, -o without a value, two inputs, an unknown option and -o
    // given twice. The named files do not exist, so status 2 also shows that the arguments are
    // checked before any file is read.
    const char* const cases[] = {"write", "write a.ldr", "write a.ldr -o", "write a.ldr b.ldr -o c.ldr",
                                 "write a.ldr -o c.ldr --bogus", "write a.ldr -o c.ldr -o d.ldr"};
    for (const char* args : cases) {
        const CliResult r = runCli(dir, args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("usage: talvo-cli write"), std::string::npos) << args << ": " << r.err;
    }
    const std::string out = (dir / "out.ldr").string();
    // The command line is valid but the folder is not a library, so the status is 1 and not 2, and
    // the output is not created.
    const CliResult refused = runCli(dir, "write --library " + shellQuote(dir.path().string()) + " " +
                                              shellQuote(samplePath()) + " -o " + shellQuote(out));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("library folder"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace talvo::test

namespace talvo::test {
namespace {

// Files as other programs write them: info counts what they hold and write gives back every
// line (CR LF line ends, no byte-order mark, "0" after each model).
TEST(CliWriteTest, FilesOfOtherProgramsComeBackWithEveryLine) {
    const std::string brick = "1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat";
    struct Case {
        const char* what;
        std::string text, written;
        // Counts by line type; only types that occur are listed.
        const char* types;  // of the first model, as info prints them
        // "none", or the places of the unreadable lines with IN standing for the input's path.
        const char* unreadable;
    };
    // The byte-order mark before "0 FILE" is a literal of its own because a hex escape takes in
    // all hex digits that follow, and the 0 would become part of it. In the NOFILE case the brick
    // after that line is written back but not counted, so the first model has one part and not
    // two. A lone CR ends a line even in a file that also uses CR LF.
    const Case cases[] = {
        {"a byte-order mark", "\xEF\xBB\xBF" + brick + "\n" + brick + "\n", brick + "\r\n" + brick + "\r\n0\r\n",
         "PART 2", "none"},
        {"a byte-order mark before a FILE line",
         "\xEF\xBB\xBF" "0 FILE a.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 b.ldr\n0 FILE b.ldr\n" + brick + "\n",
         "0 FILE a.ldr\r\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 b.ldr\r\n0\r\n0 FILE b.ldr\r\n" + brick + "\r\n0\r\n", "PART 1",
         "none"},
        {"CR line ends", "0 Old\r" + brick + "\r" + brick + "\r", "0 Old\r\n" + brick + "\r\n" + brick + "\r\n0\r\n",
         "PART 2, COMMENT 1", "none"},
        {"a lone CR in CR LF", brick + "\r0 STEP\r\n" + brick + "\r\n",
         brick + "\r\n0 STEP\r\n" + brick + "\r\n0\r\n", "PART 2, STEP 1", "none"},
        {"NOFILE", "0 FILE a.ldr\r\n" + brick + "\r\n0 NOFILE\r\n" + brick + "\r\n0 FILE b.ldr\r\n0 STEP\r\n",
         "0 FILE a.ldr\r\n" + brick + "\r\n0\r\n0 NOFILE\r\n" + brick + "\r\n0 FILE b.ldr\r\n0 STEP\r\n0\r\n",
         "PART 1", "none"},
        {"unreadable lines", "0 ROTSTEP x\r\n1 4 0 0 0 1 0 0 0 1 0 0 0 3001.dat\r\n1 4.5 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\r\n" +
                                 brick + "\r\n",
         "0 ROTSTEP x\r\n1 4 0 0 0 1 0 0 0 1 0 0 0 3001.dat\r\n1 4.5 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\r\n" + brick +
             "\r\n0\r\n",
         "PART 1", "IN:1 IN:2 IN:3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string in = (dir / "in.ldr").string(), out = (dir / "out.ldr").string();
        writeFile(in, c.text);
        CliResult r = runCli(dir, "write " + shellQuote(in) + " -o " + shellQuote(out) + " --library " +
                                      shellQuote(TALVO_STARTER_LIBRARY));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readFile(out), c.written);
        r = runCli(dir, "info " + shellQuote(in) + " --library " + shellQuote(TALVO_STARTER_LIBRARY));
        std::string unreadable = c.unreadable;
        // Puts the real path in, known only now that the folder exists: "IN:1 IN:2 IN:3" becomes
        // three places in that file.
        for (size_t at; (at = unreadable.find("IN")) != std::string::npos;) unreadable.replace(at, 2, in);
        // The line end is part of the text searched for, so "PART 1" does not match a line that
        // goes on with further types.
        EXPECT_NE(r.out.find(std::string("  types: ") + c.types + "\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("unreadable: " + unreadable + "\n"), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace talvo::test
