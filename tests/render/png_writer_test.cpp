/*
 * Generated pictures go through pngBytes at both compressions and come back through
 * test::readRgbPng, so the writer is judged by decoded pixels and not by its exact bytes. The
 * picture makers cover noise, palette indices and large flat areas. Sizes are compared on a flat
 * scene, and writePng is held to the same bytes as pngBytes and to returning false when there is
 * no picture or no folder to write to.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "png_reading.h"
#include "render/dib_image.h"
#include "render/png_writer.h"
#include "test_support.h"

namespace talvo {
namespace {

constexpr PngCompression kCompressions[] = {PngCompression::Fast, PngCompression::Small};

std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Every pixel different from its neighbours; rows of width 3 carry padding bytes of their own.
DibImage noise(int w, int h) {
    DibImage img;
    EXPECT_TRUE(img.create(w, h, 24));
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < img.stride(); ++i) {
            // The fixed seed gives the same bytes on each run, so a failure can be repeated.
            seed = seed * 1103515245u + 12345u;
            // Bits 16 to 23 are taken because the lowest bits of such a generator repeat after a
            // few steps.
            img.row(y)[i] = static_cast<uint8_t>(seed >> 16);
        }
    return img;
}

DibImage palettePicture() {
    DibImage img;
    EXPECT_TRUE(img.create(5, 4, 8));
    // No two entries share a colour, so a wrong index shows up after decoding: index 124 is (124,
    // 131, 7).
    for (int i = 0; i < 256; ++i) img.setPaletteEntry(i, static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) img.row(y)[x] = static_cast<uint8_t>(40 * y + x);
    return img;
}

// A rendered picture as the panes make them: a background with a few flat faces on it.
DibImage flatScene(int w, int h) {
    DibImage img;
    EXPECT_TRUE(img.create(w, h, 24));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.row(y) + 3 * x;
            // Integer division makes blocks of 64 x 48 pixels, and those whose column and row add
            // up to a multiple of 3 are faces.
            const bool face = (x / 64 + y / 48) % 3 == 0;
            p[0] = face ? 30 : 255;
            // At height 768 the largest value is 767 / 4 = 191, which fits a byte.
            p[1] = face ? static_cast<uint8_t>(y / 4) : 255;
            p[2] = face ? 200 : 255;
        }
    return img;
}

TEST(PngWriterTest, DecodesToTheSamePixelsAtEitherCompression) {
    const DibImage pictures[] = {noise(1, 1), noise(3, 2), noise(257, 63), palettePicture(), flatScene(160, 120)};
    for (const DibImage& picture : pictures)
        for (PngCompression c : kCompressions) {
            const DibImage decoded = test::readRgbPng(text(pngBytes(picture, c)));
            ASSERT_FALSE(decoded.empty()) << picture.width() << " x " << picture.height();
            EXPECT_EQ(test::differingPixels(decoded, picture), 0) << picture.width() << " x " << picture.height();
        }
}

TEST(PngWriterTest, FlatPicturesShrinkAndTheSmallFormIsNoLarger) {
    const DibImage scene = flatScene(1024, 768);
    const size_t raw = 3u * 1024 * 768;
    const size_t fast = pngBytes(scene, PngCompression::Fast).size();
    const size_t small = pngBytes(scene, PngCompression::Small).size();
    // raw is 2359296 bytes, so the fast form has to stay below 117964.
    EXPECT_LT(fast, raw / 20);
    EXPECT_LE(small, fast);
}

TEST(PngWriterTest, EmptyPicturesAndUnwritableFiles) {
    EXPECT_TRUE(pngBytes(DibImage()).empty());
    test::TempDir dir;
    EXPECT_FALSE(writePng(DibImage(), dir / "empty.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));

    const DibImage one = noise(1, 1);
    const std::filesystem::path file = dir / "a.png";
    ASSERT_TRUE(writePng(one, file));
    EXPECT_EQ(test::readFile(file), text(pngBytes(one)));
    // The folder "no" does not exist, and writePng is expected to fail instead of creating it.
    EXPECT_FALSE(writePng(one, dir / "no" / "a.png"));
}

}  // namespace
}  // namespace talvo
