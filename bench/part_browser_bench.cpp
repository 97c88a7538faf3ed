// Finding parts on the shared library (3,644 parts): building the part tree's content and its
// window, one keystroke of the filter field, and a 12 x 8 grid of 48-pixel thumbnails of the
// "Brick" group from a warm part cache, on one thread and on the machine's cores, alone and
// in the preview grid window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <filesystem>
#include <memory>

#include "app/current_options.h"
#include "app/settings.h"
#include "color/color_table.h"
#include "common/context.h"
#include "ldraw/part_cache.h"
#include "library/part_index.h"
#include "library/part_tree.h"
#include "library/scan.h"
#include "part_preview_view.h"
#include "part_tree_view.h"
#include "render/renderer.h"
#include "render/thumbnail_workers.h"

namespace {

namespace fs = std::filesystem;
using namespace talvo;

const fs::path kLibrary = fs::path(TALVO_SHARED_DIR) / "ldraw";

// The run-long objects on the shared library, its index made by a scan in memory (nothing is
// written), and the first 96 bricks in the part cache.
struct Library {
    ScriptedUi ui{true};
    AppSettings settings;
    ColorTable colors;
    PartIndex index;
    PartCache cache;
    std::unique_ptr<ScopedContext> scope;
    std::vector<PartHandle> bricks;
    std::vector<ElementList*> models;
    bool ok = false;

    Library() {
        if (!fs::exists(kLibrary / "parts")) return;
        settings.vornPath = kLibrary.string();
        cache.setLibraryFolder(kLibrary);
        scope = std::make_unique<ScopedContext>(Context{&ui, &settings, &colors, &index, &cache});
        ok = scanFolder(index, kLibrary, kCategoryParts).ok;
        PartTree tree(index);
        tree.build("");
        for (PartHandle h : tree.items(1)) {
            if (bricks.size() == 96) break;
            if (ElementList* m = cache.acquire(h)) {
                bricks.push_back(h);
                models.push_back(m);
            }
        }
    }
    ~Library() {
        if (scope) cache.clearAll();
    }
};

Library& library() {
    static Library lib;
    return lib;
}

bool ready(benchmark::State& state) {
    if (library().ok) return true;
    state.SkipWithError("the shared library is absent");
    return false;
}

void BM_PartTreeContent(benchmark::State& state) {
    if (!ready(state)) return;
    PartTree tree(library().index);
    for (auto _ : state) {
        tree.build("3001.dat,3003.dat,3020.dat");
        benchmark::DoNotOptimize(tree.itemCountOfGroup(1));
    }
    state.counters["parts"] = static_cast<double>(library().index.count(kCategoryParts));
}
BENCHMARK(BM_PartTreeContent)->Unit(benchmark::kMillisecond);

// The tree pane filled anew, every item made.
void BM_PartTreeWindow(benchmark::State& state) {
    if (!ready(state)) return;
    CVCTreeView view;
    for (auto _ : state) view.build();
}
BENCHMARK(BM_PartTreeWindow)->Unit(benchmark::kMillisecond);

// One keystroke in the filter field: "brick 2 x" becomes "brick 2 x 4" and back, every item of
// the tree shown or hidden as it matches.
void BM_FilterKeystroke(benchmark::State& state) {
    if (!ready(state)) return;
    CVCTreeView view;
    view.build();
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        view.filterField()->setText(longer ? "brick 2 x 4" : "brick 2 x");
    }
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond);

// The 96 thumbnails drawn on state.range(0) threads (0: the machine's cores, at most 8).
void BM_Grid12x8Bricks(benchmark::State& state) {
    if (!ready(state)) return;
    const int threads = state.range(0) > 0 ? static_cast<int>(state.range(0)) : defaultDrawingThreads();
    ThumbnailWorkers workers(threads);
    std::vector<std::unique_ptr<Renderer>> cells;
    for (size_t k = 0; k < library().models.size(); ++k) cells.push_back(std::make_unique<Renderer>());
    const PreviewLook look = thumbnailLook(library().settings);
    const Mat3 view = library().settings.orientation(6);
    for (auto _ : state) {
        for (size_t k = 0; k < cells.size(); ++k) workers.submit({cells[k].get(), library().models[k], view, 48, look, {}});
        workers.wait();
    }
    state.counters["threads"] = threads;
    state.counters["cells"] = static_cast<double>(cells.size());
}
BENCHMARK(BM_Grid12x8Bricks)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same in the preview grid window: from setting the parts to the last cell drawn.
void BM_Grid12x8BricksWindow(benchmark::State& state) {
    if (!ready(state)) return;
    PartPreviewGrid grid;
    grid.resize(12 * 48, 8 * 48);
    grid.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        grid.setParts(library().bricks, 0);
        while (!grid.idle()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["cells"] = grid.layout().cells();
}
BENCHMARK(BM_Grid12x8BricksWindow)->Unit(benchmark::kMillisecond);

}  // namespace
