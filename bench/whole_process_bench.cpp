// What a user waits for: talvo-cli info and render of the shared X-wing, fll_full.mpd and
// pyramid20.ldr as whole processes (wall time, the CPU time of all its threads and its peak
// memory as counters), and where that time goes, each phase repeated in this process the way
// the command does it:
//   listing  the library folders listed once;
//   reading  every file the model opens read from disk and parsed, its references found in a
//            part cache that holds them already;
//   loading  the whole reading from an empty part cache (listing + reading + linking, linking
//            being what is left: finding the files and entering the definitions);
//   bounds   the box of every model, as info reports them, from a loaded file;
//   fit      the box of the main model under the 3D view, as render fits the picture;
//   draw     the first picture of 1024 x 768 on 1, 2, 4 and 8 threads (wall time, and the CPU
//            time of all threads as a counter);
//   write    the picture written as PNG.
// The fan-out file (40 sections that each place the next one twice, 2^40 triangles in 3 KB) is
// run as info and render too: loading must not walk the copies, and render draws it as boxes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/current_options.h"
#include "app/settings.h"
#include "bench_context.h"
#include "color/color_table.h"
#include "common/context.h"
#include "common/text_file.h"
#include "edit/document.h"
#include "geometry/element_list.h"
#include "ldraw/part_cache.h"
#include "ldraw/reader.h"
#include "library/library_files.h"
#include "library/part_index.h"
#include "render/model_drawing.h"
#include "render/png_writer.h"
#include "render/renderer.h"
#include "render/view_camera.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace talvo;

const fs::path kShared = fs::path(TALVO_SHARED_DIR);
constexpr int kWidth = 1024, kHeight = 768;

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// ---- whole processes

struct ProcessRun {
    double wall = 0, cpu = 0, peakMb = 0;
    bool ok = false;
};

