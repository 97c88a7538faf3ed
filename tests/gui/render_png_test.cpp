// talvo-cli render's PNG files as Qt reads them: the pixels of the BMP of the same drawing.
#include <gtest/gtest.h>

#include <QImage>

#include "render/dib_image.h"
#include "test_support.h"

namespace talvo {
namespace {

TEST(RenderPng, QtReadsThePixelsOfTheBmp) {
    test::TempDir dir;
    const std::string drawing = (test::fixturesDir() / "drawing").string();
    // Both runs share these arguments up to "-o ", so the two pictures differ only in the name
    // they are written to. The single quotes keep a path with blanks in one piece for the shell.
    const std::string args = "'" + test::cliPath().string() + "' render '" + drawing + "/steps.ldr' --library '" +
                             drawing + "/ldraw' --size 160x120 --apvt 3 --step 2 -o ";
    ASSERT_EQ(test::runCommand(args + "'" + (dir / "out.bmp").string() + "'"), 0);
    ASSERT_EQ(test::runCommand(args + "'" + (dir / "out.png").string() + "'"), 0);

    DibImage bmp;
    ASSERT_TRUE(bmp.readBmp(dir / "out.bmp"));
    const QImage png(QString::fromStdString((dir / "out.png").string()), "PNG");
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.format(), QImage::Format_RGB32) << "8-bit RGB without alpha";
    // The sizes have to agree before the loop, which takes its bounds from the BMP and would
    // otherwise ask the PNG for pixels it does not have.
    ASSERT_EQ(png.width(), bmp.width());
    ASSERT_EQ(png.height(), bmp.height());
    // Counting gives one failure with a number instead of up to 160 * 120 = 19200 messages.
    int differing = 0;
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x) {
            const QRgb c = png.pixel(x, y);
            const DibImage::Bgr expected = bmp.pixel(x, y);
            if (qRed(c) != expected.r || qGreen(c) != expected.g || qBlue(c) != expected.b) ++differing;
        }
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace talvo
