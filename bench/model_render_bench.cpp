// A full redraw of a whole model at 1024 x 768 in the 3D view, view mode, as a pane draws it:
// new frame, fitted projection (with the bounding box of the model under the view), every
// element walked down to the primitives. Each iteration is one frame: the reported time is the
// time per frame, items per second the triangles per second (a quadrilateral counts as two).
// The argument of the full redraws is the number of threads the filling is split over (the
// picture is the same); cpu_ms_per_frame is the CPU time of all threads. The zoomed cases draw
// the model in edit mode at four times the fitted zoom, where most parts lie outside the frame,
// once skipping them by their boxes and once walking them. The by-work cases let the renderer
// choose the threads by the drawing's work (as the panes do) at several frame sizes.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "../tests/support/library_fixture.h"
#include "../tests/support/multipart_models.h"
#include "app/current_options.h"
#include "geometry/element_list.h"
#include "render/model_drawing.h"
#include "render/renderer.h"
#include "render/view_camera.h"

namespace {

using namespace talvo;

constexpr int kWidth = 1024, kHeight = 768;

// The triangles a drawing of the model hands to the renderer (view mode: studs as they are).
int64_t countTriangles(const ElementList& m, int depth = 0) {
    int64_t n = 0;
    for (const ElementPtr& e : m.elements()) {
        if (!e || e->hidden || (depth > 0 && e->ghost)) continue;
        if (e->type == TYPE_TRIANGLE) n += 1;
        else if (e->type == TYPE_QUAD) n += 2;
        else if (e->type == TYPE_PART && e->definition && depth < 64) n += countTriangles(*e->definition, depth + 1);
    }
    return n;
}

// The model and the library it needs, read once for all runs.
struct LoadedModel {
    explicit LoadedModel(const char* file)
        : lib(std::filesystem::path(TALVO_SHARED_DIR) / "ldraw"),
          models(test::readMultipartFile(std::filesystem::path(TALVO_SHARED_DIR) / "models" / file, lib.index,
                                         lib.cache)) {}
    test::LibraryContext lib;
    test::MultipartModels models;  // goes before the part cache
};

LoadedModel& model(const char* file) {
    static std::map<std::string, std::unique_ptr<LoadedModel>> loaded;
    auto& m = loaded[file];
    if (!m) m = std::make_unique<LoadedModel>(file);
    return *m;
}

// Milliseconds per frame as a counter of its own (the time column says the same).
void reportFrames(benchmark::State& state, double seconds) {
    state.counters["ms_per_frame"] = 1e3 * seconds / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

// The CPU time of the process, all its threads.
double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// With byWork the first argument is the most threads, chosen by the work (as the panes do), and
// the second the frame's width (the height three quarters of it); else the threads asked for.
void fullRedraw(benchmark::State& state, const char* file, bool wideLanes = true, bool byWork = false) {
    LoadedModel& lm = model(file);
    ElementList* m = lm.models.main();
    if (!m || m->count() == 0) {
        state.SkipWithError("the shared models are absent");
        return;
    }
    DrawSettings settings = drawSettingsFrom(lm.lib.settings);
    settings.apvt = 0;
    Renderer r;
    if (byWork) r.setThreadsByWork(static_cast<int>(state.range(0)));
    else r.setThreads(static_cast<int>(state.range(0)));
    r.setWideLanes(wideLanes);
    PaneDrawState pane;
    const ActiveModelView doc{m, false, m->stepCount(), m->stepCount()};
    const int width = byWork ? static_cast<int>(state.range(1)) : kWidth;
    const PaneView view{width, byWork ? width * 3 / 4 : kHeight, viewTypeMatrix(VIEW_3D), 1, 0, 0};
    double seconds = 0, cpu = 0;
    for (auto _ : state) {
        const double cpuStart = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        drawActiveModel(r, pane, doc, view, true, settings);
        benchmark::DoNotOptimize(r.image().pixels());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += processCpuSeconds() - cpuStart;
    }
    state.counters["cpu_ms_per_frame"] = 1e3 * cpu / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    const int64_t triangles = countTriangles(*m);
    state.SetItemsProcessed(state.iterations() * triangles);
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["bands"] = r.lastBands();
    reportFrames(state, seconds);
}

void zoomedEdit(benchmark::State& state, const char* file, bool skipOffscreen) {
    LoadedModel& lm = model(file);
    ElementList* m = lm.models.main();
    if (!m || m->count() == 0) {
        state.SkipWithError("the shared models are absent");
        return;
    }
    ViewCamera camera(VIEW_3D);
    camera.fitModel(*m, kWidth, kHeight);
    camera.zoom *= 4;
    camera.panFromCentre();
    Renderer r;
    ModelDrawOptions o;
    o.editDrawing = true;
    o.studMode = 3;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        r.beginFrame(kWidth, kHeight, true);
        r.setProjection(camera.projection(kWidth, kHeight));
        DrawContext top = topContext(*m, camera.matrix, 7);
        top.skipOffscreenParts = skipOffscreen;
        drawModel(r, *m, top, o);
        benchmark::DoNotOptimize(r.image().pixels());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    reportFrames(state, seconds);
}

// The argument is the number of threads the filling is split over (1: drawn at once).
BENCHMARK_CAPTURE(fullRedraw, xwing, "7140-1-X-wingFighter.mpd")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(15)->UseRealTime()->Unit(benchmark::kMillisecond);
// Threads chosen by the work, at most 15 (the cores of the development machine), from a
// thumbnail-sized frame to a printed picture.
BENCHMARK_CAPTURE(fullRedraw, xwing_by_work, "7140-1-X-wingFighter.mpd", true, true)
    ->Args({15, 64})->Args({15, 320})->Args({15, 1024})->Args({15, 2048})->UseRealTime()->Unit(benchmark::kMillisecond);
// The same picture with rows filled pixel by pixel and points projected two at a time.
BENCHMARK_CAPTURE(fullRedraw, xwing_without_wide_lanes, "7140-1-X-wingFighter.mpd", false)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fullRedraw, pyramid20, "pyramid20.ldr")->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fullRedraw, pyramid20_without_wide_lanes, "pyramid20.ldr", false)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(zoomedEdit, xwing_skip_offscreen, "7140-1-X-wingFighter.mpd", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(zoomedEdit, xwing_walk_all, "7140-1-X-wingFighter.mpd", false)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
