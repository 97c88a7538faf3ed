// Reading speed of the LDraw line reader on a large primitive-heavy text held in memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <malloc.h>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "common/context.h"
#include "geometry/element_list.h"
#include "ldraw/reader.h"

namespace {

namespace fs = std::filesystem;

// Every file of the library's primitive folders joined, without part references.
std::string libraryText() {
    const fs::path base = fs::path(TALVO_SHARED_DIR) / "ldraw";
    std::string text;
    std::error_code ec;
    for (const char* sub : {"parts/s", "p"}) {
        for (const auto& entry : fs::recursive_directory_iterator(base / sub, ec)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string line;
            while (std::getline(in, line)) {
                const size_t first = line.find_first_not_of(" \t");
                if (first != std::string::npos && line[first] == '1') continue;
                text += line;
                text += '\n';
            }
        }
    }
    return text;
}

// A million lines shaped like library primitives, for when the library is absent.
std::string generatedText() {
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> coord(-10000, 10000);
    auto num = [&] { return std::to_string(coord(rng) / 10000.0).substr(0, 7); };
    std::ostringstream out;
    for (int i = 0; i < 1000000; ++i) {
        switch (i % 10) {
            case 0: out << "0 Comment line " << i << "\r\n"; break;
            case 1:
            case 2:
            case 3: out << "2 24 " << num() << " 0 " << num() << " " << num() << " 0 " << num() << "\r\n"; break;
            case 4:
            case 5: out << "3 16 " << num() << " 1 " << num() << " " << num() << " 1 " << num() << " 0 1 0\r\n"; break;
            case 6:
            case 7:
                out << "4 16 " << num() << " 0 " << num() << " " << num() << " 0 " << num() << " " << num() << " 1 "
                    << num() << " " << num() << " 1 " << num() << "\r\n";
                break;
            default:
                out << "5 24 " << num() << " 0 " << num() << " " << num() << " 1 " << num() << " " << num() << " 0 "
                    << num() << " " << num() << " 0 " << num() << "\r\n";
        }
    }
    return out.str();
}

const std::string& benchText() {
    static const std::string text = [] {
        std::string t = libraryText();
        return t.size() > (1 << 20) ? t : generatedText();
    }();
    return text;
}

// Bytes the C library's allocator has handed out and not taken back.
size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_ReadModel(benchmark::State& state) {
    const std::string& text = benchText();
    talvo::ScriptedUi ui(true);
    talvo::ScopedContext ctx({&ui});
    size_t elements = 0, heldBytes = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        auto model = std::make_unique<talvo::ElementList>();
        const bool ok = talvo::readModel(*model, text, "bench");
        benchmark::DoNotOptimize(ok);
        elements = model->count();
        state.PauseTiming();
        heldBytes = heapInUse() - before;
        model.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    // What the model holds in memory for each element it read (the element, its place in the
    // list and the allocator's own bytes).
    state.counters["bytes_per_element"] = elements ? static_cast<double>(heldBytes) / static_cast<double>(elements) : 0;
}
BENCHMARK(BM_ReadModel)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One statement at a time, without the line loop.
void BM_ParseQuadLine(benchmark::State& state) {
    const std::string line = "4 16 -0.9239 0 0.3827 -0.7071 0 0.7071 -0.7071 1 0.7071 -0.9239 1 0.3827";
    talvo::ElementList model;
    for (auto _ : state) {
        benchmark::DoNotOptimize(talvo::parseLine(model, line, 0));
        if (model.count() > 100000) {
            state.PauseTiming();
            model.removeAll();
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(line.size() + 1));
}
BENCHMARK(BM_ParseQuadLine);

}  // namespace

BENCHMARK_MAIN();
