/*
 * Checks how a picture becomes a relief of bricks or plates, and how BMP files are read or refused
 * for it. The fixture loads a part index from the starter library, and its build helper runs the
 * builder into one list. The tests then break that list down into bodies and look at their sizes,
 * positions, colours and overlaps. Heights are also checked on their own, before pieces are
 * chosen. The reader test needs no library: it writes good, damaged and oversized files to a
 * temporary folder and reads them back.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "generated_model.h"
#include "generators/picture_model.h"
#include "library_fixture.h"
#include "render/dib_image.h"
#include "test_support.h"

namespace talvo {
namespace {

const std::filesystem::path kStarter = TALVO_STARTER_LIBRARY;

using test::filled;

// GoogleTest makes a fresh fixture for each test, so the model starts empty and nothing built in
// one test reaches the next.
class PictureModelTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running with an index that did not load.
    void SetUp() override { ASSERT_TRUE(ctx.index.loadFrom(kStarter)); }

    StackResult build(const DibImage& img, const PictureModelOptions& o) {
        return buildPictureModel(img, o, solidPalette(ColorTable::builtIn()), ctx.index, model);
    }

    test::LibraryContext ctx{kStarter};
    ElementList model;
};

TEST_F(PictureModelTest, HeightsComeFromTheBlueComponent) {
    struct Case {
        const char* what;
        uint8_t blue;
        int scale;
        bool plates;
        int top, height;
    };
    // The height is blue * top / 255 rounded down, where top is the scale in bricks, or three
    // times that in plates: 128 * 5 / 255 is 2.5 and gives 2, 128 * 15 / 255 is 7.5 and gives 7.
    // Scale 0 is a case of its own, one unit whatever the blue, so blue 0 gives 1 there but 0 at
    // scale 15.
    for (const Case& c : {Case{"white at 5: 5 bricks", 255, 5, false, 5, 5}, Case{"white at 5 in plates", 255, 5, true, 15, 15},
                          Case{"half blue", 128, 5, false, 5, 2}, Case{"half blue in plates", 128, 5, true, 15, 7},
                          Case{"scale 0: one unit everywhere", 0, 0, false, 1, 1},
                          Case{"scale 0 in plates", 255, 0, true, 1, 1}, Case{"black", 0, 15, false, 15, 0}}) {
        SCOPED_TRACE(c.what);
        const PictureModelOptions o{c.scale, 0, PictureColoring::None, c.plates};
        EXPECT_EQ(pictureTop(o), c.top);
        const StudColumns cols = pictureColumns(filled(3, 2, 10, 20, c.blue), o);
        for (uint8_t h : cols.heights) EXPECT_EQ(h, c.height);
    }
}

TEST_F(PictureModelTest, WhiteAtFiveIsFiveBricksHigh) {
    ASSERT_TRUE(build(filled(4, 3, 255, 255, 255), {5, 0, PictureColoring::Fake, false}).ok());
    const test::GeneratedParts g = test::generatedParts(model);
    // Nothing is joined here: 12 studs times 5 layers make 60 bodies, and each layer is one step.
    EXPECT_EQ(g.bodies.size(), 4u * 3u * 5u);
    EXPECT_EQ(g.steps, 5);
    EXPECT_EQ(test::firstOverlap(g.bodies), "");
    const auto [lo, hi] = test::bodyBounds(g.bodies);
    EXPECT_DOUBLE_EQ(hi.y - lo.y, 5 * 24.0);
    EXPECT_EQ(g.bodies.back().colour, 15);  // the top of the ramp
}

// One stud a pixel, the relief centred on the origin, rows from the bottom of the picture.
TEST_F(PictureModelTest, APictureOf16By8Is16StudsWideAnd8Deep) {
    DibImage img = filled(16, 8, 0, 0, 255);
    std::memset(img.row(0), 0, 3);  // the top left pixel has no height
    ASSERT_TRUE(build(img, {3, 3, PictureColoring::None, true}).ok());
    const test::GeneratedParts g = test::generatedParts(model);
    EXPECT_EQ(test::firstOverlap(g.bodies), "");
    EXPECT_EQ(g.unlinked, 0);
    const auto [lo, hi] = test::bodyBounds(g.bodies);
    // A stud is 20 units wide and a plate 8 high, so 16 by 8 studs reach 160 and 80 to either
    // side. Scale 3 in plates is 9 layers, or 72 units, stacked towards negative y from y 24.
    EXPECT_EQ(lo, Vec3(-160, 24 - 72, -80));
    EXPECT_EQ(hi, Vec3(160, 24, 80));
    for (const auto& b : g.bodies) {
        EXPECT_EQ(b.colour, 16);
        // Nothing stands on the picture's top left pixel: column 0 of the last row.
        EXPECT_FALSE(b.lo.x < -140 && b.hi.z > 60) << b.file << " at " << b.position.x << " " << b.position.z;
    }
}

TEST_F(PictureModelTest, RealColoursJoinOnlyEqualPixels) {
    DibImage img = filled(4, 2, 200, 0, 0);  // red, blue 0: one unit with scale 0
    // A pixel takes three bytes, so 3 * 3 skips to the fourth pixel of the lower row.
    uint8_t* last = img.row(1) + 3 * 3;  // bottom right pixel: white
    last[0] = last[1] = last[2] = 255;
    ASSERT_TRUE(build(img, {0, 2, PictureColoring::Real, false}).ok());
    const test::GeneratedParts g = test::generatedParts(model);
    ASSERT_FALSE(g.bodies.empty());
    EXPECT_EQ(g.bodies[0].file, "3003.dat");  // the left 2 x 2 are one red
    // The 4 studs run from x -40 to 40, which puts the centre of the left 2 x 2 at -20.
    EXPECT_EQ(g.bodies[0].position, Vec3(-20, 0, 0));
    int joined = 0;
    for (const auto& b : g.bodies) joined += b.file == "3003.dat";
    EXPECT_EQ(joined, 1);  // the right 2 x 2 holds a white pixel
    EXPECT_EQ(test::firstOverlap(g.bodies), "");
    EXPECT_EQ(g.bodies.back().colour, 15);
    // 16 and 24 stand for inherited colours, so they can never be the match for a pixel.
    for (const auto& b : g.bodies) EXPECT_TRUE(b.colour != 16 && b.colour != 24);
}

TEST_F(PictureModelTest, AMissingPieceLeavesTheModelEmpty) {
    PartIndex plates;
    test::indexWith(plates, {"3024.dat"});
    // With a single piece in the index the builder has to give up and leave nothing behind, not a
    // half-built relief.
    const StackResult r = buildPictureModel(filled(2, 2, 9, 9, 255), {}, solidPalette(ColorTable::builtIn()), plates, model);
    EXPECT_EQ(r.failure, StackFailure::MissingPiece);
    EXPECT_EQ(model.count(), 0u);
}

// Little-endian helpers for hand-made BMP files.
void put16(std::string& s, size_t at, uint16_t v) {
    // Bytes are overwritten in place, so the string must already reach past at + 1; indexing does
    // not make it longer.
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& s, size_t at, uint32_t v) {
    // Lowest byte first: 60000 is EA60 in hex and becomes 60 EA 00 00.
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A 24-bit BMP of w x h black pixels as its bytes.
std::string bmpBytes(int w, int h) {
    const std::vector<uint8_t> b = filled(w, h, 0, 0, 0).bmpBytes();
    // Built from a range because the bytes hold zeros, which would end a C string early.
    return std::string(b.begin(), b.end());
}

TEST(PictureFileTest, BrokenFilesAreRefused) {
    test::TempDir dir;
    // The headers take 54 bytes and each row of 9 bytes is padded to 12, so this file has 78. The
    // fields patched below are the start of the rows at 10, the width at 18, the height at 22 and
    // the bits per pixel at 28.
    const std::string good = bmpBytes(3, 2);
    struct Case {
        const char* what;
        std::string bytes;
        PictureRead expected;
    };
    std::vector<Case> cases;
    cases.push_back({"good", good, PictureRead::Ok});
    cases.push_back({"truncated", good.substr(0, good.size() - 1), PictureRead::NotBmp});
    cases.push_back({"headers only", good.substr(0, 54), PictureRead::NotBmp});
    cases.push_back({"empty", "", PictureRead::NotBmp});
    std::string huge = good;
    put32(huge, 18, 60000);
    put32(huge, 22, 60000);
    // The file is also far too short for this size, yet TooLarge is expected, so the claimed size
    // has to be judged before the length.
    cases.push_back({"claims 60000 x 60000", huge, PictureRead::TooLarge});
    std::string zero = good;
    put32(zero, 18, 0);
    cases.push_back({"0 wide", zero, PictureRead::NotBmp});
    for (uint16_t bits : {1, 8, 16, 32}) {
        std::string odd = good;
        put16(odd, 28, bits);
        cases.push_back({"odd depth", odd, PictureRead::NotBmp});
    }
    std::string palette = good;
    put32(palette, 10, 54 + 1024);  // the rows would start after a palette the file does not hold
    cases.push_back({"palette past the end", palette, PictureRead::NotBmp});
    cases.push_back({"wider than a model may be", bmpBytes(kMaxPictureSide + 1, 1), PictureRead::TooLarge});
    cases.push_back({"as wide as a model may be", bmpBytes(kMaxPictureSide, 2), PictureRead::Ok});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir / "picture.bmp";
        test::writeFile(path, c.bytes);
        DibImage img;
        EXPECT_EQ(readPictureBmp(path, img).status, c.expected);
        // A refused file must leave the image empty, so that a caller cannot go on with half-read
        // pixels.
        EXPECT_EQ(img.empty(), c.expected != PictureRead::Ok);
    }
    DibImage img;
    EXPECT_EQ(readPictureBmp(dir / "missing.bmp", img).message(), "Failed to open the file!");
    EXPECT_EQ(readPictureBmp(dir.path(), img).status, PictureRead::OpenFailed);
    // The first two letters are right, but the text is too short to hold the headers.
    test::writeFile(dir / "picture.bmp", "BM not really");
    EXPECT_EQ(readPictureBmp(dir / "picture.bmp", img).message(), "This is not a valid BMP file!");
    test::writeFile(dir / "picture.bmp", bmpBytes(2000, 1));
    EXPECT_NE(readPictureBmp(dir / "picture.bmp", img).message().find("2000 x 1 pixels"), std::string::npos);
}

}  // namespace
}  // namespace talvo
