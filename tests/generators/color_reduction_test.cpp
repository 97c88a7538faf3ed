/*
 * Maps RGB colours to a fixed set of solid colours and checks the three stages of that: the
 * conversion of a colour to a cell, the boxes of cells that stand for one colour each, and the
 * reduction of whole pictures with error diffusion. A reducer is built from a palette once and
 * then serves single lookups as well as pictures. The resulting map holds one colour number a
 * pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "generated_model.h"
#include "generators/color_reduction.h"
#include "render/dib_image.h"

namespace talvo {
namespace {

using test::filled;

TEST(ColorReductionTest, CellsOfTheFixedPointConversion) {
    // Black and white share 8 in the first two coordinates and differ in the third, which goes
    // from 0 to 31.
    EXPECT_EQ(colorCell(0, 0, 0), (ColorCell{8, 8, 0}));
    EXPECT_EQ(colorCell(255, 255, 255), (ColorCell{8, 8, 31}));
    EXPECT_EQ(colorCell(255, 0, 0), (ColorCell{15, 5, 9}));
    EXPECT_EQ(colorCell(0, 0, 255), (ColorCell{6, 15, 3}));
}

TEST(ColorReductionTest, BoxesPartTheSolidColours) {
    ColorReducer reducer(solidPalette(ColorTable::builtIn()));
    ASSERT_GE(reducer.boxCount(), 2);
    ASSERT_LE(reducer.boxCount(), 27);
    std::set<int> colours;
    for (const ColorReducer::Box& b : reducer.boxes()) {
        colours.insert(b.color);
        for (int a = 0; a < 3; ++a) EXPECT_LE(b.lo[a], b.hi[a]);
    }
    EXPECT_EQ(colours.size(), static_cast<size_t>(reducer.boxCount()));  // one colour per box
    // Boxes never overlap.
    for (size_t i = 0; i < reducer.boxes().size(); ++i)
        for (size_t j = i + 1; j < reducer.boxes().size(); ++j) {
            const auto &p = reducer.boxes()[i], &q = reducer.boxes()[j];
            bool apart = false;
            // Bounds are inclusive, so two boxes are apart when on some axis one ends below the
            // other's start: an end of 7 and a start of 8 are apart, 7 and 7 share a cell.
            for (int a = 0; a < 3; ++a) apart = apart || p.hi[a] < q.lo[a] || q.hi[a] < p.lo[a];
            EXPECT_TRUE(apart) << i << " " << j;
        }
    // White and black stand for themselves.
    EXPECT_EQ(reducer.colorOf(255, 255, 255), 15);
    EXPECT_EQ(reducer.colorOf(0, 0, 0), 0);
}

// Every colour of a colourful picture becomes one of the solid colours, never 16 or 24.
TEST(ColorReductionTest, EveryPixelGetsASolidColour) {
    DibImage img;
    img.create(64, 48, 24);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // Pixels are stored blue first. x * 4 reaches 252 and y * 5 reaches 235, which fit a
            // byte, but x * y reaches 2961 and has to be wrapped.
            uint8_t* p = img.row(y) + 3 * x;
            p[0] = static_cast<uint8_t>(x * 4), p[1] = static_cast<uint8_t>(y * 5), p[2] = static_cast<uint8_t>((x * y) % 256);
        }
    ColorReducer reducer(solidPalette(ColorTable::builtIn()));
    const std::vector<uint8_t> map = reduceToSolidColors(img, reducer);
    ASSERT_EQ(map.size(), 64u * 48u);
    std::set<int> used(map.begin(), map.end());
    for (int n : used) EXPECT_NE(std::find(kSolidColors.begin(), kSolidColors.end(), n), kSolidColors.end()) << n;
    EXPECT_EQ(used.count(16) + used.count(24), 0u);
    // Sending the whole picture to one solid colour would pass the checks above, but not this one.
    EXPECT_GT(used.size(), 5u);
}

// A palette of black and white: mid grey becomes about half white, spread evenly; the bottom
// row of the map is the picture's bottom row.
TEST(ColorReductionTest, ErrorDiffusionKeepsTheBrightness) {
    // All entries start out black, so with the white one the palette holds two distinct colours.
    SolidPalette p{};
    p[15] = Rgba{255, 255, 255, 0};
    ColorReducer reducer(p);
    EXPECT_EQ(reducer.boxCount(), 2);
    EXPECT_EQ(reducer.colorOf(0, 0, 0), 28);  // the highest number of the black box
    EXPECT_EQ(reducer.colorOf(255, 255, 255), 15);

    for (int grey : {64, 128, 192}) {
        const std::vector<uint8_t> map = reduceToSolidColors(filled(40, 40, grey, grey, grey), reducer);
        // For grey 128 about 803 of the 1600 pixels should be white (0.502); the tolerance of 0.03
        // is 48 pixels.
        const double white = static_cast<double>(std::count(map.begin(), map.end(), 15)) / map.size();
        EXPECT_NEAR(white, grey / 255.0, 0.03) << grey;
    }
    DibImage half = filled(8, 4, 0, 0, 0);
    for (int x = 0; x < 8; ++x) std::fill_n(half.row(0) + 3 * x, 3, 255);  // the top row white
    const std::vector<uint8_t> map = reduceToSolidColors(half, reducer);
    // The map has 32 entries, 8 a row, so entries 24 to 31 are the picture's top row. Black and
    // white match the palette exactly and leave no error to spread into other rows.
    EXPECT_EQ(std::count(map.begin() + 24, map.end(), 15), 8);
    EXPECT_EQ(std::count(map.begin(), map.begin() + 24, 15), 0);
}

TEST(ColorReductionTest, TinyPicturesDropTheErrorAtTheEdges) {
    ColorReducer reducer(solidPalette(ColorTable::builtIn()));
    // A picture one pixel wide or high lacks some or all of the neighbours that would take the
    // error; the map still needs one entry a pixel.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 7}, std::pair{7, 1}}) {
        const std::vector<uint8_t> map = reduceToSolidColors(filled(w, h, 90, 140, 200), reducer);
        EXPECT_EQ(map.size(), static_cast<size_t>(w * h));
    }
}

}  // namespace
}  // namespace talvo
