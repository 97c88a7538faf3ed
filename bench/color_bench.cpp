// Reading the library's colour definitions at start-up: LDConfig.ldr of the shared library
// found, read and parsed (the target is under 2 ms), and the parse alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "color/library_colors.h"

namespace {

namespace fs = std::filesystem;
using namespace talvo;

fs::path sharedLibrary() {
    const fs::path p = fs::path(TALVO_SHARED_DIR) / "ldraw";
    std::error_code ec;
    // With an error code passed in, a missing or unreadable path gives false instead of throwing.
    // The empty path returned then tells the benchmarks below to skip.
    return fs::is_regular_file(p / LibraryColors::kFileName, ec) ? p : fs::path();
}

void BM_LoadLibraryColors(benchmark::State& state) {
    const fs::path base = sharedLibrary();
    if (base.empty()) {
        state.SkipWithError("shared library absent");
        return;
    }
    // Each pass starts again from the folder, so finding and reading the file count in the time.
    for (auto _ : state) benchmark::DoNotOptimize(LibraryColors::fromLibrary(base).colors().size());
}
BENCHMARK(BM_LoadLibraryColors)->Unit(benchmark::kMicrosecond);

void BM_ParseLibraryColors(benchmark::State& state) {
    const fs::path base = sharedLibrary();
    if (base.empty()) {
        state.SkipWithError("shared library absent");
        return;
    }
    // Read once ahead of the loop, in binary so that line ends stay as stored; the timed passes
    // touch memory only.
    std::ifstream in(base / LibraryColors::kFileName, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    for (auto _ : state) benchmark::DoNotOptimize(LibraryColors::parse(bytes).colors().size());
    // Gives a bytes-per-second figure: 1000 passes over 30,000 bytes would count as 30,000,000.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ParseLibraryColors)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
