// The outputs: the part list of a generated model of 50,000 parts (counting the whole model
// and step by step), the sections and the CSV of the packed FLL model, one picture of the X-wing at 640 x 480 beside a plain redraw of it at the
// same size, and an export session of the X-wing's steps without post processors (files per
// second).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "../tests/support/library_fixture.h"
#include "../tests/support/multipart_models.h"
#include "app/current_options.h"
#include "common/progress.h"
#include "edit/part_sections.h"
#include "geometry/element_list.h"
#include "geometry/meta_elements.h"
#include "geometry/part_element.h"
#include "output/export_session.h"
#include "output/part_count.h"
#include "output/part_list.h"
#include "output/picture_series.h"
#include "render/model_drawing.h"
#include "render/renderer.h"

namespace {

using namespace talvo;
namespace fs = std::filesystem;

constexpr int kGeneratedParts = 50000;

// 50,000 references to 200 library parts in 40 colours, a step every 100 parts, and a few
// references to files nobody knows.
struct GeneratedModel {
    GeneratedModel() : lib(fs::temp_directory_path()) {
        std::string list;
        for (int p = 0; p < 200; ++p) list += std::to_string(3000 + p) + ".dat Part number " + std::to_string(p) + "\n";
        lib.index.loadText(list);
        for (int i = 0; i < kGeneratedParts; ++i) {
            auto e = std::make_unique<PartElement>();
            e->text = i % 997 == 0 ? "unknown" + std::to_string(i % 7) + ".dat" : std::to_string(3000 + i * 7 % 200) + ".dat";
            e->colour = i * 13 % 40;
            model.append(std::move(e));
            if (i % 100 == 99) model.append(std::make_unique<StepElement>());
        }
    }
    test::LibraryContext lib;
    ElementList model;
};

GeneratedModel& generated() {
    static GeneratedModel g;
    return g;
}

void partListWhole(benchmark::State& state) {
    GeneratedModel& g = generated();
    for (auto _ : state) benchmark::DoNotOptimize(countParts(g.model, g.lib.index));
    state.SetItemsProcessed(state.iterations() * kGeneratedParts);
}
BENCHMARK(partListWhole)->Unit(benchmark::kMillisecond);

void partListPerStep(benchmark::State& state) {
    GeneratedModel& g = generated();
    for (auto _ : state) benchmark::DoNotOptimize(countPartsPerStep(g.model, g.lib.index));
    state.SetItemsProcessed(state.iterations() * kGeneratedParts);
}
BENCHMARK(partListPerStep)->Unit(benchmark::kMillisecond);

// The packed FLL model (291 sections, 281 of them its parts): which sections are models, and its
// CSV with the sub-models taken apart and the part sections judged on the way. Read in each
// benchmark, outside the timing, so that its context is current only there.
void packedSections(benchmark::State& state, bool csv) {
    test::LibraryContext lib(fs::path(TALVO_SHARED_DIR) / "ldraw");
    const test::MultipartModels fll =
        test::readMultipartFile(fs::path(TALVO_SHARED_DIR) / "models" / "fll_full.mpd", lib.index, lib.cache);
    if (!fll.main() || fll.main()->count() == 0) {
        state.SkipWithError("the shared models are absent");
        return;
    }
    const LibraryFiles* library = programLibrary();
    for (auto _ : state) {
        if (csv) benchmark::DoNotOptimize(partListCsv(*fll.main(), lib.index, 7));
        else benchmark::DoNotOptimize(shownModels(fll.models, library));
    }
    state.counters["sections"] = static_cast<double>(fll.models.size());
}
void packedShownModels(benchmark::State& state) { packedSections(state, false); }
void packedPartListCsv(benchmark::State& state) { packedSections(state, true); }
BENCHMARK(packedShownModels)->Unit(benchmark::kMicrosecond);
BENCHMARK(packedPartListCsv)->Unit(benchmark::kMicrosecond);

// The X-wing and the library it needs, read once.
struct Xwing {
    Xwing()
        : lib(fs::path(TALVO_SHARED_DIR) / "ldraw"),
          models(test::readMultipartFile(fs::path(TALVO_SHARED_DIR) / "models" / "7140-1-X-wingFighter.mpd", lib.index,
                                         lib.cache)) {
        lib.settings.apvt = 0;
    }
    test::LibraryContext lib;
    test::MultipartModels models;
};

Xwing& xwing() {
    static Xwing x;
    return x;
}

ElementList* xwingModel(benchmark::State& state) {
    ElementList* m = xwing().models.main();
    if (!m || m->count() == 0) state.SkipWithError("the shared models are absent");
    return m && m->count() ? m : nullptr;
}

void xwingPicture(benchmark::State& state) {
    ElementList* m = xwingModel(state);
    if (!m) return;
    Renderer r;
    r.setThreads(defaultDrawingThreads());
    drawOutputPicture(r, *m, -1, 640, 480, xwing().lib.settings);  // the parts prepared before the timing
    for (auto _ : state) drawOutputPicture(r, *m, -1, 640, 480, xwing().lib.settings);
}
BENCHMARK(xwingPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same picture as a pane of 640 x 480 draws it, for comparison.
void xwingPlainRedraw(benchmark::State& state) {
    ElementList* m = xwingModel(state);
    if (!m) return;
    Renderer r;
    r.setThreads(defaultDrawingThreads());
    const DrawSettings settings = drawSettingsFrom(xwing().lib.settings);
    const ActiveModelView doc{m, false, m->stepCount(), m->stepCount()};
    const PaneView view{640, 480, xwing().lib.settings.orientation(6), 1, 0, 0};
    drawOutputPicture(r, *m, -1, 640, 480, xwing().lib.settings);
    for (auto _ : state) {
        PaneDrawState pane;
        drawActiveModel(r, pane, doc, view, true, settings);
    }
}
BENCHMARK(xwingPlainRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void xwingExportSession(benchmark::State& state) {
    ElementList* m = xwingModel(state);
    if (!m) return;
    const fs::path out = fs::temp_directory_path() / "talvo-export-bench";
    fs::create_directories(out);
    ExportSettings s;
    s.exportPath = (out / "").string();
    s.enableLog = false;
    ExportJob job;
    for (const auto& model : xwing().models.models) job.models.push_back(model.get());
    job.selection.models.assign(job.models.size(), true);
    job.selection.steps.assign(static_cast<size_t>(selectedStepTotal(job.models, job.selection.models)), true);
    job.baseName = "xwing";
    Progress progress;
    int64_t files = 0;
    for (auto _ : state) files += runExportSession(s, job, progress).filesWritten;
    state.SetItemsProcessed(files);
    state.counters["files"] = static_cast<double>(job.selection.steps.size());
    fs::remove_all(out);
}
BENCHMARK(xwingExportSession)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
