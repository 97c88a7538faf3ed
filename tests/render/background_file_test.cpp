#include "render/background_file.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

// A 24-bit BMP of w x h pixels, all one grey.
std::string bmpFile(int w, int h) {
    DibImage img;
    EXPECT_TRUE(img.create(w, h, 24));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 3 * w; ++x) img.row(y)[x] = 128;
    const std::vector<uint8_t> bytes = img.bmpBytes();
    return std::string(bytes.begin(), bytes.end());
}

class BackgroundFileTest : public ::testing::Test {
protected:
    BackgroundFileTest() {
        fs::create_directories(model / "pictures");
        fs::create_directories(library / "Bitmap");
        writeFile(model / "pictures" / "sky.bmp", bmpFile(4, 3));
        writeFile(model / "beside.bmp", bmpFile(2, 2));
        writeFile(library / "Bitmap" / "Stars.BMP", bmpFile(5, 1));
        std::string truncated = bmpFile(8, 8);
        truncated.resize(truncated.size() - 10);
        writeFile(model / "short.bmp", truncated);
        std::string huge = bmpFile(2, 2);
        huge[18] = '\x30';  // width 0x7530 = 30000
        huge[19] = '\x75';
        huge[22] = '\x30';  // height 30000: 2.7 GB of rows claimed
        huge[23] = '\x75';
        writeFile(model / "huge.bmp", huge);
        writeFile(model / "notes.bmp", "these are not pixels\n");
    }
    TempDir dir;
    fs::path model = dir.path() / "model", library = dir.path() / "ldraw";
};

// The dialog's search: as written, by the bare name beside the model, by the bare name in the
// library's Bitmap folder; a picture found by its bare name is named so (no folder of this
// computer goes into the file).
TEST_F(BackgroundFileTest, TheDialogFindsThePictureAndNamesItAsTheDrawingLooksForIt) {
    struct Case {
        const char* typed;
        const char* shown;
        const char* warning;
        int width;
    };
    const Case cases[] = {
        {"pictures/sky.bmp", "pictures/sky.bmp", "", 4},
        {"PICTURES\\Sky.bmp", "PICTURES\\Sky.bmp", "", 4},
        {"C:\\somewhere\\else\\beside.bmp", "beside.bmp", "", 2},
        {"other\\stars.bmp", "stars.bmp", "", 5},
        {"missing.bmp", "missing.bmp", kCantOpenPicture, 0},
        {"short.bmp", "short.bmp", kNotABmpFile, 0},
        {"huge.bmp", "huge.bmp", kNotABmpFile, 0},
        {"notes.bmp", "notes.bmp", kNotABmpFile, 0},
        {"", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const BackgroundPreview p = loadBackgroundPreview(c.typed, model, library);
        EXPECT_EQ(p.name, c.shown);
        EXPECT_EQ(p.warning, c.warning);
        EXPECT_EQ(p.picture.width(), c.width);
        EXPECT_EQ(p.picture.empty(), c.width == 0);
    }
    EXPECT_EQ(loadBackgroundPreview("stars.bmp", model, fs::path()).warning, kCantOpenPicture) << "no library";
}

TEST_F(BackgroundFileTest, AChosenFileIsNamedByItsBareNameWhereThatFindsIt) {
    EXPECT_EQ(backgroundNameFor(model / "beside.bmp", model, library), "beside.bmp");
    EXPECT_EQ(backgroundNameFor(library / "Bitmap" / "Stars.BMP", model, library), "Stars.BMP");
    const fs::path elsewhere = model / "pictures" / "sky.bmp";
    EXPECT_EQ(backgroundNameFor(elsewhere, model, library), elsewhere.string());
}

}  // namespace
}  // namespace talvo::test
