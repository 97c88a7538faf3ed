// Editing commands on large selections: every element of a model of N part references is
// selected, then duplicated and erased again, moved, or grouped and ungrouped.
#include <benchmark/benchmark.h>

#include <string>

#include "app/settings.h"
#include "color/color_table.h"
#include "common/context.h"
#include "edit/document.h"
#include "ldraw/part_cache.h"
#include "library/part_index.h"

namespace {

struct Run {
    talvo::ScriptedUi ui{true};
    talvo::AppSettings settings;
    talvo::ColorTable colors;
    talvo::PartIndex index;
    talvo::PartCache cache;
    talvo::ScopedContext scope{talvo::Context{&ui, &settings, &colors, &index, &cache}};
    Run() {
        settings.vornPath = "/nonexistent";
        settings.editOnLoad = 1;
        ui.textAnswer = "Group";
    }
    ~Run() { cache.clearAll(); }
};

// N bricks in a row; the file is not in any library, so each reference has an empty definition.
std::string bricks(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "1 4 " + std::to_string(i * 40) + " 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n";
    return text;
}

void selectAll(talvo::CVornCADDoc& doc) {
    doc.clearSelection();
    const int n = static_cast<int>(doc.activeModel().count());
    for (int p = 0; p < n; ++p) doc.addToSelection(p);
}

void BM_DuplicateAndErase(benchmark::State& state) {
    Run run;
    talvo::CVornCADDoc doc;
    doc.readDocument(bricks(static_cast<int>(state.range(0))), "bench.ldr");
    for (auto _ : state) {
        selectAll(doc);
        doc.execute(talvo::cmd::Duplicate);  // the copies become the selection
        doc.execute(talvo::cmd::Erase);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DuplicateAndErase)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_MoveSelection(benchmark::State& state) {
    Run run;
    talvo::CVornCADDoc doc;
    doc.readDocument(bricks(static_cast<int>(state.range(0))), "bench.ldr");
    selectAll(doc);
    for (auto _ : state) doc.execute(talvo::cmd::MoveXRight);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MoveSelection)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_GroupAndUngroup(benchmark::State& state) {
    Run run;
    talvo::CVornCADDoc doc;
    doc.readDocument(bricks(static_cast<int>(state.range(0))), "bench.ldr");
    selectAll(doc);
    for (auto _ : state) {
        doc.execute(talvo::cmd::GroupCreate);
        doc.execute(talvo::cmd::Ungroup);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GroupAndUngroup)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
