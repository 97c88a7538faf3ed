// Reading and writing the shared multi-part models through the document, and the scan of the
// shared library's parts folder.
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
#include "library/scan.h"

namespace {

namespace fs = std::filesystem;

const fs::path kShared = fs::path(TALVO_SHARED_DIR);

struct Run : talvo::bench::BenchContext {
    Run() : BenchContext((kShared / "ldraw").string()) { settings.autoPartUpgrade = 0; }
};

// Reads the file with a part cache that is already warm, so the time is the document's own.
void BM_ReadDocument(benchmark::State& state, const char* file) {
    const fs::path path = kShared / "models" / file;
    std::string text, error;
    if (!talvo::readTextFile(path, text, error)) {
        state.SkipWithError("shared models absent");
        return;
    }
    Run run;
    talvo::CVornCADDoc doc;
    doc.readDocument(text, path.string());
    for (auto _ : state) benchmark::DoNotOptimize(doc.readDocument(text, path.string()));
    state.counters["models"] = static_cast<double>(doc.models().countModels());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_ReadDocument, fll_full, "fll_full.mpd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadDocument, tie_packed, "6965-1-TIEInterceptor-packed.mpd")->Unit(benchmark::kMillisecond);

// Reading with an empty part cache: the library parts are loaded as well.
void BM_ReadDocumentCold(benchmark::State& state) {
    const fs::path path = kShared / "models" / "7140-1-X-wingFighter.mpd";
    std::string text, error;
    if (!talvo::readTextFile(path, text, error)) {
        state.SkipWithError("shared models absent");
        return;
    }
    for (auto _ : state) {
        Run run;
        talvo::CVornCADDoc doc;
        benchmark::DoNotOptimize(doc.readDocument(text, path.string()));
        state.counters["definitions"] = static_cast<double>(run.cache.size());
    }
}
BENCHMARK(BM_ReadDocumentCold)->Unit(benchmark::kMillisecond);

void BM_WriteDocument(benchmark::State& state) {
    const fs::path path = kShared / "models" / "fll_full.mpd";
    std::string text, error;
    if (!talvo::readTextFile(path, text, error)) {
        state.SkipWithError("shared models absent");
        return;
    }
    Run run;
    talvo::CVornCADDoc doc;
    doc.readDocument(text, path.string());
    for (auto _ : state) {
        std::string out;
        benchmark::DoNotOptimize(doc.models().writeFile(out));
    }
}
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond);

// Every file of the parts folder is new to an empty index: listed, its first line read, sorted.
void BM_ScanParts(benchmark::State& state) {
    if (!fs::is_directory(kShared / "ldraw" / "parts")) {
        state.SkipWithError("shared library absent");
        return;
    }
    size_t found = 0;
    for (auto _ : state) {
        Run run;
        found = talvo::scanFolder(run.index, run.settings.vornPath, talvo::kCategoryParts).added.size();
    }
    state.counters["parts"] = static_cast<double>(found);
}
BENCHMARK(BM_ScanParts)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