// Runs talvo-cli with the arguments, standard output and error going nowhere, on the shared
// library and a settings folder of its own.
ProcessRun runCli(const std::vector<std::string>& args) {
    static const fs::path home = fs::temp_directory_path() / "talvo-whole-process-bench";
    fs::create_directories(home);
    setenv("LDRAWDIR", (kShared / "ldraw").c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    std::vector<std::string> all = {TALVO_CLI_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage u{};
        if (wait4(pid, &status, 0, &u) == pid) {
            run.wall = seconds(start);
            run.cpu = static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                      1e-6 * (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
            run.peakMb = static_cast<double>(u.ru_maxrss) / 1024;
            run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&files);
    return run;
}

void wholeProcess(benchmark::State& state, const std::vector<std::string>& args) {
    double cpu = 0, peak = 0;
    for (auto _ : state) {
        const ProcessRun run = runCli(args);
        if (!run.ok) {
            state.SkipWithError("talvo-cli failed");
            return;
        }
        state.SetIterationTime(run.wall);
        cpu += run.cpu;
        peak = std::max(peak, run.peakMb);
    }
    state.counters["cpu_ms"] = 1e3 * cpu / static_cast<double>(state.iterations());
    state.counters["peak_MB"] = peak;
}

const char* const kFanOut = "fan-out";

// Writes the fan-out file once and returns its path.
fs::path fanOutPath() {
    static const fs::path path = [] {
        const fs::path p = fs::temp_directory_path() / "talvo-whole-process-bench-fan.mpd";
        std::string text;
        for (int i = 0; i < 40; ++i) {
            const std::string next = i + 1 < 40 ? "level" + std::to_string(i + 1) + ".ldr" : "tri.ldr";
            text += "0 FILE level" + std::to_string(i) + ".ldr\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 " + next +
                    "\n1 16 10 0 0 1 0 0 0 1 0 0 0 1 " + next + "\n";
        }
        text += "0 FILE tri.ldr\n3 4 0 0 0 8 0 0 0 8 3\n";
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }();
    return path;
}

// The path of a shared model, or of the fan-out file; empty when the shared models are absent.
std::string modelPath(const char* file) {
    if (file == kFanOut) return fanOutPath().string();
    return fs::exists(kShared / "models") ? (kShared / "models" / file).string() : std::string();
}

void wholeModelProcess(benchmark::State& state, const char* file, std::vector<std::string> args) {
    const std::string path = modelPath(file);
    if (path.empty()) {
        state.SkipWithError("the shared models are absent");
        return;
    }
    args.insert(args.begin() + 1, path);
    wholeProcess(state, args);
}

void BM_Info(benchmark::State& state, const char* file) { wholeModelProcess(state, file, {"info"}); }

// The argument is the number of threads (0: the default, the processor's cores).
void BM_Render(benchmark::State& state, const char* file) {
    const fs::path out = fs::temp_directory_path() / "talvo-whole-process-bench.png";
    std::vector<std::string> args = {"render", "-o", out.string()};
    if (state.range(0) > 0) args.insert(args.end(), {"--threads", std::to_string(state.range(0))});
    wholeModelProcess(state, file, args);
}

#define WHOLE(fn, name, file) \
    BENCHMARK_CAPTURE(fn, name, file)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1)
WHOLE(BM_Info, xwing, "7140-1-X-wingFighter.mpd");
WHOLE(BM_Info, fll_full, "fll_full.mpd");
WHOLE(BM_Info, pyramid20, "pyramid20.ldr");
WHOLE(BM_Render, xwing, "7140-1-X-wingFighter.mpd")->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(8);
WHOLE(BM_Render, fll_full, "fll_full.mpd")->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(8);
WHOLE(BM_Render, pyramid20, "pyramid20.ldr")->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(8);
WHOLE(BM_Info, fan_out40, kFanOut);
WHOLE(BM_Render, fan_out40, kFanOut)->Arg(0);

// ---- the phases

// A run-long context as talvo-cli reads with: every question answered Yes, no upgrade.
struct Session : bench::BenchContext {
    Session() : BenchContext((kShared / "ldraw").string()) { settings.autoPartUpgrade = 0; }
};

// A model file read as talvo-cli reads it, with its session.
struct Loaded {
    explicit Loaded(const char* file) : path(modelPath(file)) {
        std::string error;
        readTextFile(path, text, error);
        doc = std::make_unique<CVornCADDoc>();
        ok = !text.empty() && doc->readDocument(text, path);
    }
    std::string path, text;
    Session session;  // before the document, which goes first
    std::unique_ptr<CVornCADDoc> doc;
    bool ok = false;

    ElementList& main() const { return *doc->models().models().front(); }
    // Every definition the reading entered (an empty part index enters each as another file).
    std::vector<ElementList*> definitions() const {
        std::vector<ElementList*> found;
        for (uint32_t position = 1; ElementList* def = session.cache.find(makePartHandle(kCategoryOther, position));
             ++position)
            found.push_back(def);
        return found;
    }
    // Forgets every box, count and prepared drawing, as a new process starts without them.
    void dropCaches() const {
        doc->models().dropCaches();
        for (ElementList* def : definitions()) def->dropCaches();
    }
};

bool sharedPresent(benchmark::State& state) {
    if (fs::exists(kShared / "models")) return true;
    state.SkipWithError("the shared models are absent");
    return false;
}

void BM_Listing(benchmark::State& state) {
    if (!sharedPresent(state)) return;
    LibraryFiles files;
    for (auto _ : state) {
        files.scan(kShared / "ldraw");
        benchmark::DoNotOptimize(files.fileCount());
    }
    state.counters["files"] = static_cast<double>(files.fileCount());
}
BENCHMARK(BM_Listing)->Unit(benchmark::kMillisecond);

void BM_Reading(benchmark::State& state, const char* file) {
    if (!sharedPresent(state)) return;
    Loaded loaded(file);
    std::vector<fs::path> paths = {loaded.path};
    const LibraryFiles& files = loaded.session.cache.libraryFiles();
    for (ElementList* def : loaded.definitions())
        if (auto p = files.resolve(def->name())) paths.push_back(*p);
    int64_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const fs::path& p : paths) {
            std::string text, error;
            readTextFile(p, text, error);
            ElementList list;
            readModel(list, text, p.string());
            bytes += static_cast<int64_t>(text.size());
        }
    }
    state.counters["files"] = static_cast<double>(paths.size());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_Loading(benchmark::State& state, const char* file) {
    if (!sharedPresent(state)) return;
    for (auto _ : state) {
        const Loaded loaded(file);
        if (!loaded.ok) state.SkipWithError("not read");
    }
}

// Times fn(loaded) on a loaded file that keeps nothing of an earlier run.
template <class Fn>
void timeWithNothingKept(benchmark::State& state, const char* file, Fn fn) {
    if (!sharedPresent(state)) return;
    const Loaded loaded(file);
    for (auto _ : state) {
        state.PauseTiming();
        loaded.dropCaches();
        state.ResumeTiming();
        fn(loaded);
    }
}

void BM_Bounds(benchmark::State& state, const char* file) {
    timeWithNothingKept(state, file, [](const Loaded& loaded) {
        for (const auto& m : loaded.doc->models().models()) benchmark::DoNotOptimize(m->centre());
    });
}

void BM_Fit(benchmark::State& state, const char* file) {
    timeWithNothingKept(state, file, [](const Loaded& loaded) {
        benchmark::DoNotOptimize(modelViewBox(loaded.main(), viewTypeMatrix(VIEW_3D)));
    });
}

// The first picture, as render draws it: nothing is kept from an earlier one.
void BM_Draw(benchmark::State& state, const char* file) {
    if (!sharedPresent(state)) return;
    const Loaded loaded(file);
    DrawSettings settings = drawSettingsFrom(loaded.session.settings);
    settings.apvt = 0;
    ElementList& m = loaded.main();
    const ActiveModelView doc{&m, false, m.stepCount(), m.stepCount()};
    const PaneView pane{kWidth, kHeight, viewTypeMatrix(VIEW_3D), 1, 0, 0};
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        loaded.dropCaches();
        Renderer r;
        r.setThreads(static_cast<int>(state.range(0)));
        PaneDrawState st;
        modelViewBox(m, viewTypeMatrix(VIEW_3D));  // the fit is a phase of its own
        state.ResumeTiming();
        const double cpuStart = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        drawActiveModel(r, st, doc, pane, true, settings);
        state.SetIterationTime(seconds(start));
        cpu += processCpuSeconds() - cpuStart;
    }
    state.counters["cpu_ms"] = 1e3 * cpu / static_cast<double>(state.iterations());
}

