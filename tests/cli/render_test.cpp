// talvo-cli render: pictures of a small model compared pixel for pixel with pictures kept in
// tests/fixtures/render (with TALVO_WRITE_REFERENCE_PICTURES set they are written instead: look
// at them before committing them), the canvas size, PNG output (the pixels of the BMP,
// compressed) and the errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cli_helpers.h"
#include "png_reading.h"
#include "render/dib_image.h"

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

// Returns a word already quoted for the shell, to be joined into a command line. It is not a path
// to open from the test.
std::string fixture(const std::string& name) { return shellQuote((fixturesDir() / "drawing" / name).string()); }
std::string library() { return "--library " + fixture("ldraw"); }

// name picks the reference file and becomes the test's name; args is added to the arguments that
// the picture tests share.
struct PictureCase {
    const char* name;
    const char* args;
};

class CliRenderPicture : public ::testing::TestWithParam<PictureCase> {};

// Runs the program once per case, then reads its BMP and the stored one back through DibImage and
// compares them by pixel, so differences in the file headers alone do not count.
TEST_P(CliRenderPicture, MatchesItsReferencePixelForPixel) {
    TempDir dir;
    const fs::path out = dir / "out.bmp";
    const CliResult r = runCli(dir, "render " + fixture("steps.ldr") + " " + library() + " --size 160x120 " +
                                        GetParam().args + " -o " + shellQuote(out.string()));
    ASSERT_EQ(r.status, 0) << r.err;
    // A successful render prints nothing on either stream; a stray warning fails the test even if
    // the picture is right.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const fs::path reference = fixturesDir() / "render" / ("cli-" + std::string(GetParam().name) + ".bmp");
    // Only the presence of the variable counts, so even an empty value overwrites the references.
    // The test then skips instead of passing, because comparing a picture with its own copy would
    // prove nothing.
    if (std::getenv("TALVO_WRITE_REFERENCE_PICTURES")) {
        fs::copy_file(out, reference, fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "written " << reference;
    }
    DibImage expected, actual;
    ASSERT_TRUE(expected.readBmp(reference)) << reference;
    ASSERT_TRUE(actual.readBmp(out));
    // The sizes must agree before the loops run, since they use the bounds of one picture to read
    // both.
    ASSERT_EQ(actual.width(), expected.width());
    ASSERT_EQ(actual.height(), expected.height());
    // Counts every differing pixel but reports the first five only: the increment is reached just
    // for pixels that differ, and its old value, 0 to 4, lets the message through. The check after
    // the loops gives the total.
    int differing = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (!(actual.pixel(x, y) == expected.pixel(x, y)) && differing++ < 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") differs";
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, CliRenderPicture,
                         ::testing::Values(PictureCase{"3d", ""}, PictureCase{"bfc", "--bfc"},
                                           PictureCase{"apvt2-step2", "--apvt 2 --step 2"},
                                           PictureCase{"edit-line-studs", "--edit --stud-mode 1 --view right"},
                                           PictureCase{"outline-top", "--outline --view top"},
                                           PictureCase{"wireframe-back", "--wireframe --view back --no-shading"},
                                           PictureCase{"background-1-front", "--background 1 --view front"}),
                         [](const auto& p) {
                             // Test names may hold only letters, digits and underscores, so
                             // apvt2-step2 becomes apvt2_step2. The reference file keeps the
                             // hyphen.
                             std::string n = p.param.name;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

TEST(CliRender, CanvasIsRoundedDownToMultiplesOfFourAndPngIsWritten) {
    TempDir dir;
    // The capitals in out.BMP are part of the test: the format is chosen from the extension
    // whatever its case.
    const fs::path bmp = dir / "out.BMP", png = dir / "out.png";
    CliResult r = runCli(dir, "render " + fixture("steps.ldr") + " " + library() + " --size 103x77 -o " +
                                  shellQuote(bmp.string()));
    ASSERT_EQ(r.status, 0) << r.err;
    DibImage picture;
    ASSERT_TRUE(picture.readBmp(bmp));
    // 103 goes down to 100 and 77 to 76, the nearest multiples of four that are not larger.
    EXPECT_EQ(picture.width(), 100);
    EXPECT_EQ(picture.height(), 76);

    r = runCli(dir, "render " + fixture("steps.ldr") + " " + library() + " --size 103x77 -o " + shellQuote(png.string()));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = readFile(png);
    // A PNG begins with 8 signature bytes and a 25-byte IHDR chunk (length 4, type 4, data 13,
    // checksum 4), 33 together. More must follow, as the header holds no pixels.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    // Width and height are big-endian 32-bit numbers from offset 16: 0x64 is 100 and 0x4c is 76.
    // The explicit length 8 is needed because the literal contains NUL bytes, at which the string
    // would otherwise end.
    EXPECT_EQ(bytes.substr(16, 8), std::string("\0\0\0\x64\0\0\0\x4c", 8));  // 100 x 76
}

// The picture as BMP and as PNG, drawn with the same arguments.
struct BothForms {
    CliResult bmpRun, pngRun;
    DibImage bmp, png;
    size_t bmpSize = 0, pngSize = 0;
};

// Asserts nothing itself. The run results and the decoded pictures go back to the test, which has
// to check them before it relies on the pixels.
BothForms renderBothForms(const TempDir& dir, const std::string& args) {
    BothForms f;
    const fs::path bmp = dir / "both.bmp", png = dir / "both.png";
    // The two files come from separate runs, so comparing them also requires that the same
    // arguments draw the same picture twice.
    f.bmpRun = runCli(dir, "render " + args + " -o " + shellQuote(bmp.string()));
    f.pngRun = runCli(dir, "render " + args + " -o " + shellQuote(png.string()));
    f.bmp.readBmp(bmp);
    const std::string bytes = readFile(png);
    f.png = readRgbPng(bytes);
    f.bmpSize = readFile(bmp).size();
    f.pngSize = bytes.size();
    return f;
}

TEST(CliRender, PngHoldsThePixelsOfTheBmp) {
    TempDir dir;
    for (const char* options : {"--size 160x120", "--size 160x120 --apvt 3 --step 2", "--size 103x77 --edit --view front"}) {
        const BothForms f = renderBothForms(dir, fixture("steps.ldr") + " " + library() + " " + options);
        ASSERT_EQ(f.bmpRun.status, 0) << f.bmpRun.err;
        ASSERT_EQ(f.pngRun.status, 0) << f.pngRun.err;
        // Rules out pictures that were not read, so that zero differences below means pixels were
        // really compared.
        ASSERT_FALSE(f.bmp.empty()) << options;
        ASSERT_FALSE(f.png.empty()) << options << ": not an 8-bit RGB PNG";
        EXPECT_EQ(differingPixels(f.png, f.bmp), 0) << options;
    }
}

TEST(CliRender, XWingPngIsTheBmpAFifthTheSize) {
    TALVO_REQUIRE_SHARED();
    TempDir dir;
    const BothForms f = renderBothForms(dir, shellQuote((sharedModels() / "7140-1-X-wingFighter.mpd").string()) +
                                                 " --library " + shellQuote(sharedLibrary().string()));
    ASSERT_EQ(f.pngRun.status, 0) << f.pngRun.err;
    // No --size is given, so the picture has the default size.
    ASSERT_EQ(f.png.width(), 1024);
    ASSERT_EQ(f.png.height(), 768);
    EXPECT_EQ(differingPixels(f.png, f.bmp), 0);
    // Written as a product so that no division rounds: a BMP of 1000 bytes allows a PNG of at most
    // 200.
    EXPECT_LE(5 * f.pngSize, f.bmpSize) << f.pngSize << " bytes against " << f.bmpSize;
}

TEST(CliRender, ThePictureIsTheSameOnAnyNumberOfThreads) {
    TempDir dir;
    std::string pictures[3];
    for (int k = 0; k < 3; ++k) {
        const fs::path out = dir / ("out" + std::to_string(k) + ".bmp");
        // The three runs use 1, 4 and 7 threads. The first is the yardstick for the other two, and
        // whole files are compared, headers included.
        const CliResult r = runCli(dir, "render " + fixture("steps.ldr") + " " + library() + " --size 160x120 --threads " +
                                            std::to_string(1 + 3 * k) + " -o " + shellQuote(out.string()));
        ASSERT_EQ(r.status, 0) << r.err;
        pictures[k] = readFile(out);
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    EXPECT_EQ(pictures[0], pictures[2]);
}

// Under address-space limits from too small to read the file to enough for everything, render
// either draws the picture it draws without a limit (the split drawing falls back to drawing at
// once when its recording does not fit) or names the file with "not enough memory": never an
// abort or a bare std::bad_alloc.
TEST(CliRender, UnderAMemoryLimitItDrawsOrSaysSo) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the test allows";
#else
    TempDir dir;
    {
        // The stream lives in a block of its own so that it is closed, and its buffer written out,
        // before the program reads the file. It holds 200000 line primitives whose start points
        // repeat every 50, which makes the model heavy in memory but small on the canvas.
        std::ofstream big(dir / "lines.ldr");
        for (int i = 0; i < 200000; ++i) big << "2 24 " << i % 50 << " 0 0 1 1 1\n";
    }
    const std::string model = shellQuote((dir / "lines.ldr").string());
    // The yardstick is drawn without a limit on one thread, while the limited runs use four. Equal
    // files therefore show that neither the threads nor a fallback changed the picture.
    const CliResult free = runCli(dir, "render " + model + " " + library() + " --size 80x60 --threads 1 -o " +
                                           shellQuote((dir / "free.bmp").string()));
    ASSERT_EQ(free.status, 0) << free.err;
    int drawn = 0, refused = 0;
    // Nine limits, 40 to 200 in steps of 20.
    for (int limit = 40; limit <= 200; limit += 20) {
        const fs::path out = dir / "limited.bmp";
        // Without this, a run that reports success but writes nothing would be judged by the
        // picture of an earlier limit.
        fs::remove(out);
        CliResult r;
        const std::string errFile = (dir / "stderr.txt").string();
        // ulimit -v counts in units of 1024 bytes, so a limit of 40 becomes 40960, or 40 MB. It
        // has to be set in the same shell that starts the program, which is why the command is put
        // together here and not by runCli.
        r.status = runCommand("ulimit -v " + std::to_string(limit * 1024) + "; " + shellQuote(cliPath().string()) +
                              " render " + model + " " + library() + " --size 80x60 --threads 4 -o " +
                              shellQuote(out.string()) + " 2>" + shellQuote(errFile));
        r.err = readFile(errFile);
        // An abort comes back from the shell as another status, usually 134 (128 plus signal 6),
        // and stops the test here.
        ASSERT_TRUE(r.status == 0 || r.status == 1) << limit << " MB: " << r.status << " " << r.err;
        EXPECT_EQ(r.err.find("std::bad_alloc"), std::string::npos) << r.err;
        if (r.status == 0) {
            ++drawn;
            EXPECT_EQ(readFile(out), readFile(dir / "free.bmp")) << limit << " MB";
        } else {
            ++refused;
            EXPECT_NE(r.err.find("lines.ldr: there is not enough memory"), std::string::npos) << limit << " MB: " << r.err;
        }
    }
    // Both outcomes must occur, or the loop would pass having tried only one of its branches. If
    // the program's memory needs change, the range of limits may have to move.
    EXPECT_GT(drawn, 0) << "the largest limit is enough";
    EXPECT_GT(refused, 0) << "the smallest limit is too small";
#endif
}

TEST(CliRender, DefaultSizeIsThatOfAPane) {
    TempDir dir;
    const fs::path bmp = dir / "out.bmp";
    const CliResult r = runCli(dir, "render " + fixture("steps.ldr") + " " + library() + " -o " + shellQuote(bmp.string()));
    ASSERT_EQ(r.status, 0) << r.err;
    DibImage picture;
    ASSERT_TRUE(picture.readBmp(bmp));
    EXPECT_EQ(picture.width(), 1024);
    EXPECT_EQ(picture.height(), 768);
}

struct ErrorCase {
    // May contain the words MODEL, LIB and OUT, which the test replaces with real arguments. The
    // table is built before any test runs, when the temporary folder does not exist yet.
    const char* args;
    int status;
    const char* message;  // a part of the message on standard error
};

class CliRenderErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CliRenderErrors, AreReportedWithTheirExitCode) {
    TempDir dir;
    std::string args = GetParam().args;
    // Replaces each word until it no longer occurs. The search starts from the front every time,
    // so a value must not contain its own word in capitals, or the loop would not end. "LIB -o
    // OUT" becomes the --library option with its folder, then -o and the quoted path in dir.
    for (const auto& [word, value] : {std::pair{std::string("MODEL"), fixture("steps.ldr")},
                                      std::pair{std::string("LIB"), library()},
                                      std::pair{std::string("OUT"), shellQuote((dir / "out.bmp").string())}})
        for (size_t at; (at = args.find(word)) != std::string::npos;) args.replace(at, word.size(), value);
    const CliResult r = runCli(dir, "render " + args);
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // Holds for errors found while reading the arguments and for those found after the model is
    // loaded: neither kind leaves an output file.
    EXPECT_FALSE(fs::exists(dir / "out.bmp"));
}

// Status 2 means the arguments are wrong in themselves, 1 that they are well formed but the files
// do not fit them. So --step 0 gives 2, being wrong for any model, while --step 4 gives 1, since
// only the loaded model shows that it has 3 steps.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliRenderErrors,
    ::testing::Values(ErrorCase{"MODEL LIB", 2, "no output file given"},
                      ErrorCase{"MODEL LIB -o out.gif", 2, "must end in .bmp or .png"},
                      ErrorCase{"LIB -o OUT", 2, "no FILE given"},
                      ErrorCase{"MODEL LIB -o OUT --size 9x100", 2, "at least 10x10"},
                      ErrorCase{"MODEL LIB -o OUT --size 100", 2, "WIDTHxHEIGHT"},
                      ErrorCase{"MODEL LIB -o OUT --size 100000x100000", 2, "too large"},
                      ErrorCase{"MODEL LIB -o OUT --view side", 2, "option --view"},
                      ErrorCase{"MODEL LIB -o OUT --apvt 4", 2, "option --apvt takes a number from 0 to 3"},
                      ErrorCase{"MODEL LIB -o OUT --stud-mode x", 2, "option --stud-mode"},
                      ErrorCase{"MODEL LIB -o OUT --step 0", 2, "option --step"},
                      ErrorCase{"MODEL LIB -o OUT --outline --wireframe", 2, "exclude each other"},
                      ErrorCase{"MODEL LIB -o OUT --threads 0", 2, "--threads"},
                      ErrorCase{"MODEL LIB -o OUT --colour 4", 2, "unknown option --colour"},
                      ErrorCase{"MODEL LIB -o OUT --step 4", 1, "beyond the 3 steps"},
                      ErrorCase{"MODEL LIB -o OUT --model other.ldr", 1, "no model named 'other.ldr'"},
                      ErrorCase{"nothere.ldr LIB -o OUT", 1, "nothere.ldr"},
                      ErrorCase{"MODEL --library /nonexistent -o OUT", 1, "/nonexistent"}));

TEST(CliRender, ExtraFinalStepOfTheAddedPartsViewAndNamedModel) {
    TempDir dir;
    const std::string out = shellQuote((dir / "out.png").string());
    // Step 4 is refused for this model in the error cases above, but --apvt 1 adds one step after
    // the last, so here it is valid.
    CliResult r = runCli(dir, "render " + fixture("steps.ldr") + " " + library() + " --apvt 1 --step 4 -o " + out);
    EXPECT_EQ(r.status, 0) << r.err;
    // The model is found although its name is given in capitals, so names are compared without
    // regard to case.
    r = runCli(dir, "render " + fixture("steps.ldr") + " " + library() + " --model STEPS.LDR -o " + out);
    EXPECT_EQ(r.status, 0) << r.err;
}

// 40 sections that each place the next one twice: 2^40 triangles, drawn as boxes at once, with
// the count on standard error; the picture is the outline mode's.
TEST(CliRender, ModelsOfMorePrimitivesThanTheBudgetAreDrawnAsBoxes) {
    TempDir dir;
    // The last section holds the single triangle that the 40 doublings multiply. The resulting
    // 1099511627776 does not fit in 32 bits, so the message below also checks that the count does
    // not overflow.
    writeFile(dir / "fan.mpd", fanOutFile(40, "tri.ldr") + "0 FILE tri.ldr\n3 4 0 0 0 8 0 0 0 8 3\n");
    const std::string fan = shellQuote((dir / "fan.mpd").string());
    CliResult r = runCli(dir, "render " + fan + " " + library() + " --size 120x80 -o " + shellQuote((dir / "a.bmp").string()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("fan.mpd: parts drawn as boxes: 1099511627776 primitives are more than the budget of 200000000"),
              std::string::npos)
        << r.err;
    // The same size and view with --outline given explicitly; the fallback must match it byte for
    // byte.
    r = runCli(dir, "render " + fan + " " + library() + " --size 120x80 --outline -o " + shellQuote((dir / "b.bmp").string()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir / "a.bmp"), readFile(dir / "b.bmp"));
}

TEST(CliRender, UnwritableOutputFails) {
    TempDir dir;
    const CliResult r = runCli(dir, "render " + fixture("steps.ldr") + " " + library() + " -o " +
                                        shellQuote((dir / "no" / "such" / "out.bmp").string()));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("could not be written"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace talvo::test
