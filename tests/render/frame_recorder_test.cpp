#include "render/frame_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <vector>

#include "render/renderer.h"

namespace talvo {
namespace {

constexpr int kHeight = 256;

// Rows [top, bottom) of the frame holding `count` small faces, evenly spread.
struct FaceRows {
    int top, bottom, count;
};

// The rows of each band for faces laid out so: the faces are alike, so a band's work is the
// number of faces that start in it.
struct Sharing {
    std::vector<int> edges;
    std::vector<int> facesPerBand;
};

Sharing shareOut(const std::vector<FaceRows>& layout, int bands, int minRows) {
    Renderer r;
    EXPECT_TRUE(r.beginFrame(64, kHeight));
    FrameRecorder rec;
    rec.begin(kHeight / bands, kHeight);
    std::vector<int> starts;
    for (const FaceRows& rows : layout) {
        for (int k = 0; k < rows.count; ++k) {
            const double y = rows.top + static_cast<double>(rows.bottom - rows.top - 1) * k / rows.count;
            rec.triangle(r, 4, Vec3(0, y, 0), Vec3(6, y, 0), Vec3(0, y + 1, 0), 0, false, false);
            starts.push_back(static_cast<int>(y));
        }
    }
    Sharing s{rec.bandEdges(bands, minRows), std::vector<int>(static_cast<size_t>(bands), 0)};
    for (const int y : starts)
        for (int b = 0; b < bands; ++b)
            if (y >= s.edges[static_cast<size_t>(b)] && y < s.edges[static_cast<size_t>(b) + 1])
                ++s.facesPerBand[static_cast<size_t>(b)];
    return s;
}

// Bands cover the frame in order, each at least minRows high, and share the faces about
// evenly however they lie: the busy rows get narrow bands, the empty ones a wide band.
TEST(FrameRecorderBands, BandsShareTheWorkOutEvenlyWhereverItLies) {
    struct Case {
        const char* name;
        std::vector<FaceRows> layout;
        int bands;
    };
    const std::vector<Case> cases = {
        {"over the whole frame", {{0, kHeight, 400}}, 4},
        {"in the lowest rows", {{200, 250, 400}}, 4},
        {"in two heaps", {{10, 40, 300}, {180, 230, 300}}, 6},
        {"in one heap of the rows a band needs", {{100, 116, 400}}, 3},
    };
    for (const Case& c : cases) {
        const Sharing s = shareOut(c.layout, c.bands, 8);
        ASSERT_EQ(s.edges.size(), static_cast<size_t>(c.bands) + 1) << c.name;
        EXPECT_EQ(s.edges.front(), 0) << c.name;
        EXPECT_EQ(s.edges.back(), kHeight) << c.name;
        int total = 0;
        for (int b = 0; b < c.bands; ++b) {
            EXPECT_GE(s.edges[static_cast<size_t>(b) + 1] - s.edges[static_cast<size_t>(b)], 8) << c.name << " band " << b;
            total += s.facesPerBand[static_cast<size_t>(b)];
        }
        if (c.layout.front().bottom - c.layout.front().top <= 16) continue;  // too narrow to split evenly
        for (int b = 0; b < c.bands; ++b)
            EXPECT_NEAR(s.facesPerBand[static_cast<size_t>(b)], total / c.bands, total / c.bands / 4)
                << c.name << " band " << b;
    }
}

// With nothing recorded, or a frame with only the rows the bands need, the edges still cover
// the frame in bands of at least the rows asked for.
TEST(FrameRecorderBands, EmptyOrTightFramesStillGetWholeBands) {
    for (const int bands : {1, 2, 5}) {
        const Sharing empty = shareOut({}, bands, 16);
        ASSERT_EQ(empty.edges.size(), static_cast<size_t>(bands) + 1);
        for (int b = 0; b < bands; ++b)
            EXPECT_GE(empty.edges[static_cast<size_t>(b) + 1] - empty.edges[static_cast<size_t>(b)], 16);
        EXPECT_EQ(empty.edges.back(), kHeight);
    }
    const Sharing tight = shareOut({{0, 20, 50}}, 16, 16);  // 16 bands of 16 rows fill 256
    for (int b = 0; b <= 16; ++b) EXPECT_EQ(tight.edges[static_cast<size_t>(b)], 16 * b);
}

// Bands cut by what the last frames took: where the rows of the top quarter cost twice what
// the estimate says (parts there are seldom passed over, say), the bands learn it within a few
// frames and come to take about equal time; the edges are bands of the rows asked for
// whatever was learnt.
TEST(FrameRecorderBands, BandsLearnWhatTheirRowsTookFromFrameToFrame) {
    Renderer r;
    ASSERT_TRUE(r.beginFrame(64, kHeight));
    FrameRecorder rec;
    rec.begin(kHeight / 4, kHeight);
    for (int y = 0; y < kHeight; ++y) rec.triangle(r, 4, Vec3(0, y, 0), Vec3(6, y, 0), Vec3(0, y + 1, 0), 0, false, false);
    auto rowCost = [](int y) { return y < kHeight / 4 ? 2.0 : 1.0; };
    BandBalance balance;
    auto spread = [&](const std::vector<int>& edges, std::vector<double>& seconds) {
        seconds.assign(edges.size() - 1, 0.0);
        for (size_t b = 0; b + 1 < edges.size(); ++b)
            for (int y = edges[b]; y < edges[b + 1]; ++y) seconds[b] += 1e-6 * rowCost(y);
        const auto [lo, hi] = std::minmax_element(seconds.begin(), seconds.end());
        return *hi / *lo;
    };
    std::vector<double> work, seconds;
    std::vector<int> edges = rec.bandEdges(4, 8, &balance.factors(kHeight), &work);
    const double first = spread(edges, seconds);
    EXPECT_GT(first, 1.5) << "the estimate alone sees rows alike";
    for (int frame = 0; frame < 8; ++frame) {
        balance.learn(edges, work, seconds);
        edges = rec.bandEdges(4, 8, &balance.factors(kHeight), &work);
        spread(edges, seconds);
    }
    EXPECT_LT(spread(edges, seconds), 1.1);
    EXPECT_LT(edges[1], kHeight / 4 - 8) << "the costly rows share the first band out";

    // Whatever was learnt, the bands cover the frame with the rows asked for; a frame of
    // another size starts from the estimate alone; a report that does not fit is ignored.
    for (int frame = 0; frame < 40; ++frame) balance.learn({0, 8, kHeight}, {1, 1}, {1, 1e-9});
    edges = rec.bandEdges(16, 16, &balance.factors(kHeight));
    for (int b = 0; b <= 16; ++b) EXPECT_EQ(edges[static_cast<size_t>(b)], 16 * b);
    for (const float f : balance.factors(kHeight / 2)) EXPECT_EQ(f, 1.0f);
    balance.learn({0, 8}, {1, 1}, {1, 2});
    balance.learn({0, 8, 40}, {1, 1}, {1, 2});
    for (const float f : balance.factors(kHeight / 2)) EXPECT_EQ(f, 1.0f);
    // Edges beyond the frame reach only its rows.
    balance.learn({0, 900, kHeight / 2}, {1, 1}, {1, 2});
    for (const float f : balance.factors(kHeight / 2)) EXPECT_FLOAT_EQ(f, 1.0f);
}

// A split drawing whose recording runs out of memory draws the frame at once instead: the
// picture is the one drawn on one thread. Box edges are recorded as one entry and draw the
// same twelve lines.
TEST(FrameRecorderMemory, ARecordingWithoutMemoryDrawsTheFrameAtOnce) {
    const Vec3 corners[8] = {{2, 2, 0},   {40, 3, 0},  {41, 60, 0}, {3, 61, 0},
                             {10, 8, 5},  {48, 9, 5},  {49, 66, 5}, {11, 67, 5}};
    auto scene = [&](Renderer& r) {
        r.drawTriangle(4, Vec3(0, 0, 1), Vec3(60, 10, 1), Vec3(10, 90, 1), 1, false, false);
        r.drawBoxEdges(1, corners, 2);
    };
    Renderer one;
    ASSERT_TRUE(one.beginFrame(64, kHeight));
    scene(one);
    struct Case {
        const char* name;
        bool failRecording;
    };
    for (const Case c : {Case{"recorded", false}, Case{"recording out of memory", true}}) {
        Renderer split;
        split.setThreads(4);
        ASSERT_TRUE(split.beginFrame(64, kHeight));
        bool recorded = false;
        split.drawSplit([&](Renderer& r) {
            if (r.recorder() && c.failRecording) throw std::bad_alloc();
            recorded = recorded || r.recorder() != nullptr;
            scene(r);
        });
        EXPECT_EQ(recorded, !c.failRecording) << c.name;
        for (int y = 0; y < kHeight; ++y)
            ASSERT_TRUE(std::equal(one.image().row(y), one.image().row(y) + 3 * 64, split.image().row(y))) << c.name << " row " << y;
    }
    EXPECT_EQ(FrameRecorder::entryBytes(), 32u);
}

}  // namespace
}  // namespace talvo
