// `talvo --print-pdf` of 7140-1-X-wingFighter.mpd, every step: the whole command as a user runs
// it (start, the file read, the pages laid out, every picture drawn, the PDF written), in seconds
// and pages per second. `talvo --instructions-pdf` of the X-wing and the packed TIE likewise,
// with the size of the PDF.
#include <benchmark/benchmark.h>

#include <chrono>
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

// The shell line that writes the PDF of the model with the option into the folder, its report
// into report.txt.
std::string pdfCommand(const char* option, const fs::path& dir, const char* model) {
    return "env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + dir.string() + "' XDG_CONFIG_HOME='" + (dir / "config").string() +
           "' LDRAWDIR='" + (kShared / "ldraw").string() + "' '" + TALVO_GUI_PATH + "' " + option + " '" +
           (dir / "out.pdf").string() + "' '" + (kShared / "models" / model).string() + "' >'" +
           (dir / "report.txt").string() + "' 2>/dev/null";
}

// Runs the command for every iteration in a folder of its own; the pages it reported and the
// size of the PDF become counters.
void runPdfCommand(benchmark::State& state, const char* option, const char* model) {
    if (!fs::exists(kShared / "models" / model)) {
        state.SkipWithError("shared models are absent");
        return;
    }
    const fs::path dir = fs::temp_directory_path() / ("talvo-print-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string command = pdfCommand(option, dir, model);
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the PDF could not be written");
            break;
        }
    }
    const int pages = reportedPages(dir / "report.txt");
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::error_code error;
    state.counters["MB"] = static_cast<double>(fs::file_size(dir / "out.pdf", error)) / 1e6;
    fs::remove_all(dir);
}

void BM_PrintPdfOfEveryStep(benchmark::State& state) { runPdfCommand(state, "--print-pdf", kModel); }
BENCHMARK(BM_PrintPdfOfEveryStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A file of N sub-models, each placing the next (a chain N deep) and each of one step: the
// pages grow with N, and so must the time (ms_per_model stays level as N grows).
void BM_PrintPdfOfChain(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const fs::path dir = fs::temp_directory_path() / ("talvo-print-chain-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        std::ofstream out(dir / "chain.mpd");
        for (int i = 0; i < n; ++i)
            out << "0 FILE m" << i << ".ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 m" << i + 1 << ".ldr\n2 24 0 0 0 " << i
                << " 1 1\n0 STEP\n";
        out << "0 FILE m" << n << ".ldr\n2 24 0 0 0 1 1 1\n";
    }
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + dir.string() + "' XDG_CONFIG_HOME='" +
                                (dir / "config").string() + "' '" TALVO_GUI_PATH "' --print-pdf '" +
                                (dir / "out.pdf").string() + "' '" + (dir / "chain.mpd").string() + "' >'" +
                                (dir / "report.txt").string() + "' 2>/dev/null";
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("talvo --print-pdf failed");
            break;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["pages"] = reportedPages(dir / "report.txt");
    state.counters["ms_per_model"] = 1000 * seconds / static_cast<double>(state.iterations()) / n;
    fs::remove_all(dir);
}
BENCHMARK(BM_PrintPdfOfChain)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Targets: the X-wing under 5 s and 15 MB, the packed TIE under 2 s.
void BM_InstructionsPdf(benchmark::State& state, const char* model) { runPdfCommand(state, "--instructions-pdf", model); }
BENCHMARK_CAPTURE(BM_InstructionsPdf, xwing, kModel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_InstructionsPdf, tie_packed, "6965-1-TIEInterceptor-packed.mpd")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
