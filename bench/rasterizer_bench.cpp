// Filling a 1024 x 768 frame with triangles, quadrilaterals, lines and optional lines of the
// sizes a fitted model shows. Each iteration is one frame: the reported time is the time per
// frame, items per second the primitives per second.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "color/color_table.h"
#include "render/frame_recorder.h"
#include "render/renderer.h"

namespace {

using talvo::Renderer;
using talvo::Vec3;

constexpr int kWidth = 1024, kHeight = 768;

struct Shape {
    Vec3 p[4];
    int32_t colour;
};

// Shapes over the frame, each a polygon of about `size` pixels across, at depths in the range
// a view-mode projection gives (the projection maps view space 1:1 here). With a group size,
// shapes come in groups lying close together, as the faces of one part do; without, they are
// scattered at random over the whole frame (the worst case for the caches).
std::vector<Shape> scatter(int count, double size, unsigned seed, int group = 1) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> px(-size, kWidth), py(-size, kHeight), depth(-1000, 1000),
        jitter(0.3, 1.0), slope(-0.5, 0.5), near(-40, 40);
    const int32_t colours[] = {0, 1, 4, 7, 14, 15, 36, 320};  // solid, see-through and dithered
    std::vector<Shape> out(static_cast<size_t>(count));
    double gx = 0, gy = 0, gz = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (i % static_cast<size_t>(group) == 0) {
            gx = px(rng);
            gy = py(rng);
            gz = depth(rng);
        }
        const bool grouped = group > 1;
        const double x = grouped ? gx + near(rng) : px(rng), y = grouped ? gy + near(rng) : py(rng);
        const double z = grouped ? gz + near(rng) : depth(rng), a = slope(rng), b = slope(rng);
        const double w = size * jitter(rng), h = size * jitter(rng);
        const double xs[4] = {x, x + w, x + w * jitter(rng), x};
        const double ys[4] = {y, y, y + h, y + h * jitter(rng)};
        for (int k = 0; k < 4; ++k) out[i].p[k] = Vec3(xs[k], ys[k], z + a * (xs[k] - x) + b * (ys[k] - y));
        out[i].colour = colours[i % (i % 5 == 0 ? 8 : 6)];
    }
    return out;
}

enum Kind { kTriangle, kQuad, kLine, kOptionalLine };

void drawShapes(Renderer& r, Kind kind, const std::vector<Shape>& shapes) {
    int32_t id = 0;
    for (const Shape& s : shapes) {
        switch (kind) {
            case kTriangle: r.drawTriangle(s.colour, s.p[0], s.p[1], s.p[2], ++id, false, false); break;
            case kQuad: r.drawQuad(s.colour, s.p[0], s.p[1], s.p[2], s.p[3], ++id, false, false); break;
            case kLine: r.drawLine(s.colour, s.p[0], s.p[2], ++id); break;
            case kOptionalLine: r.drawOptionalLine(s.colour, s.p[0], s.p[2], s.p[1], s.p[1], ++id); break;
        }
    }
}

// Arguments: primitive kind, size in pixels, primitives per frame.
void BM_Primitives(benchmark::State& state) {
    const Kind kind = static_cast<Kind>(state.range(0));
    const auto shapes = scatter(static_cast<int>(state.range(2)), static_cast<double>(state.range(1)), 7);
    Renderer r;
    r.enableIds(true);
    for (auto _ : state) {
        if (!r.beginFrame(kWidth, kHeight, true)) state.SkipWithError("no frame");
        drawShapes(r, kind, shapes);
        benchmark::DoNotOptimize(r.image().pixels());
    }
    state.SetItemsProcessed(state.iterations() * state.range(2));
}
BENCHMARK(BM_Primitives)
    ->ArgNames({"kind", "size", "count"})
    ->Args({kTriangle, 4, 100000})
    ->Args({kTriangle, 16, 50000})
    ->Args({kTriangle, 64, 5000})
    ->Args({kQuad, 16, 25000})
    ->Args({kQuad, 64, 2500})
    ->Args({kLine, 16, 50000})
    ->Args({kLine, 100, 10000})
    ->Args({kOptionalLine, 16, 50000})
    ->Unit(benchmark::kMillisecond);

// A frame as a model of about a thousand parts gives it: mostly small faces, many edge lines,
// some larger faces, each part's primitives close together; shading on, identifiers on.
void BM_ModelLikeFrame(benchmark::State& state) {
    const auto small = scatter(40000, 6, 1, 40), medium = scatter(8000, 20, 2, 8), large = scatter(600, 80, 3);
    const auto edges = scatter(50000, 12, 4, 50), optional = scatter(20000, 12, 5, 20);
    Renderer r;
    r.enableIds(true);
    for (auto _ : state) {
        if (!r.beginFrame(kWidth, kHeight, true)) state.SkipWithError("no frame");
        drawShapes(r, kTriangle, small);
        drawShapes(r, kQuad, medium);
        drawShapes(r, kQuad, large);
        drawShapes(r, kLine, edges);
        drawShapes(r, kOptionalLine, optional);
        benchmark::DoNotOptimize(r.image().pixels());
    }
    state.SetItemsProcessed(state.iterations() * (40000 + 8000 + 600 + 50000 + 20000));
}
BENCHMARK(BM_ModelLikeFrame)->Unit(benchmark::kMillisecond);

// Starting a frame alone: grey (one byte fill) and dithered backgrounds.
void BM_BeginFrame(benchmark::State& state) {
    Renderer r;
    r.enableIds(true);
    r.setBackgroundColour(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        if (!r.beginFrame(kWidth, kHeight, true)) state.SkipWithError("no frame");
        benchmark::DoNotOptimize(r.image().pixels());
    }
}
BENCHMARK(BM_BeginFrame)->ArgName("background")->Arg(15)->Arg(4)->Unit(benchmark::kMillisecond);

// Recording a frame for a split drawing: lines (a file of edges), faces, and parts drawn as the
// 12 edges of their boxes (a model over the primitive budget). bytes_per_primitive is what the
// recording holds for each (its entry and its points; a box counts as one).
void BM_RecordFrame(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    constexpr int kCount = 1000000;
    Renderer r;
    r.beginFrame(kWidth, kHeight);
    talvo::FrameRecorder rec;
    const Vec3 corners[8] = {{10, 10, 0}, {30, 10, 0}, {30, 30, 0}, {10, 30, 0},
                             {12, 12, 5}, {32, 12, 5}, {32, 32, 5}, {12, 32, 5}};
    for (auto _ : state) {
        rec.begin(kHeight / 8, kHeight);
        for (int i = 0; i < kCount; ++i) {
            const double y = i % kHeight;
            if (kind == 0) rec.line(r, 24, Vec3(0, y, 0), Vec3(40, y + 3, 0), i);
            else if (kind == 1) rec.triangle(r, 4, Vec3(0, y, 0), Vec3(9, y, 0), Vec3(0, y + 9, 0), i, false, false);
            else rec.boxEdges(r, 4, corners, i);
        }
        benchmark::DoNotOptimize(rec.size());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCount);
    state.counters["bytes_per_primitive"] = static_cast<double>(rec.bytesHeld()) / kCount;
}
BENCHMARK(BM_RecordFrame)->ArgName("line0_face1_box2")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
