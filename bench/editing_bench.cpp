// Editing commands on large selections: every element of a model of N part references is
// selected, then duplicated and erased again, moved, or grouped and ungrouped; undo and redo
// of a move; and the memory a hundred undo steps take on the shared X-wing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/settings.h"
#include "bench_context.h"
#include "color/color_table.h"
#include "common/context.h"
#include "common/text_file.h"
#include "edit/document.h"
#include "ldraw/part_cache.h"
#include "library/part_index.h"

namespace {

namespace fs = std::filesystem;

struct Run : talvo::bench::BenchContext {
    Run() : BenchContext("/nonexistent") {
        settings.editOnLoad = 1;
        ui.textAnswer = "Group";
    }
};

// N bricks in a row; the file is not in any library, so each reference has an empty definition.
std::string bricks(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "1 4 " + std::to_string(i * 40) + " 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n";
    return text;
}

// The process's resident memory in bytes, from /proc (0 where it cannot be read).
double residentBytes() {
    std::string statm, error;
    if (!talvo::readTextFile("/proc/self/statm", statm, error)) return 0;
    const size_t space = statm.find(' ');
    return space == std::string::npos ? 0 : std::stod(statm.substr(space + 1)) * 4096.0;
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

// One undo (or redo) of a move of every selected element; the other direction is not timed.
void BM_UndoRedoMove(benchmark::State& state, bool redo) {
    Run run;
    talvo::CVornCADDoc doc;
    doc.readDocument(bricks(static_cast<int>(state.range(0))), "bench.ldr");
    selectAll(doc);
    doc.execute(talvo::cmd::MoveXRight);
    for (auto _ : state) {
        if (redo) {
            state.PauseTiming();
            doc.undo();
            state.ResumeTiming();
            doc.redo();
        } else {
            doc.undo();
            state.PauseTiming();
            doc.redo();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(BM_UndoRedoMove, undo, false)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UndoRedoMove, redo, true)->Arg(4000)->Unit(benchmark::kMillisecond);

// A hundred undo steps on the X-wing, model after model: every element of the model selected,
// then moved, coloured, a part added, and the selection duplicated in turn. Reports the bytes
// the history holds by its own count, and how much the resident memory grew over the steps.
void BM_HundredStepsOnTheXWing(benchmark::State& state) {
    const fs::path shared = fs::path(TALVO_SHARED_DIR);
    const fs::path path = shared / "models" / "7140-1-X-wingFighter.mpd";
    std::string text, error;
    if (!talvo::readTextFile(path, text, error)) {
        state.SkipWithError("shared models absent");
        return;
    }
    Run run;
    run.useLibrary((shared / "ldraw").string());
    run.settings.autoPartUpgrade = 0;
    run.ui.partAnswer = talvo::PartChoice{0, true, "3001.dat"};
    run.ui.colorAnswer = 14;
    talvo::CVornCADDoc doc;
    const int commands[] = {talvo::cmd::MoveXRight, talvo::cmd::PartColor, talvo::cmd::AddPart, talvo::cmd::Duplicate};
    size_t elements = 0;
    double grown = 0;
    for (auto _ : state) {
        doc.readDocument(text, path.string());
        const double before = residentBytes();
        const int models = static_cast<int>(doc.models().countModels());
        for (int k = 0; k < 100; ++k) {
            doc.selectModel(1 + k % models);
            selectAll(doc);
            doc.execute(commands[k % 4]);
        }
        grown = residentBytes() - before;
        elements = 0;
        for (const auto& m : doc.models().models()) elements += m->count();
    }
    state.counters["steps"] = static_cast<double>(doc.history().size());
    state.counters["history_MB"] = static_cast<double>(doc.history().memoryBytes()) / (1 << 20);
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["resident_growth_MB"] = grown / (1 << 20);
}
BENCHMARK(BM_HundredStepsOnTheXWing)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
