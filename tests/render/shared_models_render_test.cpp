// Every model of ../shared/models drawn in every view: the picture is centred and fills 95 % of
// its tighter dimension, and drawing it split over threads gives the same picture. With TALVO_RENDER_OUT set to a folder, the pictures are written there
// as PNG files to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "library_fixture.h"
#include "multipart_models.h"
#include "render/model_drawing.h"
#include "render/png_writer.h"
#include "render/renderer.h"
#include "render/view_camera.h"
#include "test_support.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;

// Runs two checks on a model file given as the test parameter. The first draws the model into a
// 512 x 384 pane for view after view, once with the default renderer and once split over threads,
// compares the two images, then measures the box of non-background pixels. The second compares two
// ways of computing the view box. The file names are gathered when the suite is instantiated, and
// the view number indexes this table, so its order must follow the view types.
constexpr const char* kViewNames[] = {"top", "below", "left", "right", "front", "back", "3d"};

// The box of the pixels that differ from the background colour.
struct PixelBox {
    // Starts inside out, so the first differing pixel sets all four edges through min and max;
    // with no such pixel right stays below left and empty() holds.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < left; }
};

PixelBox drawnPixels(const DibImage& image, DibImage::Bgr background) {
    PixelBox b;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!(image.pixel(x, y) == background)) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

class SharedModelsRender : public ::testing::TestWithParam<std::string> {};

TEST_P(SharedModelsRender, EveryViewIsCentredAndFitted) {
    TALVO_REQUIRE_SHARED();
    test::LibraryContext lib(test::sharedLibrary());
    const fs::path file = test::sharedModels() / GetParam();
    // Declared after lib so that it is destroyed first: its destructor releases part references
    // while the part cache still exists.
    test::MultipartModels models = test::readMultipartFile(file, lib.index, lib.cache);
    ASSERT_NE(models.main(), nullptr);
    ElementList& model = *models.main();
    const char* out = std::getenv("TALVO_RENDER_OUT");
    constexpr int kW = 512, kH = 384;
    DibImage sheet;  // the seven views side by side, for looking at them
    if (out) {
        ASSERT_TRUE(sheet.create(4 * kW, 2 * kH, 24));
    }
    for (int view = 0; view < kViewTypeCount; ++view) {
        SCOPED_TRACE(kViewNames[view]);
        Renderer r;
        PaneDrawState state;
        ActiveModelView doc{&model, false, model.stepCount(), model.stepCount()};
        PaneView pane{kW, kH, viewTypeMatrix(view), 1, 0, 0};
        DrawSettings settings;
        settings.previewColour = 7;
        drawActiveModel(r, state, doc, pane, true, settings);
        ASSERT_TRUE(r.frameValid());
        // Split over threads, the picture is the same to the last bit.
        Renderer split;
        // Cycles through 3, 4 and 5 threads, so views 0, 1, 2 and 3 use 3, 4, 5 and 3.
        split.setThreads(3 + view % 3);
        PaneDrawState splitState;
        drawActiveModel(split, splitState, doc, pane, true, settings);
        EXPECT_EQ(split.image().block(), r.image().block());
        // Four views to a row: view 5 lands at x = 5 % 4 * 512 = 512 and y = 5 / 4 * 384 = 384.
        if (out) r.image().draw(sheet, view % 4 * kW, view / 4 * kH, kW, kH, 0, 0);

        // White background (colour 15): the drawing fills 95 % of the tighter dimension, centred.
        const PixelBox b = drawnPixels(r.image(), DibImage::Bgr{255, 255, 255});
        ASSERT_FALSE(b.empty());
        const int w = b.right - b.left + 1, h = b.bottom - b.top + 1;
        // 0.95 * 512 is 486.4, so widths 484 to 489 pass; for the height, 364.8 lets 362 to 367
        // pass. One match is enough, as the other side depends on the model's proportions.
        const bool widthBound = std::abs(w - 0.95 * kW) <= 3;
        const bool heightBound = std::abs(h - 0.95 * kH) <= 3;
        EXPECT_TRUE(widthBound || heightBound) << w << " x " << h;
        EXPECT_LE(w, 0.95 * kW + 3);
        EXPECT_LE(h, 0.95 * kH + 3);
        // The sum of the edges is twice the centre, which avoids halves: left 13 and right 498
        // give 511, exactly centred. A difference of 4 means 2 pixels off.
        EXPECT_LE(std::abs((b.left + b.right) - (kW - 1)), 4) << "left " << b.left << " right " << b.right;
        EXPECT_LE(std::abs((b.top + b.bottom) - (kH - 1)), 4) << "top " << b.top << " bottom " << b.bottom;
    }
    if (out) {
        ASSERT_TRUE(writePng(sheet, fs::path(out) / (file.stem().string() + ".png")));
    }
}

TEST_P(SharedModelsRender, FastViewBoxEqualsTheFullWalkToTheLastBit) {
    TALVO_REQUIRE_SHARED();
    test::LibraryContext lib(test::sharedLibrary());
    test::MultipartModels models = test::readMultipartFile(test::sharedModels() / GetParam(), lib.index, lib.cache);
    ASSERT_NE(models.main(), nullptr);
    for (int view = 0; view < kViewTypeCount; ++view) {
        SCOPED_TRACE(kViewNames[view]);
        // Adds a rotation by three angles to the standard view, so the boxes are also compared at
        // orientations outside the view types.
        for (const Mat3& m : {viewTypeMatrix(view), fromAngles(17 * view, 31, 7)}) {
            const ViewBox fast = modelViewBox(*models.main(), m), full = viewSpaceBox(*models.main(), m);
            EXPECT_EQ(fast.lo, full.lo);
            EXPECT_EQ(fast.hi, full.hi);
        }
    }
}

std::vector<std::string> sharedModelNames() {
    std::vector<std::string> names;
    std::error_code ec;
    // A placeholder keeps the suite from being instantiated with no values, which GoogleTest
    // reports as a failure.
    if (test::sharedModels().empty()) return {"absent"};
    for (const auto& e : fs::directory_iterator(test::sharedModels(), ec)) names.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting keeps the test order stable between runs.
    std::sort(names.begin(), names.end());
    if (names.empty()) names.push_back("absent");
    return names;
}

INSTANTIATE_TEST_SUITE_P(Models, SharedModelsRender, ::testing::ValuesIn(sharedModelNames()),
                         [](const auto& p) {
                             std::string n = p.param;
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "car-1.ldr" becomes "car_1_ldr". Names must stay distinct after
                             // this replacement.
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

}  // namespace
}  // namespace talvo
