// Placing parts on studs: the connections of every part of the shared library, and the landing
// one mouse move over a pane asks for on a generated pyramid of about 14,000 bricks (the index of
// its receptors, made once when a drag enters a pane, and the landing itself, on a stud of the
// top and on a covered stud of the bottom layer that passes the landing up through every layer).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench_context.h"
#include "edit/document.h"
#include "edit/stud_landing.h"
#include "geometry/connections.h"
#include "geometry/element_list.h"

namespace {

namespace fs = std::filesystem;

const fs::path kLibrary = fs::path(TALVO_SHARED_DIR) / "ldraw";

// Every definition the cache holds after loading every part: parts, sub-files and primitives.
std::vector<const talvo::ElementList*> loadEveryPart(talvo::bench::BenchContext& c) {
    for (const auto& e : fs::directory_iterator(kLibrary / "parts"))
        if (e.is_regular_file()) c.cache.acquire(e.path().filename().string());
    std::vector<const talvo::ElementList*> all;
    for (uint32_t k = 1; k <= c.index.count(talvo::kCategoryOther); ++k)
        if (const talvo::ElementList* d = c.cache.find(talvo::makePartHandle(talvo::kCategoryOther, k))) all.push_back(d);
    return all;
}

// Each definition finds its connections once, the nested ones kept as connectionsOf keeps them:
// the work of finding every part's connections from nothing. Boxes are found beforehand.
void BM_ConnectionsOfEveryPart(benchmark::State& state) {
    if (!fs::is_directory(kLibrary / "parts")) {
        state.SkipWithError("shared library absent");
        return;
    }
    talvo::bench::BenchContext c(kLibrary.string());
    const std::vector<const talvo::ElementList*> all = loadEveryPart(c);
    size_t studs = 0;
    for (const talvo::ElementList* d : all) {
        d->bounds();
        studs += talvo::connectionsOf(*d).studs.size();
    }
    for (auto _ : state)
        for (const talvo::ElementList* d : all) benchmark::DoNotOptimize(talvo::findConnections(*d));
    state.counters["definitions"] = static_cast<double>(all.size());
    state.counters["studs"] = static_cast<double>(studs);
}
BENCHMARK(BM_ConnectionsOfEveryPart)->Unit(benchmark::kMillisecond);

// A pyramid of 2 x 2 bricks as pyramid20.ldr builds it, `side` bricks along the bottom layer.
std::string pyramid(int side) {
    std::string text;
    for (int layer = 0; layer < side; ++layer)
        for (int x = 0; x < side - layer; ++x)
            for (int z = 0; z < side - layer; ++z)
                text += "1 4 " + std::to_string(40 * x + 20 * layer) + " " + std::to_string(-24 * layer) + " " +
                        std::to_string(40 * z + 20 * layer) + " 1 0 0 0 1 0 0 0 1 3003.dat\n";
    return text;
}

struct Pyramid : talvo::bench::BenchContext {
    Pyramid() : BenchContext(kLibrary.string()) {
        settings.editOnLoad = 1;
        ok = fs::is_directory(kLibrary / "parts") && doc.readDocument(pyramid(34), "pyramid.ldr");
    }
    talvo::CVornCADDoc doc;
    bool ok = false;
};

void BM_ReceptorIndex(benchmark::State& state) {
    Pyramid p;
    if (!p.ok) {
        state.SkipWithError("shared library absent");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(talvo::ReceptorIndex(p.doc.activeModel()));
    state.counters["parts"] = static_cast<double>(p.doc.activeModel().count());
}
BENCHMARK(BM_ReceptorIndex)->Unit(benchmark::kMillisecond);

// One mouse move: the stud nearest the point under the cursor and the landing of a 2 x 4 brick
// on it. range(0): 0 the top brick, 1 a covered brick of the bottom layer; range(1): 1 with the
// index of the receptors, 0 looking at every part for the covers.
void BM_LandingForOneMouseMove(benchmark::State& state) {
    Pyramid p;
    if (!p.ok) {
        state.SkipWithError("shared library absent");
        return;
    }
    const talvo::ElementList& model = p.doc.activeModel();
    const int target = state.range(0) == 0 ? static_cast<int>(model.count()) - 1 : 34 * 17 + 17;
    const talvo::Vec3 aim = model.at(target)->position + talvo::Vec3(9, -4, 11);
    const talvo::ReceptorIndex index(model);
    talvo::LandingAsk ask;
    ask.definition = p.cache.acquire("3001.dat");
    ask.grab = ask.definition->bounds().centre;
    ask.aim = aim;
    int landedOn = -1;
    for (auto _ : state) {
        const int stud = talvo::nearestStud(model, target, aim);
        const talvo::LandingResult r = talvo::landOnStud(model, target, stud, ask, state.range(1) ? &index : nullptr);
        landedOn = r.landing ? r.landing->target : -1;
        benchmark::DoNotOptimize(r);
    }
    state.counters["parts"] = static_cast<double>(model.count());
    state.counters["landed_on_layer"] = landedOn < 0 ? -1 : -model.at(landedOn)->position.y / 24;
}
BENCHMARK(BM_LandingForOneMouseMove)->Args({0, 1})->Args({1, 1})->Args({0, 0})->Args({1, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
