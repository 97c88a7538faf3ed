// The pictures of building instructions: one scale for all steps of a model, earlier parts
// faded, a white background, and one picture for each part, colour and size.
#include "output/instruction_pictures.h"

#include <gtest/gtest.h>

#include "../edit/edit_fixture.h"
#include "app/settings.h"
#include "output/instruction_book.h"
#include "output/instruction_layout.h"

namespace talvo::test {
namespace {

struct Pixel {
    int r, g, b;
    int sum() const { return r + g + b; }
};

Pixel pixel(const BookPicture& p, int x, int y) {
    const uint8_t* at =
        p.rgb.data() + (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 3;
    return {at[0], at[1], at[2]};
}

// The rows that hold anything but white: first and last.
std::pair<int, int> drawnRows(const BookPicture& p) {
    int first = -1, last = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (pixel(p, x, y).sum() != 3 * 255) {
                if (first < 0) first = y;
                last = y;
            }
    return {first, last};
}

class InstructionPicturesTest : public EditTest {
protected:
    InstructionPicturesTest() {
        // A brick, and in the second step one more on top of it.
        load(brick(0, 0, 0, 1) + "0 STEP\n" + brick(0, -24, 0, 1));
        look = BookLook::from(lib.settings);
    }

    BookPictureJob stepJob(int step) {
        BookPictureJob job;
        job.kind = BookPictureKind::Step;
        job.model = &model();
        job.step = step;
        job.colour = 7;
        job.width = 80;
        job.height = 60;
        job.scale = stepScale(model(), look.view, job.width, job.height);
        return job;
    }

    BookLook look;
};

TEST_F(InstructionPicturesTest, EveryStepOfAModelIsDrawnAtTheScaleOfTheFinishedModel) {
    look.fade = false;
    lib.colors[15].primary = lib.colors[15].secondary = Rgba{244, 244, 244, 255};  // a library's off-white
    const std::vector<BookPicture> p = drawBookPictures({stepJob(1), stepJob(2)}, look, 2);
    ASSERT_EQ(p.size(), 2u);
    for (const BookPicture& picture : p) {
        ASSERT_EQ(picture.width, 80);
        ASSERT_EQ(picture.height, 60);
        EXPECT_EQ(pixel(picture, 0, 0).sum(), 3 * 255) << "white background";
    }
    // The first brick lies where it lies in the finished model: the same lowest row, and less
    // high than the two bricks.
    const auto [top1, bottom1] = drawnRows(p[0]);
    const auto [top2, bottom2] = drawnRows(p[1]);
    ASSERT_GE(top1, 0);
    EXPECT_EQ(bottom1, bottom2);
    EXPECT_GT(top1, top2 + 5);
}

TEST_F(InstructionPicturesTest, EarlierPartsAreFadedBehindTheNewOnesWhenAsked) {
    look.fade = false;
    const std::vector<BookPicture> plain = drawBookPictures({stepJob(1), stepJob(2)}, look, 2);
    look.fade = true;
    const BookPicture faded = drawBookPictures({stepJob(2)}, look, 1)[0];
    // Where the first brick shows in step 2 as it did in step 1, it is lighter; where only the
    // new brick is, nothing changes.
    int fadedPixels = 0, newPixels = 0;
    for (int y = 0; y < faded.height; ++y)
        for (int x = 0; x < faded.width; ++x) {
            const Pixel before = pixel(plain[0], x, y), now = pixel(plain[1], x, y), shown = pixel(faded, x, y);
            if (before.sum() == 3 * 255 && now.sum() != 3 * 255) {
                ++newPixels;
                EXPECT_EQ(shown.sum(), now.sum()) << x << ", " << y;
            } else if (before.sum() < 3 * 200 && now.sum() == before.sum()) {
                ++fadedPixels;
                EXPECT_GT(shown.sum(), now.sum() + 100) << x << ", " << y;
            }
        }
    EXPECT_GT(fadedPixels, 50);
    EXPECT_GT(newPixels, 50);
}

TEST_F(InstructionPicturesTest, ARotStepTurnsItsStepsAndTheScaleFitsEveryView) {
    // From above, a row of flat bricks across the picture; the second step turns it a quarter
    // about the vertical, along the picture's height.
    const std::string row = brick(0, 0, 0, 1) + brick(80, 0, 0, 1) + brick(160, 0, 0, 1);
    look.view = lib.settings.orientation(0);
    load(row + "0 STEP\n" + brick(0, -24, 0, 4));
    const double straight = stepScale(model(), look.view, 80, 60);
    const BookPicture plain = drawBookPictures({stepJob(2)}, look, 1)[0];
    ASSERT_GE(drawnRows(plain).first, 0);
    load(row + "0 ROTSTEP 0 90 0 REL\n" + brick(0, -24, 0, 4));
    const double turned = stepScale(model(), look.view, 80, 60);
    EXPECT_LT(turned, straight * 0.8) << "the turned row fits only smaller";
    BookPictureJob job = stepJob(2);
    const BookPicture shown = drawBookPictures({job}, look, 1)[0];
    const auto [top, bottom] = drawnRows(shown);
    EXPECT_GT(bottom - top, 40) << "the row runs down the picture";
    EXPECT_LT(drawnRows(plain).second - drawnRows(plain).first, 30);
    job.scale = straight;  // the scale of the unturned view alone: the turned row leaves the picture
    EXPECT_EQ(drawnRows(drawBookPictures({job}, look, 1)[0]), std::make_pair(0, 59));
}

TEST_F(InstructionPicturesTest, EachPartInAColourAndSizeIsDrawnOnce) {
    load(brick(0, 0, 0, 1) + "0 STEP\n" + brick(0, -24, 0, 1) + brick(40, 0, 0, 4));
    const InstructionBook book = makeInstructionBook(model(), lib.index, nullptr, 7, "model");
    BookLayout layout = layOutBook(book, PageArea{2244, 3272, 300});
    const std::vector<BookPictureJob> jobs = planBookPictures(book, layout, 150, look.view);
    // The cover, two steps, the blue and the red brick in the parts boxes and again, larger, in
    // the bill of materials.
    EXPECT_EQ(jobs.size(), 7u);
    const std::vector<PlacedStep>& steps = layout.pages[1].steps;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].partPictureIds[0], steps[1].partPictureIds[0]) << "the blue brick";
    EXPECT_NE(steps[1].partPictureIds[0], steps[1].partPictureIds[1]);
    EXPECT_EQ(jobs[steps[1].partPictureIds[1]].colour, 4);
    EXPECT_EQ(jobs[steps[1].pictureId].kind, BookPictureKind::Step);
    EXPECT_EQ(jobs[steps[1].pictureId].step, 2);
    // The picture's pixels are those of its place at 150 dpi.
    EXPECT_EQ(jobs[steps[0].pictureId].width, steps[0].picture.width / 2);
}

}  // namespace
}  // namespace talvo::test
