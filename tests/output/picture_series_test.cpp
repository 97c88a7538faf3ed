/*
 * Checks the saving of model steps as numbered picture files: the file names, how many pictures a
 * choice of models gives, which models are pictured or printed, and how a series ends early. The
 * fixture's save() picks the models, writes the pictures into a temporary folder and reports to a
 * counting progress that can also ask for Cancel. The tests then compare the result with the files
 * found in the folder, so the reported number and the files on disk must agree.
 */
#include <gtest/gtest.h>

#include "../edit/edit_fixture.h"
#include "common/progress.h"
#include "output/picture_series.h"
#include "output/print_layout.h"
#include "render/dib_image.h"

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

// The number is padded with zeros to as many digits as the total has: 3 of 12 gives 03 and 7 of
// 1000 gives 0007. A total of 1 adds no number. It goes before the last dot of the file name, so
// a.b.c becomes a.b1.c; a name without a dot gets .bmp, and a dot in a folder such as p.d is
// ignored.
TEST(PictureNamesTest, NumbersHaveTheDigitsOfTheTotal) {
    struct Case {
        const char* chosen;
        int k, total;
        const char* expected;
    };
    const Case cases[] = {
        {"/p/base.bmp", 1, 1, "/p/base.bmp"},      {"/p/base.bmp", 3, 9, "/p/base3.bmp"},
        {"/p/base.bmp", 3, 12, "/p/base03.bmp"},   {"/p/base.bmp", 13, 13, "/p/base13.bmp"},
        {"/p/base.bmp", 7, 100, "/p/base007.bmp"}, {"/p/base.bmp", 7, 1000, "/p/base0007.bmp"},
        {"/p/base.bmp", 12345, 20000, "/p/base12345.bmp"},
        {"/p/pics", 2, 5, "/p/pics2.bmp"},         {"/p/pics.png", 2, 5, "/p/pics2.png"},
        {"/p.d/pics", 1, 2, "/p.d/pics1.bmp"},     {"/p/a.b.c", 1, 2, "/p/a.b1.c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureFileName(splitPictureName(c.chosen), c.k, c.total), c.expected) << c.chosen << " " << c.k;
}

// A progress that counts its steps and asks for Cancel after the first picture when told to.
class CountingProgress : public Progress {
public:
    void setRange(int lo, int hi) override { range = {lo, hi}; }
    void stepOnce() override { ++steps; }
    void setText(const std::string& t) override { text = t; }
    // This answers the same to every question. That one picture still gets written with Cancel set
    // therefore shows that the series asks after a picture and not before the first.
    bool cancelled() override { return cancelAfterFirst; }
    std::pair<int, int> range{0, 0};
    int steps = 0;
    std::string text;
    bool cancelAfterFirst = false;
};

class PictureSeriesTest : public EditTest {
protected:
    // main.ldr of three steps and sub.ldr of two.
    void loadTwoModels() {
        load("0 FILE main.ldr\n" + brick(0, 0, 0) + "0 STEP\n" + brick(0, -24, 0, 1) + "0 STEP\n" +
             partLine("sub.ldr", 0, -48, 0, 2) + "0 FILE sub.ldr\n" + partLine("3024.dat", 0, 0, 0, 14) + "0 STEP\n" +
             partLine("3024.dat", 0, -8, 0, 15));
    }
    // The pointers are borrowed from doc and follow the order of the file's sections, which is
    // also what the index given to picturedModels refers to.
    std::vector<ElementList*> models() {
        std::vector<ElementList*> v;
        for (const auto& m : doc.models().models()) v.push_back(m.get());
        return v;
    }
    // Model 0 is the active one; it alone is pictured when allModels is off. progress is shared by
    // all calls in a test, so its step count is not reset between two saves.
    PictureSeriesResult save(const PictureOptions& o, const std::string& name) {
        return savePictureSeries(picturedModels(models(), 0, o.allModels), o, (dir / name).string(), lib.settings,
                                 progress);
    }
    TempDir dir;
    CountingProgress progress;
};

TEST_F(PictureSeriesTest, EveryStepOfEveryModelNumberedOnAcrossThem) {
    loadTwoModels();
    // With APVT off there are no extra whole pictures, so the series has 3 + 2 = 5 pictures.
    lib.settings.apvt = 0;
    PictureOptions o;
    o.width = 160;
    o.height = 120;
    const PictureSeriesResult r = save(o, "pics");
    EXPECT_EQ(r.written, 5);
    for (int k = 1; k <= 5; ++k) {
        DibImage img;
        // The name pics has no extension and the total 5 has one digit, so the files are pics1.bmp
        // to pics5.bmp, counting on from main.ldr into sub.ldr.
        ASSERT_TRUE(img.readBmp(dir / ("pics" + std::to_string(k) + ".bmp"))) << k;
        EXPECT_EQ(img.width(), 160);
        EXPECT_EQ(img.height(), 120);
    }
    EXPECT_EQ(progress.text, "Creating pictures ...");
    // The upper bound is one past the last picture, 5 + 1 = 6.
    EXPECT_EQ(progress.range, std::make_pair(1, 6));
    EXPECT_EQ(progress.steps, 5);
    // With APVT on every model gets its whole picture after the steps: 4 + 3.
    lib.settings.apvt = 1;
    EXPECT_EQ(pictureCount(models(), false, 1), 7);
    // Index 1 is sub.ldr alone: two steps and its whole picture make 3. In the next check the flag
    // for a snapshot leaves one picture for each of the two models.
    EXPECT_EQ(pictureCount(picturedModels(models(), 1, false), false, 1), 3);
    EXPECT_EQ(pictureCount(models(), true, 1), 2);
}

TEST_F(PictureSeriesTest, PartSectionsArePicturedAndPrintedOnlyWhenActiveAlone) {
    // main.ldr places sub.ldr and the packed part knob.dat; knob.dat has a step of its own.
    load("0 FILE main.ldr\n" + brick(0, 0, 0) + "0 STEP\n" + partLine("sub.ldr", 0, -24, 0, 2) +
         partLine("knob.dat", 0, -48, 0, 1) + "0 FILE knob.dat\n0 Knob\n0 !LDRAW_ORG Unofficial_Part\n" +
         "3 16 0 0 0 10 0 0 0 0 10\n0 FILE sub.ldr\n" + partLine("3024.dat", 0, 0, 0, 14));
    const auto names = [](const std::vector<ElementList*>& v) {
        std::vector<std::string> out;
        for (const ElementList* m : v) out.push_back(m->name());
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(picturedModels(models(), 0, true)), (Names{"main.ldr", "sub.ldr"}));
    // The sections keep their file order, so index 1 is knob.dat, which stands before sub.ldr.
    EXPECT_EQ(names(picturedModels(models(), 1, false)), Names{"knob.dat"});  // the user's choice
    PrintOptions o;
    o.apvt = 0;
    std::vector<std::string> printed;
    for (const PrintedModel& m : printedModels(models(), 0, o, lib.index)) printed.push_back(m.name);
    EXPECT_EQ(printed, (Names{"main.ldr", "sub.ldr"}));
    // main.ldr gives two steps and sub.ldr one. Counting knob.dat as well would give 4.
    EXPECT_EQ(pictureCount(picturedModels(models(), 0, true), false, 0), 3);
}

TEST_F(PictureSeriesTest, ASnapshotIsOneFileAsNamedAndPngNamesArePng) {
    loadTwoModels();
    PictureOptions o;
    o.snapshot = true;
    o.allModels = false;
    o.width = 320;
    o.height = 240;
    EXPECT_EQ(save(o, "whole.png").written, 1);
    const std::string bytes = readFile(dir / "whole.png");
    // A PNG file starts with one byte outside the text range followed by the letters PNG, hence
    // the offset of 1. This proves that the extension chose the format and not just the name.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_FALSE(fs::exists(dir / "whole1.png"));
    EXPECT_EQ(progress.steps, 0) << "no progress for a single picture";
}

TEST_F(PictureSeriesTest, CancelStopsAfterTheCurrentPictureAndAFailureStopsTheSeries) {
    loadTwoModels();
    PictureOptions o;
    o.width = 160;
    o.height = 120;
    progress.cancelAfterFirst = true;
    PictureSeriesResult r = save(o, "c.bmp");
    // The series would have five pictures, so c.bmp turns into c1.bmp and so on. The first is
    // kept, and the missing c2.bmp shows that nothing was started after Cancel.
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.written, 1);
    EXPECT_FALSE(fs::exists(dir / "c2.bmp"));

    progress.cancelAfterFirst = false;
    // A file cannot be written over a folder, so the third picture fails while the first two
    // succeed. written counts only finished files, and the missing f4.bmp shows that the series
    // does not skip the failed one and go on.
    fs::create_directories(dir / "f3.bmp");  // a folder where the third picture should go
    r = save(o, "f.bmp");
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(r.failedFile, (dir / "f3.bmp").string());
    EXPECT_FALSE(fs::exists(dir / "f4.bmp"));
}

}  // namespace
}  // namespace talvo::test
