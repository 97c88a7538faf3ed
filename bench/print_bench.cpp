// `talvo --print-pdf` of 7140-1-X-wingFighter.mpd, every step: the whole command as a user runs
// it (start, the file read, the pages laid out, every picture drawn, the PDF written), in seconds
// and pages per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path kShared = fs::path(TALVO_SHARED_DIR);
const char* kModel = "7140-1-X-wingFighter.mpd";

// The page count the command reports ("OUT: N pages"), 0 when it reported none.
int reportedPages(const fs::path& report) {
    std::ifstream in(report);
    std::string line;
    std::getline(in, line);
    const size_t colon = line.rfind(": ");
    return colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 2);
}

void BM_PrintPdfOfEveryStep(benchmark::State& state) {
    if (!fs::exists(kShared / "models" / kModel)) {
        state.SkipWithError("shared models are absent");
        return;
    }
    const fs::path dir = fs::temp_directory_path() / ("talvo-print-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + dir.string() + "' XDG_CONFIG_HOME='" +
                                (dir / "config").string() + "' LDRAWDIR='" + (kShared / "ldraw").string() + "' '" +
                                TALVO_GUI_PATH + "' --print-pdf '" + (dir / "out.pdf").string() + "' '" +
                                (kShared / "models" / kModel).string() + "' >'" + (dir / "report.txt").string() +
                                "' 2>/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("talvo --print-pdf failed");
            break;
        }
    }
    const int pages = reportedPages(dir / "report.txt");
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    fs::remove_all(dir);
}
BENCHMARK(BM_PrintPdfOfEveryStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
