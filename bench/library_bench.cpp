// The part library lookups: listing the library folders once, resolving reference names,
// finding names in the part index, and sorting the index by description.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "library/library_files.h"
#include "library/part_index.h"

namespace {

namespace fs = std::filesystem;
using namespace talvo;

fs::path sharedLibrary() {
    const fs::path p = fs::path(TALVO_SHARED_DIR) / "ldraw";
    std::error_code ec;
    // The error code keeps an absent folder from throwing; the caller sees an empty path and marks
    // its benchmark skipped.
    return fs::is_directory(p, ec) ? p : fs::path();
}

void BM_ListSharedLibrary(benchmark::State& state) {
    const fs::path base = sharedLibrary();
    if (base.empty()) {
        state.SkipWithError("shared library absent");
        return;
    }
    for (auto _ : state) {
        // Built anew in each pass, so no pass can reuse a listing held by an earlier object.
        LibraryFiles files(base);
        benchmark::DoNotOptimize(files.fileCount());
    }
}
BENCHMARK(BM_ListSharedLibrary)->Unit(benchmark::kMillisecond);

// Typical references of a model: sub-parts, primitives in sub-folders, parts, misses.
void BM_ResolveReference(benchmark::State& state) {
    const fs::path base = sharedLibrary();
    if (base.empty()) {
        state.SkipWithError("shared library absent");
        return;
    }
    // Listed once outside the loop, so the time is that of the lookups alone.
    const LibraryFiles files(base);
    const std::vector<std::string> names = {"s\\3001s01.dat", "48\\4-4CYLI.DAT", "STUD.DAT", "3001.dat",
                                            "4-4edge.dat",    "missing.dat",     "8\\4-4disc.dat"};
    size_t i = 0;
    for (auto _ : state) {
        // Cycles through the seven names, so the reported time is an average over the mix, the
        // miss included.
        benchmark::DoNotOptimize(files.resolve(names[i++ % names.size()]));
    }
}
BENCHMARK(BM_ResolveReference);

// An index of the size of a full library: 20 000 parts.
std::string bigPartsList(int n, int distinctDescriptions) {
    // The fixed seed makes the same text on every run, which keeps the timings comparable.
    std::mt19937 random(1);
    std::string text;
    for (int i = 0; i < n; ++i) {
        // Every name is unique, as the number rises with i: the third line starts with 100002.dat.
        text += std::to_string(100000 + i) + ".dat  Part ";
        text += std::to_string(static_cast<int>(random() % static_cast<unsigned>(distinctDescriptions)));
        text += "\r\n";
    }
    return text;
}

void BM_FindInIndex(benchmark::State& state) {
    PartIndex index;
    index.loadText(bigPartsList(20000, 20000));
    std::vector<std::string> names;
    // Steps of 311 spread the 64 names over the list; the last is 100000 + 63 * 311 = 119593,
    // still below the end at 119999. The suffix is in upper case where the list has lower case.
    for (int i = 0; i < 64; ++i) names.push_back(std::to_string(100000 + i * 311) + ".DAT");
    names.push_back("absent.dat");
    // One lookup ahead of the loop keeps whatever a first call sets up out of the time.
    index.find("warm.dat");
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(index.find(names[i++ % names.size()]));
}
BENCHMARK(BM_FindInIndex);

void BM_LoadPartsList(benchmark::State& state) {
    const std::string text = bigPartsList(20000, 20000);
    for (auto _ : state) {
        // A new index for each pass, so every load starts from empty; making and destroying it is
        // timed too.
        PartIndex index;
        benchmark::DoNotOptimize(index.loadText(text));
    }
}
BENCHMARK(BM_LoadPartsList)->Unit(benchmark::kMillisecond);

// Sorting 20 000 entries: all descriptions distinct (range 0), or with many equal ones.
void BM_SortByDescription(benchmark::State& state) {
    // With 2000 possible descriptions, about ten entries share each one.
    const int distinct = state.range(0) == 0 ? 20000 : 2000;
    const std::string text = bigPartsList(20000, distinct);
    for (auto _ : state) {
        // The sort changes the index, so each pass needs a freshly loaded one; the clock stands
        // still while it is filled.
        state.PauseTiming();
        PartIndex index;
        index.loadText(text);
        state.ResumeTiming();
        index.sortByDescription(kCategoryParts);
    }
}
BENCHMARK(BM_SortByDescription)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
