/*
 * Checks how a program is run on a written file: placeholders in its parameters are replaced, and
 * the result is started directly as a list of arguments or handed to the shell as one command. The
 * first tests compare only the built texts. The later ones write small shell scripts, run them for
 * real and read the log, which holds the command line, the program's output and how it ended. File
 * names with blanks, quotes and a semicolon run through both ways, since each must reach the
 * program as one unchanged argument.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "common/progress.h"
#include "output/post_processor.h"
#include "test_support.h"

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

// A written file whose name holds blanks, quotes and a ';'.
const char* const kAwkwardFile = "/tmp/TALVO Export/a b;rm -rf ~'x\"_00001.dat";

// %0 is the whole path, %1 the folder with its slash, %2 the name without extension and %3 folder
// and name together; %4 to %7 repeat these four. %% gives a single percent sign, while %x and a
// percent sign at the end stay as they are.
TEST(PostProcessorTest, PlaceholdersStandForTheWrittenFile) {
    const Placeholders v = placeholdersFor("/home/ann/out/castle_00003.dat");
    EXPECT_EQ(v.folder, "/home/ann/out/");
    EXPECT_EQ(v.name, "castle_00003");
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"%3.pov %0", "/home/ann/out/castle_00003.pov /home/ann/out/castle_00003.dat"},
        {"%7.pov %4 %5 %6", "/home/ann/out/castle_00003.pov /home/ann/out/castle_00003.dat /home/ann/out/ castle_00003"},
        {"100%% %x%", "100% x%"},
        {"%1%2", "/home/ann/out/castle_00003"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(expandPlaceholders(c.text, v), c.expected) << c.text;
    // A path without a slash has an empty folder, and a dot in a folder name does not start an
    // extension.
    EXPECT_EQ(placeholdersFor("plain").folder, "");
    EXPECT_EQ(placeholdersFor("/a.b/file").name, "file");
}

// Splitting first means that blanks and quotes in the file name cannot break an argument up or be
// taken for quoting. Blanks and tabs separate words, quotes hold a word together, and "" gives an
// empty argument, while empty parameters give none.
TEST(PostProcessorTest, TheTemplateIsSplitIntoWordsBeforeThePlaceholdersAreReplaced) {
    const Placeholders v = placeholdersFor(kAwkwardFile);
    struct Case {
        const char* parameters;
        std::vector<std::string> expected;  // after the program
    };
    const Case cases[] = {
        {"%0", {kAwkwardFile}},
        {"-i %0 +O%3.png", {"-i", kAwkwardFile, "+O/tmp/TALVO Export/a b;rm -rf ~'x\"_00001.png"}},
        {"  \"two words\"\t\"\" %2 ", {"two words", "", "a b;rm -rf ~'x\"_00001"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // The result starts with the program itself, so it is put in front of each expected list.
        std::vector<std::string> expected{"prog"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(postProcessorArguments({true, false, "prog", c.parameters}, v), expected) << c.parameters;
    }
}

// The quoting depends on where the placeholder stands. Outside quotes the value is put in single
// quotes, with each ' written as '\''. Within double quotes only the $ needs a backslash here.
// Within single quotes the open quote is closed, the quoted value inserted and the quote opened
// again. A backslash before a placeholder is doubled, as it would otherwise escape the opening
// quote. The > of the template is left for the shell to act on.
TEST(PostProcessorTest, ShellReplacementsAreQuotedWhereTheyStand) {
    const Placeholders v = placeholdersFor("/x/it's $HOME.dat");
    struct Case {
        const char* parameters;
        const char* expected;
    };
    const Case cases[] = {
        {"%0 > %3.txt", "/bin/echo '/x/it'\\''s $HOME.dat' > '/x/it'\\''s $HOME'.txt"},
        {"\"%0\"", "/bin/echo \"/x/it's \\$HOME.dat\""},
        {"'[%2]'", "/bin/echo '[''it'\\''s $HOME'']'"},
        {"\\%2", "/bin/echo \\\\'it'\\''s $HOME'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(postProcessorShellCommand({true, true, "/bin/echo", c.parameters}, v), c.expected) << c.parameters;
    // A word of plain characters stays unquoted, but an empty one becomes '' because the shell
    // would otherwise drop it.
    EXPECT_EQ(shellQuoted("/usr/bin/pov-ray_3.7"), "/usr/bin/pov-ray_3.7");
    EXPECT_EQ(shellQuoted(""), "''");
    EXPECT_EQ(commandLineText({"/bin/prog", "a b", "it's"}), "/bin/prog 'a b' 'it'\\''s'");
}

// A progress that asks for Cancel from the n-th question on.
class CancellingProgress : public Progress {
public:
    explicit CancellingProgress(int from) : from_(from) {}
    // The count goes up before the comparison, so with from = 2 the first question gets false and
    // the second and later ones true.
    bool cancelled() override { return ++asked_ >= from_; }
    void setText(const std::string& t) override { text = t; }
    std::string text;

private:
    int from_, asked_ = 0;
};

class PostProcessorRunTest : public ::testing::Test {
protected:
    // A shell script in the test's folder, made executable.
    std::string script(const std::string& name, const std::string& body) {
        const fs::path p = dir / name;
        writeFile(p, "#!/bin/sh\n" + body);
        // A newly written file normally lacks the execute permission, and starting it directly
        // would then fail.
        fs::permissions(p, fs::perms::owner_all);
        return p.string();
    }
    // The log object ends with this call, so tests read the log file only after the run is over.
    // timeLimit is in seconds.
    PostProcessorRun run(const PostProcessorSettings& p, const std::string& file, Progress* progress = nullptr,
                         int timeLimit = 0) {
        ExportLog log;
        std::string error;
        EXPECT_TRUE(log.open(logPath(), error)) << error;
        return runPostProcessor(p, placeholdersFor(file), log, PostProcessorWait{progress, timeLimit});
    }
    std::string logPath() const { return (dir / "export.log").string(); }
    std::string logText() const { return readFile(logPath()); }

    TempDir dir;
};

TEST_F(PostProcessorRunTest, AProgramGetsEachReplacementAsOneArgument) {
    // The script prints each argument in brackets on a line of its own, so a split argument would
    // show up as several lines.
    const std::string args = script("args.sh", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\nexit 0\n");
    const PostProcessorRun r = run({true, false, args, "-i %0 \"%3.pov\" plain"}, kAwkwardFile);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.exitedZero);
    // The log shows the command line in shell quoting for reading, although no shell was involved.
    // The bracketed lines below it carry the bare values, and the quotes of the template around
    // %3.pov are gone.
    EXPECT_EQ(logText(), "Start process: " + args +
                             " -i '/tmp/TALVO Export/a b;rm -rf ~'\\''x\"_00001.dat' '/tmp/TALVO Export/a b;rm -rf "
                             "~'\\''x\"_00001.pov' plain\n"
                             "[-i]\n[/tmp/TALVO Export/a b;rm -rf ~'x\"_00001.dat]\n"
                             "[/tmp/TALVO Export/a b;rm -rf ~'x\"_00001.pov]\n[plain]\n"
                             "Processor returned: 0\n");
}

TEST_F(PostProcessorRunTest, ACommandRunsThroughTheShellWithTheReplacementsQuoted) {
    const std::string args = script("args.sh", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\nexit 4\n");
    // The semicolon in the parameters separates two commands, while the one in the file name stays
    // inside its argument. The script ends with 4, but the echo runs last and its 0 is what the
    // shell returns.
    const PostProcessorRun r = run({true, true, args, "%0 \"%2\" '%1'; echo done"}, kAwkwardFile);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.exitedZero) << "the shell answers with the exit code of the echo";
    const std::string text = logText();
    // The comparison starts at the Output line, leaving the command line before it to the next
    // check.
    EXPECT_EQ(text.substr(text.find("\nOutput:\n")),
              "\nOutput:\n[/tmp/TALVO Export/a b;rm -rf ~'x\"_00001.dat]\n[a b;rm -rf ~'x\"_00001]\n[/tmp/TALVO Export/]\n"
              "done\nProcessor returned: 0\n");
    // rfind with position 0 can match only at the very start, which makes this a test for a
    // prefix.
    EXPECT_EQ(text.rfind("CmdLine: " + args + " '/tmp/TALVO Export/", 0), 0u) << text;
}

TEST_F(PostProcessorRunTest, FailuresToStartAndNonZeroExitsAreTold) {
    const PostProcessorRun missing = run({true, false, (dir / "no-such-program").string(), "%0"}, "/tmp/a.dat");
    EXPECT_FALSE(missing.started);
    // errno 2 is ENOENT. No "Processor returned" line follows, since nothing ran.
    EXPECT_EQ(logText(), "Start process: " + (dir / "no-such-program").string() +
                             " /tmp/a.dat\nERROR: the process could not be started ==> errno = 2 (No such file or directory)!\n");
    const PostProcessorRun three = run({true, false, script("three.sh", "echo failing >&2\nexit 3\n"), ""}, "/tmp/a.dat");
    EXPECT_TRUE(three.started);
    EXPECT_FALSE(three.exitedZero);
    // The script writes to standard error, so this also shows that error output goes into the log.
    EXPECT_NE(logText().find("failing\nProcessor returned: 3\n"), std::string::npos);
}

TEST_F(PostProcessorRunTest, CancelAndTheTimeLimitStopAHangingProgram) {
    using Clock = std::chrono::steady_clock;
    const std::string hang = script("hang.sh", "sleep 60\n");
    // The first question is answered with false, so Cancel comes only once the run is under way
    // and waiting.
    CancellingProgress cancel(2);
    Clock::time_point t0 = Clock::now();
    PostProcessorRun r = run({true, false, hang, ""}, "/tmp/a.dat", &cancel);
    // The script would sleep for 60 seconds, so staying below 10 proves that it was stopped and
    // not waited for. Signal 15 in the log is SIGTERM, the polite request to end.
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(10));
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.exitedZero);
    EXPECT_EQ(cancel.text, "Aborting, please wait ...");
    EXPECT_NE(logText().find("Cancelled ==> stopping the processor\nProcessor stopped by signal 15\n"), std::string::npos);

    // A program that will not stop when asked is killed; the run still comes back.
    const std::string stubborn = script("stubborn.sh", "trap '' TERM\nwhile :; do sleep 1; done\n");
    t0 = Clock::now();
    // The script ignores SIGTERM, so after the limit of 1 second only signal 9, SIGKILL, which
    // cannot be ignored, ends it. The 15 seconds leave room for the wait between the two signals.
    r = run({true, false, stubborn, ""}, "/tmp/a.dat", nullptr, 1);
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(15));
    EXPECT_FALSE(r.exitedZero);
    EXPECT_NE(logText().find("Processor ran longer than 1 s ==> stopping it\nProcessor stopped by signal 9\n"),
              std::string::npos);
}

TEST_F(PostProcessorRunTest, MegabytesOfOutputGoIntoTheLog) {
    // Four million bytes are far more than a pipe holds. If the run waited for the program to end
    // before reading its output, the program would block on writing and neither would finish.
    const std::string loud = script("loud.sh", "head -c 4000000 /dev/zero | tr '\\0' x\nexit 0\n");
    const PostProcessorRun r = run({true, false, loud, ""}, "/tmp/a.dat");
    EXPECT_TRUE(r.exitedZero);
    // The log also holds the lines for the start and the exit code, so it must be larger than the
    // output alone.
    EXPECT_GT(fs::file_size(logPath()), 4000000u);
}

}  // namespace
}  // namespace talvo::test