void BM_Write(benchmark::State& state, const char* file) {
    if (!sharedPresent(state)) return;
    const Loaded loaded(file);
    Renderer r;
    PaneDrawState st;
    ElementList& m = loaded.main();
    const ActiveModelView doc{&m, false, m.stepCount(), m.stepCount()};
    drawActiveModel(r, st, doc, PaneView{kWidth, kHeight, viewTypeMatrix(VIEW_3D), 1, 0, 0},
                    true, drawSettingsFrom(loaded.session.settings));
    const fs::path out = fs::temp_directory_path() / "talvo-whole-process-bench-write.png";
    for (auto _ : state) benchmark::DoNotOptimize(writePng(r.image(), out));
}

#define PHASES(name, file)                                                                                       \
    BENCHMARK_CAPTURE(BM_Reading, name, file)->Unit(benchmark::kMillisecond);                                    \
    BENCHMARK_CAPTURE(BM_Loading, name, file)->Unit(benchmark::kMillisecond);                                    \
    BENCHMARK_CAPTURE(BM_Bounds, name, file)->Unit(benchmark::kMillisecond);                                     \
    BENCHMARK_CAPTURE(BM_Fit, name, file)->Unit(benchmark::kMillisecond);                                        \
    BENCHMARK_CAPTURE(BM_Draw, name, file)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_Write, name, file)->Unit(benchmark::kMillisecond)
PHASES(xwing, "7140-1-X-wingFighter.mpd");
PHASES(fll_full, "fll_full.mpd");
PHASES(pyramid20, "pyramid20.ldr");

}  // namespace

BENCHMARK_MAIN();
