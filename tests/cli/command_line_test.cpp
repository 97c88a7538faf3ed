// What every talvo-cli command shares: help and version, the argument rules and their
// messages, and how --json writes names.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_helpers.h"
#include "render/dib_image.h"

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

// The path comes back already quoted. It can still follow an equals sign directly, as in
// --library='...', since the shell joins both pieces into one word; quoting it again would make
// the quotes part of the path.
std::string drawingFixture(const std::string& name) {
    return shellQuote((fixturesDir() / "drawing" / name).string());
}

TEST(CliCommandLine, HelpListsEveryCommandAndEveryOptionWithItsMeaning) {
    TempDir dir;
    const CliResult program = runCli(dir, "--help");
    EXPECT_EQ(program.status, 0);
    // With two blanks in front and the line end behind, each usage text has to fill a whole line
    // of the help. An option added to a command therefore shows up here as a failure.
    for (const char* usage : {"edit FILE -o OUT [--library DIR] --do STEP [--do STEP]...",
                              "info FILE... [--library DIR] [--json]", "library [--library DIR] [--json]",
                              "scan [--library DIR] [--models-only] [--write]", "upgrade FILE -o OUT [--library DIR]",
                              "write FILE -o OUT [--library DIR] [--strict]"})
        EXPECT_NE(program.out.find("  " + std::string(usage) + "\n"), std::string::npos) << usage << "\n" << program.out;
    EXPECT_NE(program.out.find("Exit codes: 0 success"), std::string::npos);

    const CliResult render = runCli(dir, "render --help");
    EXPECT_EQ(render.status, 0);
    // Asking rfind to search from position 0 tests whether the output starts with the text, so
    // nothing may be printed before the usage line.
    EXPECT_EQ(render.out.rfind("usage: talvo-cli render FILE -o OUT.bmp|OUT.png [--library DIR] [--size WxH]\n", 0), 0u)
        << render.out;
    // The blanks on both sides tie an entry to the list of options; the usage line, where single
    // blanks separate the words, cannot satisfy them. --view is cut off after its first choice, so
    // the other choices are not checked.
    for (const char* option :
         {"  FILE  ", "  -o OUT.bmp|OUT.png  ", "  --library DIR  ", "  --size WxH  ", "  --view top|", "  --step N  ",
          "  --edit  ", "  --stud-mode 0-3  ", "  --apvt 0-3  ", "  --bfc  ", "  --background N  ", "  --no-shading  ",
          "  --outline  ", "  --wireframe  ", "  --model NAME  ", "  -h, --help  "})
        EXPECT_NE(render.out.find(option), std::string::npos) << option << "\n" << render.out;
    EXPECT_NE(render.out.find("(default: 1024x768)"), std::string::npos) << render.out;
    EXPECT_EQ(runCli(dir, "help render").out, render.out);

    // Without a command the help goes to standard error as a usage error.
    const CliResult none = runCli(dir, "");
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, program.out);
}

TEST(CliCommandLine, Version) {
    TempDir dir;
    const CliResult r = runCli(dir, "--version");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("talvo-cli ") + TALVO_VERSION + "\n");
}

// message and usage leave out the leading "talvo-cli: " and "usage: talvo-cli ", which the test
// adds. A case without a usage line needs "" there and not a null pointer, because the test reads
// the first character.
struct ArgumentCase {
    const char* args;
    const char* message;  // the whole first line on standard error
    const char* usage;    // the usage line that follows, or none
};

class CliArgumentErrors : public ::testing::TestWithParam<ArgumentCase> {};

// Standard error is compared as a whole, so an extra line fails as well as a wrong one. Standard
// output has to stay empty, which keeps a failed command from feeding half a result into a pipe.
TEST_P(CliArgumentErrors, NameWhatWasWrongAndExitWithTwo) {
    TempDir dir;
    const CliResult r = runCli(dir, GetParam().args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.out, "");
    std::string expected = "talvo-cli: " + std::string(GetParam().message) + "\n";
    if (*GetParam().usage) expected += "usage: talvo-cli " + std::string(GetParam().usage) + "\n";
    EXPECT_EQ(r.err, expected);
}

