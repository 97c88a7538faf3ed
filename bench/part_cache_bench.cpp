// Loads every part of the shared library into the part cache, with sub-files and primitives.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "color/color_table.h"
#include "common/context.h"
#include "geometry/element_list.h"
#include "ldraw/part_cache.h"
#include "library/part_index.h"

namespace {

namespace fs = std::filesystem;

// Scans the kernel's status text for the resident-set high-water mark: past the six characters of
// the label, stol skips the blanks and stops at the unit, so "VmHWM:   20480 kB" gives 20480.
// Without such a line the result is 0.
long peakRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

void BM_LoadWholeLibrary(benchmark::State& state) {
    const fs::path base = fs::path(TALVO_SHARED_DIR) / "ldraw";
    if (!fs::is_directory(base / "parts")) {
        state.SkipWithError("shared library absent");
        return;
    }
    // Gathered before the loop so that walking the folder is not timed.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(base / "parts"))
        if (e.is_regular_file()) names.push_back(e.path().filename().string());
    size_t elements = 0;
    for (auto _ : state) {
        // Made anew in each iteration, so every load starts from an empty cache; the scope,
        // declared last, ends before the objects it points to.
        talvo::ScriptedUi ui(true);
        talvo::AppSettings settings;
        settings.vornPath = base.string();
        talvo::ColorTable colors;
        talvo::PartIndex index;
        talvo::PartCache cache;
        cache.setLibraryFolder(base);
        talvo::ScopedContext scope(talvo::Context{&ui, &settings, &colors, &index, &cache});
        for (const std::string& n : names) {
            talvo::ElementList* def = cache.acquire(n);
            if (def) elements += def->count();
        }
        // Read before clearAll empties the cache; the last iteration's value stays.
        state.counters["definitions"] = static_cast<double>(cache.size());
        state.PauseTiming();
        cache.clearAll();
        state.ResumeTiming();
    }
    state.counters["parts"] = static_cast<double>(names.size());
    // The peak covers the whole process so far, not one iteration; kB become MB here.
    state.counters["peak_rss_MB"] = static_cast<double>(peakRssKb()) / 1024.0;
}
BENCHMARK(BM_LoadWholeLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
