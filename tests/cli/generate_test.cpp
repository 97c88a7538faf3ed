/*
 * Runs talvo-cli generate, which builds a landscape from a seed or a model from a picture, and
 * checks the report, the written file and the messages. generate() puts the command line together
 * and expectReadsBack() hands the result to talvo-cli info with the same library, so a model
 * passes when its lines can be read and its parts are found. Helpers supply a picture and a
 * library copy with parts left out. The starter library is shared by the tests and must stay
 * unchanged, which is why changes are made in a copy.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "cli_helpers.h"
#include "render/dib_image.h"

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

const fs::path kStarter = TALVO_STARTER_LIBRARY;

// The library is appended here, so args must not bring its own --library: an option given twice is
// refused. Paths inside args have to be quoted by the caller.
std::string generate(const std::string& args, const fs::path& library = kStarter) {
    return "generate " + args + " --library " + shellQuote(library.string());
}

// A copy of the starter library whose Parts.lst leaves out the lines naming the files.
fs::path libraryWithout(const TempDir& dir, const std::vector<std::string>& names) {
    // The folder name is fixed, so a TempDir has room for one such copy; a second call would fail
    // because the files already exist. The part files themselves stay in the copy, and just their
    // lines in Parts.lst go.
    const fs::path copy = dir / "library";
    fs::copy(kStarter, copy, fs::copy_options::recursive);
    std::string kept, list = readFile(copy / "Parts.lst");
    for (size_t at = 0; at < list.size();) {
        // A last line without \n makes find return npos, and the smaller value size - 1 then takes
        // over. For "ab\ncd" the second line starts at 3 and ends at min(npos, 4) + 1 = 5, the
        // size of the text. An empty list never gets here, so size - 1 cannot wrap round.
        const size_t end = std::min(list.find('\n', at), list.size() - 1) + 1;
        const std::string line = list.substr(at, end - at);
        bool drop = false;
        // The name has to stand at the very start of the line, so 3005.dat does not also remove
        // 13005.dat. Upper and lower case count as different.
        for (const std::string& n : names) drop = drop || line.rfind(n, 0) == 0;
        if (!drop) kept += line;
        at = end;
    }
    writeFile(copy / "Parts.lst", kept);
    return copy;
}

// A small picture with a gradient in every channel.
std::string writePicture(const TempDir& dir, int w, int h) {
    DibImage img;
    img.create(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // 24 bits are three bytes a pixel, hence the 3 * x. Multiplying before dividing keeps
            // the integer result from collapsing to 0, and it stays below 255: with w 20 the last
            // column gives 255 * 19 / 20 = 242, which fits a byte.
            uint8_t* p = img.row(y) + 3 * x;
            p[0] = static_cast<uint8_t>(255 * x / w), p[1] = static_cast<uint8_t>(255 * y / h), p[2] = 128;
        }
    const std::string path = (dir / "picture.bmp").string();
    EXPECT_TRUE(img.writeBmp(fs::path(path)));
    return path;
}

// The library has to be the one the model was generated with; with another one, parts could be
// listed as missing although the model is right.
void expectReadsBack(const TempDir& dir, const std::string& file, const fs::path& library) {
    const CliResult info = runCli(dir, "info " + shellQuote(file) + " --library " + shellQuote(library.string()));
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("unreadable: none\nmissing: none\n"), std::string::npos) << info.out;
}

// a and b use the same seed with the options in a different order and must match byte for byte. c
// has another seed and must differ, which shows that the seed is really used.
TEST(CliGenerateTest, ASeedGivesTheSameFileEveryTime) {
    TempDir dir;
    const std::string a = (dir / "a.ldr").string(), b = (dir / "b.ldr").string(), c = (dir / "c.ldr").string();
    CliResult r = runCli(dir, generate("landscape --seed 42 -o " + shellQuote(a)));
    ASSERT_EQ(r.status, 0) << r.err;
    // regex_match has to cover the whole output, so an additional line in the report fails.
    EXPECT_TRUE(std::regex_match(r.out, std::regex("seed: 42\nsize: 16 x 16 studs\nparts: [0-9]+\nsteps: [0-9]+\n")))
        << r.out;
    ASSERT_EQ(runCli(dir, generate("landscape -o " + shellQuote(b) + " --seed 42")).status, 0);
    ASSERT_EQ(runCli(dir, generate("landscape --seed 43 -o " + shellQuote(c))).status, 0);
    EXPECT_EQ(readFile(a), readFile(b));
    EXPECT_NE(readFile(a), readFile(c));
    // The model opens with the base plate as a step of its own, and its lines end in \r\n.
    EXPECT_EQ(readFile(a).rfind("1 1 160 24 160 1 0 0 0 1 0 0 0 1 3811.dat\r\n0 STEP\r\n", 0), 0u);
    expectReadsBack(dir, a, kStarter);

    // Without a seed the time chooses one; every option changes the model.
    r = runCli(dir, generate("landscape --levels 3 --height 3 --plates --max-size 3 --no-base-plate --no-colors -o " +
                             shellQuote(c)));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("size: 8 x 8 studs\n"), std::string::npos);
    EXPECT_EQ(readFile(c).find("3811.dat"), std::string::npos);
    // Finds a part line, at the start of the text or after a line end, whose colour is not 16. The
    // pattern has to match in a.ldr below; otherwise finding nothing in c.ldr would prove little.
    const std::regex otherColour("(^|\n)1 (?!16 )");
    EXPECT_FALSE(std::regex_search(readFile(c), otherColour)) << "a part not in colour 16";
    EXPECT_TRUE(std::regex_search(readFile(a), otherColour));
}

// One pixel becomes one stud, so the 20 x 12 picture gives that size under all three sets of
// options. The counts start with 1 to 9, which rules out a model without parts or steps.
TEST(CliGenerateTest, PictureModelsReadBack) {
    TempDir dir;
    const std::string picture = writePicture(dir, 20, 12), out = (dir / "p.ldr").string();
    for (const char* options : {"", "--color fake --plates", "--color none --height 0 --max-size 3"}) {
        SCOPED_TRACE(options);
        const CliResult r = runCli(dir, generate("picture " + shellQuote(picture) + " -o " + shellQuote(out) + " " + options));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(std::regex_match(r.out, std::regex("size: 20 x 12 studs\nparts: [1-9][0-9]*\nsteps: [1-9][0-9]*\n")))
            << r.out;
        expectReadsBack(dir, out, kStarter);
    }
}

TEST(CliGenerateTest, SharedLibraryHasEveryPiece) {
    TALVO_REQUIRE_SHARED();
    TempDir dir;
    const std::string out = (dir / "land.ldr").string();
    const CliResult r = runCli(dir, generate("landscape --seed 7 --plates --max-size 3 -o " + shellQuote(out), sharedLibrary()));
    ASSERT_EQ(r.status, 0) << r.err;
    // Status 0 alone is not enough: a library without the base plate also succeeds and just says
    // so on standard error.
    EXPECT_EQ(r.err, "");
    expectReadsBack(dir, out, sharedLibrary());
}

TEST(CliGenerateTest, WrongArgumentsAndBrokenInputWriteNothing) {
    TempDir dir;
    const std::string picture = writePicture(dir, 4, 4), out = (dir / "out.ldr").string();
    const std::string truncated = (dir / "truncated.bmp").string();
    // A plain 24-bit BMP has 54 bytes of headers, so a cut at 60 bytes leaves a header that can be
    // read and pixel rows that are incomplete.
    writeFile(truncated, readFile(picture).substr(0, 60));
    const fs::path noBricks = libraryWithout(dir, {"3005.dat"});
    struct Case {
        std::string args;
        int status;
        std::string message;
    };
    // Status 2 stands for arguments that are wrong in themselves and 1 for input that turns out to
    // be unusable. Some numbers sit one past the limit the message names: 16 for 0 to 15, and 8
    // levels for 3 to 7.
    const Case cases[] = {
        {generate("picture -o " + shellQuote(out)), 2, "no IMAGE given"},
        {generate("landscape " + shellQuote(picture) + " -o " + shellQuote(out)), 2, "takes no IMAGE"},
        {generate("picture " + shellQuote(picture) + " --seed 1 -o " + shellQuote(out)), 2,
         "option --seed is for generate landscape"},
        {generate("landscape --color real -o " + shellQuote(out)), 2, "option --color is for generate picture"},
        {generate("mountain -o " + shellQuote(out)), 2, "generate takes landscape or picture, not 'mountain'"},
        {generate("landscape --height 31 -o " + shellQuote(out)), 2, "--height"},
        {generate("picture " + shellQuote(picture) + " --height 16 -o " + shellQuote(out)), 2, "0 to 15"},
        {generate("landscape --levels 8 -o " + shellQuote(out)), 2, "--levels takes a number from 3 to 7"},
        {generate("picture " + shellQuote(truncated) + " -o " + shellQuote(out)), 1, "This is not a valid BMP file!"},
        {generate("picture " + shellQuote((dir / "none.bmp").string()) + " -o " + shellQuote(out)), 1,
         "Failed to open the file!"},
        {generate("landscape --seed 3 -o " + shellQuote(out), noBricks), 1, "The part 3005.dat is not in the part library!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The old content is put back before each case, so an overwrite shows up in the case that
        // caused it. A failed run must leave an existing file as it was.
        writeFile(out, "previous");
        const CliResult r = runCli(dir, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(readFile(out), "previous");
    }
}

// The base plate is the exception among the parts: without 3005.dat the command fails, but without
// 3811.dat it goes on, reports the gap on standard error and still returns 0.
TEST(CliGenerateTest, ALibraryWithoutTheBasePlateBuildsWithoutIt) {
    TempDir dir;
    const std::string out = (dir / "out.ldr").string();
    const CliResult r = runCli(dir, generate("landscape --seed 3 -o " + shellQuote(out), libraryWithout(dir, {"3811.dat"})));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "talvo-cli: 3811.dat is not in the library; built without a base plate\n");
    EXPECT_EQ(readFile(out).find("3811.dat"), std::string::npos);
}

}  // namespace
}  // namespace talvo::test