// The first three cases have no usage line, since no known command was found whose usage could be
// shown. The file names stand for files that no case creates: the arguments must be refused with 2
// before anything is opened, as a file that cannot be read would give 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliArgumentErrors,
    ::testing::Values(
        ArgumentCase{"frobnicate x.ldr", "unknown command 'frobnicate' (see talvo-cli --help)", ""},
        ArgumentCase{"--frobnicate", "unknown option --frobnicate (see talvo-cli --help)", ""},
        ArgumentCase{"help frobnicate", "unknown command 'frobnicate' (see talvo-cli --help)", ""},
        ArgumentCase{"info --version x.ldr", "unknown option --version", "info FILE... [--library DIR] [--json]"},
        ArgumentCase{"info x.ldr --library", "option --library needs a value", "info FILE... [--library DIR] [--json]"},
        ArgumentCase{"info --library=a --library=b x.ldr", "option --library given twice",
                     "info FILE... [--library DIR] [--json]"},
        ArgumentCase{"write a.ldr -o c.ldr -o d.ldr", "option -o given twice",
                     "write FILE -o OUT [--library DIR] [--strict]"},
        ArgumentCase{"upgrade -o out.ldr", "no FILE given", "upgrade FILE -o OUT [--library DIR]"},
        // --do takes one value: what follows is the second FILE.
        ArgumentCase{"edit a.ldr -o b.ldr --do place-mode c.ldr", "more than one FILE given",
                     "edit FILE -o OUT [--library DIR] --do STEP [--do STEP]..."},
        ArgumentCase{"scan --write=maybe", "option --write takes no value",
                     "scan [--library DIR] [--models-only] [--write]"}));

// Long options take their value after an equals sign while -o takes the next word, both in one
// command. TOP in capitals is accepted too. The size is read back from the picture, 120 wide and
// 80 high, so swapped values would be noticed.
TEST(CliCommandLine, ValuesMayFollowAnEqualsSign) {
    TempDir dir;
    const fs::path out = dir / "out.bmp";
    const CliResult r = runCli(dir, "render " + drawingFixture("steps.ldr") + " --library=" + drawingFixture("ldraw") +
                                        " --size=120x80 --view=TOP -o " + shellQuote(out.string()));
    ASSERT_EQ(r.status, 0) << r.err;
    DibImage picture;
    ASSERT_TRUE(picture.readBmp(out));
    EXPECT_EQ(picture.width(), 120);
    EXPECT_EQ(picture.height(), 80);
}

// How --json writes a model's name, byte for byte.
struct NameCase {
    std::string bytes;
    std::string json;
};

TEST(CliCommandLine, JsonWritesBytesThatAreNotUtf8AsEscapes) {
    // Some literals are split because a hex escape swallows the hex digits that follow: "\x07back"
    // would read on into "bac". The invalid sequences are a slash spelled in two and in three
    // bytes, the surrogate U+D800, and U+110000, one past the last code point U+10FFFF.
    const NameCase cases[] = {
        {"tab\tquote\"back\\slash", "tab\\tquote\\\"back\\\\slash"},
        {"bell\x07" "back\x08" "feed\x0c" "del\x7f", "bell\\u0007back\\u0008feed\\u000cdel\\u007f"},
        {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\xa7\xb1", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\xa7\xb1"},
        {"latin1 \xe9t\xe9", "latin1 \\u00e9t\\u00e9"},
        {"cut \xe2\x82", "cut \\u00e2\\u0082"},
        {"overlong \xc0\xaf \xe0\x80\xaf", "overlong \\u00c0\\u00af \\u00e0\\u0080\\u00af"},
        {"surrogate \xed\xa0\x80", "surrogate \\u00ed\\u00a0\\u0080"},
        {"beyond \xf4\x90\x80\x80", "beyond \\u00f4\\u0090\\u0080\\u0080"},
    };
    TempDir dir;
    for (const NameCase& c : cases) {
        // The bytes are put into the file name itself, because a file without a 0 FILE line gives
        // its model the name of the file. That needs a file system that accepts names which are
        // not valid UTF-8.
        const fs::path file = dir / (c.bytes + ".ldr");
        writeFile(file, "0 STEP\n");
        const CliResult r = runCli(dir, "info --json " + shellQuote(file.string()));
        EXPECT_EQ(r.status, 0) << r.err;
        // The search runs on into the element count, so the end of the name is fixed too and stray
        // characters before .ldr would be found. The single STEP line is the one element.
        EXPECT_NE(r.out.find("\"name\": \"" + c.json + ".ldr\", \"elements\": 1"), std::string::npos)
            << c.json << "\n" << r.out;
    }
}

}  // namespace
}  // namespace talvo::test
