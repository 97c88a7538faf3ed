/*
 * Checks how the !COLOUR lines of an LDraw configuration file become colours, and how those
 * colours take part in lookups and drawing. Parsing comes first: single lines, then whole texts,
 * then a library folder. The fixture tests then place parsed colours in the current context and
 * query colorChannels, colorName and resolveColor, which get the library from there and not as an
 * argument. The context holds a pointer, so assigning to the library object changes what later
 * lookups and drawings see. The remaining tests look at drawn pixels or read the shared library on
 * disk.
 */
#include "color/library_colors.h"

#include <gtest/gtest.h>

#include <tuple>

#include <cstring>
#include <optional>

#include "app/settings.h"
#include "common/context.h"
#include "drawing_scene.h"
#include "multipart_models.h"
#include "render/model_drawing.h"
#include "render/view_camera.h"
#include "geometry/element_list.h"
#include "ldraw/reader.h"
#include "test_support.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;

// The secondary channel expected of a see-through colour: alpha 0 is what marks it, and the grey
// 127 is compared as well. The unused entries of the table have the same secondary.
constexpr Rgba kSeeThrough{127, 127, 127, 0};

// Accepted lines are compared field by field; for refused ones only the return value and an
// untouched output matter. An edge written as #RRGGBB comes back with 0x2000000 added, so #333333
// gives 0x2333333, while an edge written as a number stays that number.
TEST(LibraryColorLine, FieldsOfGoodAndBrokenLines) {
    // The defaults let a refused line be listed with just its text and false, since its expected
    // fields are not looked at.
    struct Case {
        const char* what;
        std::string line;
        bool ok;
        int32_t number = 0;
        int32_t edge = 0;
        Rgba primary{}, secondary{};
        std::string name = "";
    };
    // 150 is 0x96, so this is #969696. A solid colour repeats its primary as its secondary, which
    // is why the first case names it twice.
    const Rgba grey{150, 150, 150, 255};
    // Far longer than the 40 characters that are kept. The fields after the name must still be
    // found, so the cut applies to the stored name and not to the line.
    const std::string longName(10240, 'N');
    // ALPHA changes only the secondary: the primary keeps alpha 255 throughout, and 250 gives the
    // same see-through secondary as 128, with 255 alone counting as solid. Codes run from 0 to
    // 2147483647, the largest int32_t; one more is refused and does not wrap to a negative number.
    // CODE, VALUE and EDGE are required, in whatever order they come.
    const Case cases[] = {
        {"solid", "0 !COLOUR Light_Bluish_Grey CODE 71 VALUE #969696 EDGE #333333", true, 71, 0x2333333, grey, grey,
         "Light_Bluish_Grey"},
        {"see-through", "0 !COLOUR Trans_Clear CODE 470 VALUE #FCFCFC EDGE #C9C9C9 ALPHA 128", true, 470, 0x2C9C9C9,
         {252, 252, 252, 255}, kSeeThrough, "Trans_Clear"},
        {"alpha 255 is solid", "0 !COLOUR A CODE 470 VALUE #FCFCFC EDGE 0 ALPHA 255", true, 470, 0,
         {252, 252, 252, 255}, {252, 252, 252, 255}, "A"},
        {"an edge given as a number, lower-case digits, tabs", "0\t!COLOUR  Dark_Red\tCODE 320 VALUE #72001a EDGE 4\r",
         true, 320, 4, {114, 0, 26, 255}, {114, 0, 26, 255}, "Dark_Red"},
        {"a material's own value and alpha are not the colour's",
         "0 !COLOUR Glitter CODE 114 VALUE #DF6695 EDGE #B9275F ALPHA 128 MATERIAL GLITTER VALUE #B92790 ALPHA 3 SIZE 1",
         true, 114, 0x2B9275F, {223, 102, 149, 255}, kSeeThrough, "Glitter"},
        {"finish words and luminance pass", "0 !COLOUR Glow CODE 294 VALUE #BDC6AD EDGE #333333 ALPHA 250 LUMINANCE 15 CHROME",
         true, 294, 0x2333333, {189, 198, 173, 255}, kSeeThrough, "Glow"},
        {"fields in another order", "0 !COLOUR X EDGE 0 VALUE #010203 CODE 2147483647", true, 2147483647, 0,
         {1, 2, 3, 255}, {1, 2, 3, 255}, "X"},
        {"a name of 10 KB is cut to 40", "0 !COLOUR " + longName + " CODE 80 VALUE #000000 EDGE 0", true, 80, 0,
         {0, 0, 0, 255}, {0, 0, 0, 255}, std::string(40, 'N')},
        {"code 0", "0 !COLOUR Black CODE 0 VALUE #1B2A34 EDGE #2B2B2B", true, 0, 0x22B2B2B, {27, 42, 52, 255},
         {27, 42, 52, 255}, "Black"},
        {"a code beyond 32 bits", "0 !COLOUR C CODE 4294967296 VALUE #1B2A34 EDGE 0", false},
        {"a code beyond the signed numbers", "0 !COLOUR C CODE 2147483648 VALUE #1B2A34 EDGE 0", false},
        {"an edge code beyond 32 bits", "0 !COLOUR C CODE 80 VALUE #1B2A34 EDGE 99999999999", false},
        {"a negative code", "0 !COLOUR C CODE -80 VALUE #1B2A34 EDGE 0", false},
        {"no code", "0 !COLOUR C VALUE #1B2A34 EDGE 0", false},
        {"no value", "0 !COLOUR C CODE 80 EDGE 0", false},
        {"no edge", "0 !COLOUR C CODE 80 VALUE #1B2A34", false},
        {"a keyword without its value", "0 !COLOUR C CODE 80 VALUE #1B2A34 EDGE", false},
        {"a short value", "0 !COLOUR C CODE 80 VALUE #1B2A3 EDGE 0", false},
        {"a value that is not hex", "0 !COLOUR C CODE 80 VALUE #1G2A34 EDGE 0", false},
        {"a value without #", "0 !COLOUR C CODE 80 VALUE 0x1B2A34 EDGE 0", false},
        {"alpha 256", "0 !COLOUR C CODE 80 VALUE #1B2A34 EDGE 0 ALPHA 256", false},
        {"alpha without a number", "0 !COLOUR C CODE 80 VALUE #1B2A34 EDGE 0 ALPHA x", false},
        {"no name", "0 !COLOUR", false},
        {"another statement", "0 !COLOURS C CODE 80 VALUE #1B2A34 EDGE 0", false},
        {"not a comment", "1 !COLOUR C CODE 80 VALUE #1B2A34 EDGE 0", false},
        {"garbage", "\x01\xff!COLOUR\x7f", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LibraryColor got;
        // A marker that no case uses as its name, so a refused line that had already stored its
        // name would be noticed.
        got.name = "untouched";
        // The assertion ends the whole test on a mismatch, because the field checks below mean
        // nothing when the result is not the expected one.
        ASSERT_EQ(parseLibraryColorLine(c.line, got), c.ok);
        if (!c.ok) {
            EXPECT_EQ(got.name, "untouched");
            continue;
        }
        EXPECT_EQ(got.number, c.number);
        EXPECT_EQ(got.edge, c.edge);
        EXPECT_EQ(got.primary, c.primary);
        EXPECT_EQ(got.secondary, c.secondary);
        EXPECT_EQ(got.name, c.name);
    }
}

TEST(LibraryColorLine, GlitterAndSpeckleGiveTheirColourAndShareOfTheTile) {
    // The head carries a VALUE and an ALPHA of its own, so a parser that let the material's VALUE
    // overwrite the colour's would fail the check of the primary.
    const char* const head = "0 !COLOUR G CODE 114 VALUE #DF6695 EDGE #B9275F ALPHA 128 MATERIAL ";
    const std::tuple<const char*, int, Rgba> cases[] = {
        {"GLITTER VALUE #B92790 FRACTION 0.17 VFRACTION 0.2 SIZE 1", 11, {0xB9, 0x27, 0x90, 255}},
        {"SPECKLE VALUE #AB6038 FRACTION 0.4 MINSIZE 1 MAXSIZE 3", 26, {0xAB, 0x60, 0x38, 255}},
        {"GLITTER VALUE #FFFFFF FRACTION 0.001", 1, {255, 255, 255, 255}},  // at least one pixel
        {"GLITTER VALUE #FFFFFF FRACTION 1", 64, {255, 255, 255, 255}},
        // No sparkle: another material, a fraction of nothing or beyond 1, a part missing.
        {"CHROME", 0, {}},
        {"GLITTER VALUE #FFFFFF FRACTION 0", 0, {}},
        {"GLITTER VALUE #FFFFFF FRACTION 1.5", 0, {}},
        {"GLITTER VALUE #FFFFFF FRACTION 0,2", 0, {}},
        {"GLITTER FRACTION 0.2", 0, {}},
        {"SPECKLE VALUE #FFFFFF", 0, {}},
    };
    for (const auto& [material, share, sparkle] : cases) {
        SCOPED_TRACE(material);
        // A new object for each material, so that no share or sparkle is left over from the case
        // before.
        LibraryColor c;
        // Even an unusable material leaves the line valid: the colour is kept and just its sparkle
        // is dropped.
        ASSERT_TRUE(parseLibraryColorLine(std::string(head) + material, c));
        EXPECT_EQ(c.primary, (Rgba{0xDF, 0x66, 0x95, 255}));
        EXPECT_EQ(c.sparkleShare, share);
        EXPECT_EQ(c.sparkle, sparkle);
    }
}

// The text mixes both kinds of line end with garbage and a refused line, none of which may cost
// the lines around them. Number 90 occurs three times: the first is broken, and of the two good
// ones the later, Second, stays. Number 300 stands first in the text but comes last in the result.
TEST(LibraryColors, AFileKeepsItsUsableLinesInOrderOfNumberTheLaterOfTwoCounting) {
    std::string text =
        "0 LDraw.org Configuration File\r\n"
        "0 !COLOUR Late CODE 300 VALUE #FF0000 EDGE 0\r\n"
        "garbage \x01\x02\r\n"
        "0 !COLOUR Broken CODE 90 VALUE #FF EDGE 0\r\n"
        "0 !COLOUR First CODE 90 VALUE #00FF00 EDGE 0\n"
        "0 !COLOUR Second CODE 90 VALUE #0000FF EDGE 0\n";
    // The explicit length is needed because building a string from the bare literal would stop at
    // the embedded NUL. The colour in front of the NUL must still be read, and the next line too.
    text += std::string("0 !COLOUR Cut CODE 91 VALUE #0000FF EDGE 0\0 more", 49) + "\n";
    // No line end follows, so the last line must be taken at the end of the text as well.
    text += "0 !COLOUR NoEnd CODE 92 VALUE #010101 EDGE 0";
    const LibraryColors colors = LibraryColors::parse(text);
    std::vector<std::pair<int32_t, std::string>> got;
    for (const LibraryColor& c : colors.colors()) got.emplace_back(c.number, c.name);
    const std::vector<std::pair<int32_t, std::string>> expected = {{90, "Second"}, {91, "Cut"}, {92, "NoEnd"}, {300, "Late"}};
    EXPECT_EQ(got, expected);
    // Asserted first because the next line dereferences the pointer; find returns null for a
    // number that is not defined.
    ASSERT_NE(colors.find(300), nullptr);
    EXPECT_EQ(colors.find(300)->name, "Late");
    EXPECT_EQ(colors.find(301), nullptr);
    EXPECT_EQ(colors.find(-1), nullptr);
}

// The codes run from 1000 to 50999 and each occurs twice, so half of the lines replace an earlier
// one. Code 1000 comes from k = 0 and again from k = 50000, which is why its name must be C50000.
TEST(LibraryColors, AHundredThousandLinesAreReadWhole) {
    std::string text;
    for (int k = 0; k < 100000; ++k)
        text += "0 !COLOUR C" + std::to_string(k) + " CODE " + std::to_string(1000 + k % 50000) + " VALUE #123456 EDGE 0\n";
    const LibraryColors colors = LibraryColors::parse(text);
    ASSERT_EQ(colors.colors().size(), 50000u);
    EXPECT_EQ(colors.find(1000)->name, "C50000");
}

// Having no configuration file is an ordinary case that yields an empty set, and so is a directory
// that bears the file's name.
TEST(LibraryColors, TheFileOfALibraryIsFoundInAnyCase) {
    test::TempDir dir;
    EXPECT_TRUE(LibraryColors::fromLibrary(dir.path()).empty()) << "none";
    fs::create_directory(dir / "LDConfig.ldr");
    EXPECT_TRUE(LibraryColors::fromLibrary(dir.path()).empty()) << "a folder of that name";
    // The directory has to go before the file is written: where file names ignore case, both would
    // claim the same name.
    fs::remove(dir / "LDConfig.ldr");
    test::writeFile(dir / "ldconfig.LDR", "0 !COLOUR Dark_Red CODE 320 VALUE #720012 EDGE #333333\n");
    const LibraryColors colors = LibraryColors::fromLibrary(dir.path());
    ASSERT_NE(colors.find(320), nullptr);
    EXPECT_EQ(colors.find(320)->name, "Dark_Red");
}

// The lookups of the colour table with library colours in effect.
class LibraryColorLookup : public ::testing::Test {
protected:
    // The body runs after all members are built, so scope already holds the address of library
    // when the colours are assigned to it. They take effect through that pointer without a new
    // context.
    LibraryColorLookup() {
        library = LibraryColors::parse(
            "0 !COLOUR Light_Bluish_Grey CODE 71 VALUE #969696 EDGE #333333\n"
            "0 !COLOUR Trans_Clear CODE 47 VALUE #FCFCFC EDGE #C9C9C9 ALPHA 128\n"
            "0 !COLOUR Rubber_Black CODE 256 VALUE #212121 EDGE 72\n"
            "0 !COLOUR Trans_Black CODE 10375 VALUE #212121 EDGE #545454 ALPHA 128\n");
    }
    ColorTable defaults;
    LibraryColors library;
    // Declared last, so it is built after the table and the library it points to and destroyed
    // before them.
    ScopedContext scope{Context{nullptr, nullptr, &defaults, nullptr, nullptr, &library}};
};

// Covers each source an answer can come from: the library, the table, a mix of two table colours,
// an unused entry and a direct colour. Library colours come before the table even for a number
// below 64, such as 47, and before the mixing that starts at 256.
TEST_F(LibraryColorLookup, NumbersTheTableLeavesUnusedAndThoseFrom256UpTakeTheLibrarysColours) {
    const Rgba grey{150, 150, 150, 255};
    const Rgba darkGrey{33, 33, 33, 255};
    struct Case {
        int32_t n;
        const char* name;
        Rgba p, s;
    };
    // A mixed number is 256 plus 16 times one colour plus the other: 257 - 256 = 1 = 0 x 16 + 1,
    // so black with blue. The fixture leaves 72 undefined as a colour, so it shows the unused
    // entry, although 256 names it as its edge.
    const Case cases[] = {
        {71, "Light_Bluish_Grey", grey, grey},
        {47, "Trans_Clear", {252, 252, 252, 255}, kSeeThrough},  // below 64 too
        {46, "Trans-Yellow", {240, 196, 0, 255}, kSeeThrough},  // what the library leaves out: the table's
        {256, "Rubber_Black", darkGrey, darkGrey},              // instead of black mixed with black
        {10375, "Trans_Black", darkGrey, kSeeThrough},
        {257, "Custom Color", {34, 34, 34, 255}, {0, 51, 178, 255}},  // not defined: mixed as before
        {72, "unused", {127, 127, 127, 255}, kSeeThrough},
        {0x2FF0000, "Custom Color", {255, 0, 0, 255}, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const ColorChannels ch = colorChannels(defaults, c.n);
        EXPECT_EQ(ch.primary, c.p);
        EXPECT_EQ(ch.secondary, c.s);
        EXPECT_EQ(colorName(defaults, c.n), c.name);
    }
    // The third argument replaces the default text for a number without a name of its own; note
    // the small c.
    EXPECT_EQ(colorName(defaults, 10376, "Custom color"), "Custom color");
    // The edge of a library colour is the library's.
    EXPECT_EQ(resolveColor(24, 71, defaults), 0x2333333);
    // The edge was given as a plain number and is handed back as that number, not turned into the
    // colour it stands for.
    EXPECT_EQ(resolveColor(24, 256, defaults), 72);
    EXPECT_EQ(resolveColor(24, 257, defaults), 8) << "the edge of black, as before";
    EXPECT_EQ(resolveColor(24, 47, defaults), 0x2C9C9C9);
    // The library does not define 46, so its edge comes from the table.
    EXPECT_EQ(resolveColor(24, 46, defaults), 8);
}

// The order of precedence: a COLOR statement in the model, then a default the user has changed,
// then the library, then the unchanged table.
TEST_F(LibraryColorLookup, AModelsOwnColourAndTheUsersDefaultOfTheSameNumberWin) {
    ElementList m;
    // After the name the statement gives the edge, then four channels for the primary and four for
    // the secondary, which is why the edge below is 0 and the primary 10, 20, 30.
    readModel(m, "0 COLOR 71 MyGrey 0 10 20 30 255 10 20 30 255\n1 71 0 0 0 1 0 0 0 1 0 0 0 1 x.dat\n", "m");
    EXPECT_EQ(colorName(m.colors.table(), 71), "MyGrey");
    EXPECT_EQ(colorChannels(m.colors.table(), 71).primary, (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(resolveColor(24, 71, m.colors.table()), 0);
    EXPECT_EQ(colorName(defaults, 71), "Light_Bluish_Grey") << "only in that model";

    // A different name alone makes the entry count as the user's, even though its channels are
    // still those of an unused one.
    std::strcpy(defaults[71].name, "Saved");
    EXPECT_EQ(colorName(defaults, 71), "Saved");
    // The user's own colour 0..63 (TALVO.cfg differing from the built-in table) wins too.
    defaults[47].primary = {1, 2, 3, 255};
    // Changing the primary brings back the table's name as well: the entry wins as a whole and is
    // not blended with the library's fields.
    EXPECT_EQ(colorName(defaults, 47), "Trans-White");
    EXPECT_EQ(colorChannels(defaults, 47).primary, (Rgba{1, 2, 3, 255}));
    // Puts the entry back, so that 71 is the only default that differs from the built-in table
    // when the statements are written.
    defaults[47] = ColorTable::builtIn()[47];
    // Library colours are never written into a model.
    std::string out;
    ElementList plain;
    ASSERT_TRUE(writeColorStatements(plain.colors, out));
    // The saved name comes with the channels of the unused entry, 127 and not the library's 150,
    // so nothing of Light_Bluish_Grey has reached the output.
    EXPECT_EQ(out, "0 COLOR 71 Saved 0 127 127 127 255 127 127 127 0\n");
}

TEST_F(LibraryColorLookup, WithoutLibraryColoursEveryNumberMeansWhatTheTableSays) {
    // Empties the object the context points to, so the lookups below run with a library present
    // but without colours in it.
    library = LibraryColors();
    const ColorTable& builtIn = ColorTable::builtIn();
    // The range takes in the table's own numbers, the unused ones and the mixed ones from 256 on.
    // Assertions end the test at the first difference instead of reporting up to 1024 of them.
    for (int32_t n = 0; n < 1024; ++n) {
        const ColorChannels a = colorChannels(defaults, n), b = colorChannels(builtIn, n);
        ASSERT_EQ(a.primary, b.primary) << n;
        ASSERT_EQ(a.secondary, b.secondary) << n;
        ASSERT_EQ(colorName(defaults, n), colorName(builtIn, n)) << n;
        ASSERT_EQ(resolveColor(24, n, defaults), resolveColor(24, n, builtIn)) << n;
    }
}

// The lookups are never handed the settings, so applyLibraryColors can affect them only through
// the library of the current context. It has to be called again after each change of a setting.
TEST_F(LibraryColorLookup, TheSettingChoosesBetweenTheLibrarysColoursAndNone) {
    test::TempDir dir;
    test::writeFile(dir / "LDConfig.ldr", "0 !COLOUR Dark_Red CODE 320 VALUE #720012 EDGE #333333\n");
    AppSettings s;
    // This path names the folder in which the configuration file is looked for.
    s.vornPath = dir.path().string();
    s.applyLibraryColors();
    EXPECT_EQ(colorName(defaults, 320), "Dark_Red");
    s.libraryColors = 0;
    s.applyLibraryColors();
    EXPECT_EQ(colorName(defaults, 320), "Custom Color");
    // 320 - 256 = 64 = 4 x 16 + 0, so without the library the number is red mixed with black.
    EXPECT_EQ(colorChannels(defaults, 320).primary, (Rgba{204, 0, 0, 255})) << "red mixed with black again";
}

// An unused table entry would leave part of the pixels see-through, so each pixel is checked and
// not just one sample. The area stays two pixels inside the quad, clear of its borders.
TEST_F(LibraryColorLookup, FacesOfALibraryColourAreDrawnSolid) {
    test::DrawingScene scene;
    ElementList& m = scene.model(test::frontQuad(71, 10, 10, 30, 30));
    scene.begin();
    scene.draw(m);
    for (int y = 12; y < 28; ++y)
        for (int x = 12; x < 28; ++x) ASSERT_EQ(scene.at(x, y), (DibImage::Bgr{150, 150, 150})) << x << "," << y;
}

// A speckled face takes the sparkle colour on its share of every 8 x 8 tile, the same pixels
// each time it is drawn; a see-through glitter keeps its see-through pixels between them.
TEST(SparkledColours, FacesTakeTheSparkleColourOnTheirShareOfEveryTileInAFixedPattern) {
    // The fractions are chosen to give whole pixels: 0.25 x 64 = 16 and 0.125 x 64 = 8 sparkles in
    // a tile.
    LibraryColors library = LibraryColors::parse(
        "0 !COLOUR Speckle CODE 75 VALUE #000000 EDGE #AB6038 MATERIAL SPECKLE VALUE #AB6038 FRACTION 0.25\n"
        "0 !COLOUR Glitter CODE 114 VALUE #DF6695 EDGE #B9275F ALPHA 128 MATERIAL GLITTER VALUE #00FF00 FRACTION "
        "0.125\n");
    ScopedContext scope{Context{nullptr, nullptr, nullptr, nullptr, nullptr, &library}};
    struct Case {
        int colour;
        DibImage::Bgr sparkle, base;
        int sparkles, bases;  // in the 4 tiles of 16 x 16 .. 31 x 31
    };
    // Four tiles hold 256 pixels. Speckle has 4 x 16 = 64 sparkles and 192 pixels of base. Glitter
    // has 128 pixels of base, a full half, because its 4 x 8 = 32 sparkles take see-through
    // places, of which 96 remain. The colours are in blue, green, red order, so #AB6038 is written
    // from its end.
    const Case cases[] = {
        {75, {0x38, 0x60, 0xAB}, {0, 0, 0}, 64, 192},
        {114, {0, 255, 0}, {0x95, 0x66, 0xDF}, 32, 128},  // the sparkles in see-through places first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        std::vector<DibImage::Bgr> first;
        for (int run = 0; run < 2; ++run) {
            // A new scene for each run, so equal pixels show that the pattern does not depend on
            // what was drawn before.
            test::DrawingScene scene;
            ElementList& m = scene.model(test::frontQuad(c.colour, 4, 4, 44, 44));
            scene.begin();
            scene.draw(m);
            int sparkles = 0, bases = 0;
            std::vector<DibImage::Bgr> pixels;
            // Starting at 16, a multiple of 8, the window covers four whole tiles; a shifted one
            // would cut tiles and change the counts.
            for (int y = 16; y < 32; ++y)
                for (int x = 16; x < 32; ++x) {
                    pixels.push_back(scene.at(x, y));
                    sparkles += scene.at(x, y) == c.sparkle;
                    bases += scene.at(x, y) == c.base;
                }
            EXPECT_EQ(sparkles, c.sparkles);
            EXPECT_EQ(bases, c.bases);
            if (run == 0) first = pixels;
            else EXPECT_TRUE(pixels == first) << "the same pixels every time";
        }
    }
}

TEST(SharedLibraryColors, TheSharedLibrarysColoursAsTheEditorShowsThem) {
    if (test::sharedLibrary().empty()) GTEST_SKIP() << "../shared/ldraw is not there";
    LibraryColors library = LibraryColors::fromLibrary(test::sharedLibrary());
    ColorTable defaults;
    ScopedContext scope{Context{nullptr, nullptr, &defaults, nullptr, nullptr, &library}};
    // A lower bound rather than an exact count, so that a library with more colours still passes.
    EXPECT_GT(library.colors().size(), 150u);
    EXPECT_EQ(colorName(defaults, 71), "Light_Bluish_Grey");
    EXPECT_EQ(colorChannels(defaults, 71).primary, (Rgba{0x96, 0x96, 0x96, 255}));
    EXPECT_EQ(colorName(defaults, 72), "Dark_Bluish_Grey");
    // The secondary equals the colour itself with alpha 255, which shows that 72 is solid and no
    // longer the unused entry.
    EXPECT_EQ(colorChannels(defaults, 72).secondary, (Rgba{0x64, 0x64, 0x64, 255}));
    EXPECT_EQ(colorName(defaults, 320), "Dark_Red");
    EXPECT_EQ(colorChannels(defaults, 320).primary, (Rgba{0x72, 0x00, 0x12, 255}));
    EXPECT_EQ(colorName(defaults, 383), "Chrome_Silver");
    // Numbers 0 to 63 take the library's colours as every LDraw program shows them.
    const std::tuple<int32_t, const char*, Rgba> table[] = {
        {0, "Black", {0x1B, 0x2A, 0x34, 255}},  {1, "Blue", {0x1E, 0x5A, 0xA8, 255}},
        {4, "Red", {0xB4, 0x00, 0x00, 255}},    {14, "Yellow", {0xFA, 0xC8, 0x0A, 255}},
        {7, "Light_Grey", {0x8A, 0x92, 0x8D, 255}},
    };
    for (const auto& [n, name, primary] : table) {
        EXPECT_EQ(colorName(defaults, n), name) << n;
        EXPECT_EQ(colorChannels(defaults, n).primary, primary) << n;
    }
    EXPECT_EQ(colorName(defaults, 47), "Trans_Clear");
    EXPECT_EQ(colorChannels(defaults, 47).secondary, kSeeThrough);
}

// A real model built mostly of 71 and 72, unshaded: solid greys, where the table alone draws the
// see-through checkerboard of its unused entries.
TEST(SharedLibraryColors, AModelOfBluishGreysIsDrawnInSolidGreys) {
    TALVO_REQUIRE_SHARED();
    test::LibraryContext lib(test::sharedLibrary());
    LibraryColors library = LibraryColors::fromLibrary(test::sharedLibrary());
    // Points to the local library object, which is emptied further down to compare the same model
    // without its colours.
    ScopedContext withLibrary{Context{nullptr, nullptr, nullptr, nullptr, nullptr, &library}};
    test::MultipartModels models =
        test::readMultipartFile(test::sharedModels() / "30051-1-X-wingFighter-Mini.mpd", lib.index, lib.cache);
    ASSERT_NE(models.main(), nullptr);
    ElementList& model = *models.main();
    // Draws the whole view anew with whatever library is in effect at the call, then counts the
    // pixels of exactly one colour.
    auto count = [&](DibImage::Bgr colour) {
        Renderer r;
        PaneDrawState state;
        ActiveModelView doc{&model, false, model.stepCount(), model.stepCount()};
        DrawSettings settings;
        // Shading would vary the greys with the direction of each face, and the exact comparison
        // of pixels would then miss them.
        settings.shading = false;
        drawActiveModel(r, state, doc, PaneView{320, 240, viewTypeMatrix(6), 1, 0, 0}, true, settings);
        int n = 0;
        for (int y = 0; y < r.image().height(); ++y)
            for (int x = 0; x < r.image().width(); ++x) n += r.image().pixel(x, y) == colour ? 1 : 0;
        return n;
    };
    // The library values of 71 and 72, 0x96 and 0x64, and the primary of an unused table entry.
    const DibImage::Bgr light{150, 150, 150}, dark{100, 100, 100}, unused{127, 127, 127};
    EXPECT_GT(count(light), 2000);
    EXPECT_GT(count(dark), 1000);
    // A single pixel of this grey would mean that some face still took its colour from an unused
    // entry.
    EXPECT_EQ(count(unused), 0);
    // The same model and the same lambda now run without library colours. Light grey must vanish
    // entirely, which shows that the pixels counted above came from the library.
    library = LibraryColors();
    EXPECT_EQ(count(light), 0);
    EXPECT_GT(count(unused), 2000);
}

}  // namespace
}  // namespace talvo
