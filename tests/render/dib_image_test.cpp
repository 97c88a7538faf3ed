/*
 * These tests check DibImage through its raw bytes: the BMP layout it writes, what it accepts when
 * reading, and how it draws into another image. Most pictures come from pattern(), whose bytes
 * differ by position, so a swapped row or lost padding shows up. Written bytes are read back and
 * compared as whole blocks, while broken input must leave the image empty. The last test covers
 * fitPicture, which places a picture inside a client area.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/dib_image.h"
#include "test_support.h"

namespace talvo {
namespace {

using Bytes = std::vector<uint8_t>;

uint32_t le32(const Bytes& b, size_t at) {
    // Each byte is widened before shifting, since a byte promoted to int and shifted by 24 could
    // reach the sign bit.
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(b[at + 3]) << 24;
}
void setLe32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
// A 24-bit picture whose every byte (padding included) tells where it is.
DibImage pattern(int w, int h) {
    DibImage img;
    EXPECT_TRUE(img.create(w, h, 24));
    // Values are distinct while the stride is at most 16: for 3 x 2, row 0 holds 1 to 12 and row 1
    // holds 17 to 28.
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < img.stride(); ++i) img.row(y)[i] = static_cast<uint8_t>(16 * y + i + 1);
    return img;
}

TEST(DibImageTest, ThreeByTwoWrittenByteForByte) {
    const DibImage img = pattern(3, 2);
    EXPECT_EQ(img.stride(), 12);
    const Bytes b = img.bmpBytes();
    // 14 bytes of file header, 40 of info header and 2 rows of 12: 3 pixels take 9 bytes, padded
    // to a multiple of 4.
    ASSERT_EQ(b.size(), 78u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(b, 2), 78u);   // file size
    EXPECT_EQ(le32(b, 6), 0u);    // reserved
    EXPECT_EQ(le32(b, 10), 54u);  // pixel offset
    EXPECT_EQ(le32(b, 14), 40u);
    EXPECT_EQ(le32(b, 18), 3u);
    EXPECT_EQ(le32(b, 22), 2u);  // positive: bottom row first
    EXPECT_EQ(b[26] | b[27] << 8, 1);
    EXPECT_EQ(b[28] | b[29] << 8, 24);
    EXPECT_EQ(le32(b, 30), 0u);
    EXPECT_EQ(le32(b, 34), 24u);  // image size
    EXPECT_EQ(le32(b, 38), 3u);   // the resolution fields hold the size in pixels
    EXPECT_EQ(le32(b, 42), 2u);
    EXPECT_EQ(le32(b, 46), 0u);
    EXPECT_EQ(le32(b, 50), 0u);
    EXPECT_EQ(0, std::memcmp(b.data() + 54, img.row(1), 12));  // padding bytes as in memory
    EXPECT_EQ(0, std::memcmp(b.data() + 66, img.row(0), 12));
    // In memory the height is stored negative (top row first).
    EXPECT_EQ(le32(img.block(), 8), static_cast<uint32_t>(-2));

    DibImage back;
    ASSERT_TRUE(back.readBmp(b.data(), b.size()));
    // Comparing blocks covers the header, the row order and the padding, so reading has to undo
    // the bottom-up order of the file.
    EXPECT_EQ(back.block(), img.block());
    EXPECT_EQ(back.bmpBytes(), b);

    test::TempDir dir;
    ASSERT_TRUE(img.writeBmp(dir / "p.bmp"));
    const std::string onDisk = test::readFile(dir / "p.bmp");
    EXPECT_EQ(Bytes(onDisk.begin(), onDisk.end()), b);
    DibImage fromFile;
    ASSERT_TRUE(fromFile.readBmp(dir / "p.bmp"));
    EXPECT_EQ(fromFile.block(), img.block());
    EXPECT_FALSE(std::filesystem::exists(dir / "p.bmp.tmp"));
}

TEST(DibImageTest, EightBitPicturesHaveAPaletteAndAreNotReadBack) {
    DibImage img;
    ASSERT_TRUE(img.create(5, 3, 8));
    EXPECT_EQ(img.stride(), 8);
    // The 40-byte header is followed by 256 palette entries of 4 bytes and 3 rows of 8, 5 pixels
    // being padded to 8 bytes.
    EXPECT_EQ(img.block().size(), 40u + 1024 + 24);
    // The block has no 14-byte file header, so offset 32 here is offset 46 in a file: the number
    // of palette colours.
    EXPECT_EQ(le32(img.block(), 32), 256u);
    img.setPaletteEntry(7, 0, 0, 200);
    img.row(1)[2] = 7;
    EXPECT_EQ(img.pixel(2, 1), (DibImage::Bgr{0, 0, 200}));
    const Bytes b = img.bmpBytes();
    ASSERT_EQ(b.size(), 1078u + 24);
    EXPECT_EQ(le32(b, 10), 1078u);
    EXPECT_EQ(le32(b, 34), 24u);
    // Palette entries are stored blue, green, red, so the red of entry 7 is its third byte.
    EXPECT_EQ(b[54 + 4 * 7 + 2], 200);
    EXPECT_EQ(b[1078 + 8 + 2], 7);  // row 1 of 3 is the second in the file too
    DibImage back;
    EXPECT_FALSE(back.readBmp(b.data(), b.size()));
    EXPECT_TRUE(back.empty());
}

TEST(DibImageTest, LongerHeaderVersionsAreRead) {
    // A 124-byte header with the pixels at 138.
    const DibImage img = pattern(2, 2);
    Bytes b = img.bmpBytes();
    Bytes longer(b.begin(), b.begin() + 54);
    // 138 is 14 + 124. The added header bytes are zero, and the first 40 keep their usual places,
    // so only the header size and pixel offset need patching.
    longer.resize(138, 0);
    setLe32(longer, 14, 124);
    setLe32(longer, 10, 138);
    longer.insert(longer.end(), b.begin() + 54, b.end());
    DibImage back;
    ASSERT_TRUE(back.readBmp(longer.data(), longer.size()));
    EXPECT_EQ(back.pixel(1, 0), img.pixel(1, 0));
    EXPECT_EQ(back.pixel(0, 1), img.pixel(0, 1));
}

TEST(DibImageTest, BrokenFilesFailAndLeaveTheImageEmpty) {
    const Bytes good = pattern(4, 3).bmpBytes();
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        int bytes;  // 4, 2 or 1; 0 cuts the file at `at`
    };
    // The good file has 90 bytes: 54 of headers and 3 rows of 12. A width of 5000 would need 3
    // rows of 15000 bytes, and the "last row short" case cuts the file at 89, one byte too few.
    const Case cases[] = {
        {"signature", 1, 'X', 1},
        {"planes", 26, 2, 2},
        {"compression", 30, 1, 4},
        {"bit count 32", 28, 32, 2},
        {"bit count 8", 28, 8, 2},
        {"zero width", 18, 0, 4},
        {"zero height", 22, 0, 4},
        {"top-down", 22, static_cast<uint32_t>(-3), 4},
        {"negative width", 18, static_cast<uint32_t>(-4), 4},
        {"huge size", 18, 0x7FFFFFFF, 4},
        {"huge height", 22, 0x7FFFFFFF, 4},
        {"wide but the rows are not there", 18, 5000, 4},
        {"offset past the end", 10, 1000, 4},
        {"offset inside the headers", 10, 20, 4},
        {"offset far away", 10, 0xFFFFFFF0, 4},
        {"last row short", good.size() - 1, 0, 0},
        {"no rows", 54, 0, 0},
        {"header cut", 30, 0, 0},
        {"empty", 0, 0, 0},
    };
    for (const Case& c : cases) {
        Bytes b = good;
        if (c.bytes == 0) b.resize(c.at);
        else if (c.bytes == 1) b[c.at] = static_cast<uint8_t>(c.value);
        else if (c.bytes == 2) b[c.at] = static_cast<uint8_t>(c.value), b[c.at + 1] = static_cast<uint8_t>(c.value >> 8);
        else setLe32(b, c.at, c.value);
        // Starting from a filled image shows that a failed read clears the old picture instead of
        // keeping it.
        DibImage img = pattern(1, 1);
        EXPECT_FALSE(img.readBmp(b.data(), b.size())) << c.what;
        EXPECT_TRUE(img.empty()) << c.what;
        EXPECT_EQ(img.width(), 0) << c.what;
    }
    DibImage img;
    EXPECT_FALSE(img.readBmp(nullptr, 10));
    EXPECT_FALSE(img.readBmp(std::filesystem::path("/nonexistent/picture.bmp")));

    // The same through an open file.
    test::TempDir dir;
    Bytes cut = good;
    cut.resize(good.size() - 5);
    test::writeFile(dir / "cut.bmp", std::string(cut.begin(), cut.end()));
    EXPECT_FALSE(img.readBmp(dir / "cut.bmp"));
    EXPECT_TRUE(img.empty());
}

TEST(DibImageTest, CreateCopyAndWriteFailures) {
    DibImage img;
    EXPECT_FALSE(img.create(4, 4, 16));
    EXPECT_FALSE(img.create(0, 4, 24));
    EXPECT_FALSE(img.create(4, -1, 24));
    // Both sides are positive and the depth is valid, so only the size can refuse this: about 3 x
    // 2^40 bytes, far beyond a 32-bit size field.
    EXPECT_FALSE(img.create(1 << 20, 1 << 20, 24));
    EXPECT_TRUE(img.empty());
    EXPECT_TRUE(img.bmpBytes().empty());
    EXPECT_FALSE(img.writeBmp(std::filesystem::path("/tmp/never.bmp")));

    const DibImage src = pattern(3, 3);
    ASSERT_TRUE(img.copyFrom(src));
    EXPECT_EQ(img.block(), src.block());
    DibImage moved = std::move(img);
    // Moving must reset the source's size as well as its block, or width() would describe pixels
    // it no longer has.
    EXPECT_TRUE(img.empty());
    EXPECT_EQ(img.width(), 0);
    EXPECT_EQ(moved.block(), src.block());

    // A write that cannot happen leaves the old file as it was.
    test::TempDir dir;
    EXPECT_FALSE(src.writeBmp(dir / "missing" / "p.bmp"));
    ASSERT_EQ(::mkfifo((dir / "pipe.bmp").c_str(), 0600), 0);  // only a regular file is replaced
    EXPECT_FALSE(src.writeBmp(dir / "pipe.bmp"));
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe.bmp"));
}

TEST(DibImageTest, DrawStretchedAndOneToOne) {
    DibImage src;
    ASSERT_TRUE(src.create(2, 2, 24));
    // All three channels get the same value, which is why grey() can read just the green one.
    auto set = [](DibImage& d, int x, int y, uint8_t v) { d.row(y)[3 * x] = d.row(y)[3 * x + 1] = d.row(y)[3 * x + 2] = v; };
    set(src, 0, 0, 10);
    set(src, 1, 0, 20);
    set(src, 0, 1, 30);
    set(src, 1, 1, 40);
    auto grey = [](const DibImage& d, int x, int y) { return d.pixel(x, y).g; };

    DibImage dst;
    ASSERT_TRUE(dst.create(6, 5, 24));
    // Each source pixel covers 2 x 2 target pixels: columns 1 and 2 show source column 0, columns
    // 3 and 4 show column 1, so (2, 3) takes source (0, 1), which is 30. Pixels outside the 4 x 4
    // area stay 0.
    src.drawStretched(dst, 1, 1, 4, 4);
    EXPECT_EQ(grey(dst, 0, 0), 0);
    EXPECT_EQ(grey(dst, 1, 1), 10);
    EXPECT_EQ(grey(dst, 2, 2), 10);
    EXPECT_EQ(grey(dst, 3, 1), 20);
    EXPECT_EQ(grey(dst, 2, 3), 30);
    EXPECT_EQ(grey(dst, 4, 4), 40);
    EXPECT_EQ(grey(dst, 5, 4), 0);
    // Target (0, 0) lies 10 pixels into a 100-pixel stretch, within the first half, so it still
    // shows source (0, 0).
    src.drawStretched(dst, -10, -10, 100, 100);  // clipped, no overrun
    EXPECT_EQ(grey(dst, 0, 0), 10);

    ASSERT_TRUE(dst.create(3, 3, 24));
    // Clipping must advance the source along with the target: x = 0 takes source column 1, giving
    // 20 and 40, and column 1 of the target is not touched.
    src.draw(dst, -1, 1, 2, 2, 0, 0);  // the left column falls off the target
    EXPECT_EQ(grey(dst, 0, 1), 20);
    EXPECT_EQ(grey(dst, 0, 2), 40);
    EXPECT_EQ(grey(dst, 1, 1), 0);
    // Target row 0 would take source row -1 and is skipped, not moved up, so source row 0 lands on
    // target row 1. The 5 x 5 size also runs past both pictures.
    src.draw(dst, 2, 0, 5, 5, 1, -1);  // source block starts above the picture
    EXPECT_EQ(grey(dst, 2, 1), 20);
    EXPECT_EQ(grey(dst, 2, 2), 40);
    EXPECT_EQ(grey(dst, 2, 0), 0);

    DibImage indexed;
    ASSERT_TRUE(indexed.create(1, 1, 8));
    indexed.setPaletteEntry(1, 77, 0, 0);
    indexed.row(0)[0] = 1;
    // Index 1 must go through the source's palette, because the target has three bytes per pixel
    // and no palette.
    indexed.draw(dst, 0, 0, 1, 1, 0, 0);
    EXPECT_EQ(dst.pixel(0, 0), (DibImage::Bgr{77, 0, 0}));
}

TEST(DibImageTest, PreviewKeepsTheProportions) {
    struct Case {
        int pw, ph, cw, ch;
        PictureRect r;
    };
    const Case cases[] = {
        {200, 100, 100, 100, {0, 25, 100, 50}},  // wide picture: the client width limits
        {100, 200, 100, 100, {25, 0, 50, 100}},  // tall picture: the client height limits
        {3, 3, 10, 7, {1, 0, 7, 7}},
        {0, 5, 10, 10, {0, 0, 0, 0}},
        {5, 5, 0, 10, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The tighter side sets the scale and the rest is halved as a margin: 200 x 100 in 100 x
        // 100 becomes 100 x 50 with y = 25. For 3 x 3 in 10 x 7, the margin (10 - 7) / 2 rounds
        // down to 1. A zero side gives an all-zero rectangle, not a division by zero.
        const PictureRect r = fitPicture(c.pw, c.ph, c.cw, c.ch);
        EXPECT_EQ(r.x, c.r.x) << c.pw << "x" << c.ph;
        EXPECT_EQ(r.y, c.r.y) << c.pw << "x" << c.ph;
        EXPECT_EQ(r.width, c.r.width) << c.pw << "x" << c.ph;
        EXPECT_EQ(r.height, c.r.height) << c.pw << "x" << c.ph;
    }
}

}  // namespace
}  // namespace talvo
