// The preview grid's layout and its thumbnails drawn on worker threads.
#include <gtest/gtest.h>

#include <atomic>

#include "drawing_scene.h"
#include "ldraw/part_cache.h"
#include "render/preview_grid.h"
#include "render/thumbnail_workers.h"

namespace talvo {
namespace {

// Half the space left over goes before the first cell: 200 - 4 x 48 = 8 gives left 4, and 150 - 3
// x 48 = 6 gives top 3. The top margin is not rounded to a multiple of four. A height of 47 holds
// no row, so top is 47 / 2 = 23.
TEST(PreviewGridLayout, CellsAreCentredWithTheLeftMarginOnMultiplesOfFour) {
    struct Case {
        int width, height;
        bool small;
        int size, columns, rows, left, top;
    };
    const Case cases[] = {
        {200, 150, true, 48, 4, 3, 4, 3},
        {200, 150, false, 72, 2, 2, 28, 3},
        {211, 47, true, 48, 4, 0, 8, 23},  // (211 - 192) / 2 = 9, down to 8
        {0, 0, true, 48, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const PreviewGridLayout g = PreviewGridLayout::of(c.width, c.height, c.small);
        EXPECT_EQ(g.cellSize, c.size);
        EXPECT_EQ(g.columns, c.columns) << c.width << "x" << c.height;
        EXPECT_EQ(g.rows, c.rows);
        EXPECT_EQ(g.left, c.left);
        EXPECT_EQ(g.top, c.top);
    }
}

// cell() counts from 0 while hitTest() counts from 1 and keeps 0 for a miss, so a hit on cell(5)
// returns 6. Index 5 is the second column of the second row: 4 + 48 = 52, 3 + 48 = 51.
TEST(PreviewGridLayout, CellsAreNumberedRowByRow) {
    const PreviewGridLayout g = PreviewGridLayout::of(200, 150, true);
    EXPECT_EQ(g.cell(0), (CellRect{4, 3, 48}));
    EXPECT_EQ(g.cell(5), (CellRect{52, 51, 48}));
    EXPECT_EQ(g.hitTest(4, 3), 1);
    EXPECT_EQ(g.hitTest(52 + 47, 51 + 47), 6);
    EXPECT_EQ(g.hitTest(3, 3), 0);
    // The columns end at 4 + 4 x 48 = 196 and the rows at 3 + 3 x 48 = 147, both exclusive.
    EXPECT_EQ(g.hitTest(196, 10), 0);   // right of the last column
    EXPECT_EQ(g.hitTest(10, 147), 0);   // below the last row
}

TEST(PreviewGridLayout, TheLastPageIsKeptFull) {
    EXPECT_EQ(firstShownIndex(3, 5, 12), 0u);    // everything fits: from the first
    EXPECT_EQ(firstShownIndex(4, 100, 12), 4u);
    // 100 - 12 = 88 is the last start that still fills a page of 12.
    EXPECT_EQ(firstShownIndex(95, 100, 12), 88u);
    EXPECT_EQ(firstShownIndex(0, 0, 0), 0u);
}

TEST(ThumbnailWorkers, PicturesAreTheSameAsDrawnOneByOne) {
    std::string text = "0 Part\n";
    for (int k = 0; k < 6; ++k) text += test::frontQuad(k + 1, -30 + 10 * k, -20 + 3 * k, -20 + 10 * k, 20, k);
    test::DrawingScene scene({{"parts/steps.dat", text}, {"parts/one.dat", "0 One\n" + test::frontQuad(16, 0, 0, 5, 9)}});
    ElementList* parts[] = {partCache().acquire("steps.dat"), partCache().acquire("one.dat")};
    ASSERT_TRUE(parts[0] && parts[1]);
    const Mat3 view = fromAngles(23, 45, 0);
    PreviewLook look;
    look.colour = 4;

    constexpr int kCells = 24;
    std::vector<std::unique_ptr<Renderer>> cells;
    // Atomic because the callbacks may run on several workers at once.
    std::atomic<int> done{0};
    {
        ThumbnailWorkers workers(4);
        for (int k = 0; k < kCells; ++k) {
            // Each job draws into a Renderer of its own, and the unique_ptr keeps its address
            // fixed while the vector grows.
            cells.push_back(std::make_unique<Renderer>());
            workers.submit({cells.back().get(), parts[k % 2], view, 48, look, [&done](bool ok) { done += ok ? 1 : 0; }});
        }
        workers.wait();
        // After wait() the callbacks have to be finished too, not just the drawing.
        EXPECT_EQ(done, kCells);
    }
    for (int k = 0; k < kCells; ++k) {
        Renderer alone;
        ASSERT_TRUE(drawThumbnail(alone, *parts[k % 2], view, 48, look));
        // The whole pixel block is compared, so state leaking between parts drawn at the same time
        // would show.
        EXPECT_EQ(cells[static_cast<size_t>(k)]->image().block(), alone.image().block()) << "cell " << k;
    }
}

TEST(ThumbnailWorkers, CancelDropsWhatHasNotStarted) {
    test::DrawingScene scene({{"parts/one.dat", "0 One\n" + test::frontQuad(16, 0, 0, 5, 9)}});
    ElementList* part = partCache().acquire("one.dat");
    ASSERT_NE(part, nullptr);
    std::vector<std::unique_ptr<Renderer>> cells;
    std::atomic<int> done{0};
    // A single worker faces 200 jobs, so a queue is left for cancel() to drop. Declared last, the
    // workers are destroyed before the counter and the renderers their jobs refer to.
    ThumbnailWorkers workers(1);
    for (int k = 0; k < 200; ++k) {
        cells.push_back(std::make_unique<Renderer>());
        workers.submit({cells.back().get(), part, Mat3(), 200, PreviewLook{}, [&done](bool) { ++done; }});
    }
    workers.cancel();
    const int after = done;
    EXPECT_LT(after, 200);
    workers.wait();
    // The count may not move once cancel() has returned, so a job under way has to be over by
    // then, callback included.
    EXPECT_EQ(done, after);
}

}  // namespace
}  // namespace talvo
