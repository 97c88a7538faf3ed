// The 3D export: the shared X-wing and fll_full.mpd written as .glb, .stl and .obj (the whole
// export, scene and file, as File > Export 3D Model and talvo-cli mesh do it; target under
// 0.5 s each), and the .glb of a pyramid of 42,925 2 x 2 bricks (target under 5 MB: each brick
// is a node placing one of a few shared meshes).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>

#include "../tests/support/library_fixture.h"
#include "common/text_file.h"
#include "edit/document.h"
#include "geometry/element_list.h"
#include "output/mesh_export.h"

namespace {

using namespace talvo;
namespace fs = std::filesystem;

const fs::path kShared = TALVO_SHARED_DIR;

// A document read on the shared library, kept for the run.
struct LoadedModel {
    explicit LoadedModel(const std::string& text, const std::string& path) : lib(kShared / "ldraw") {
        ok = doc.readDocument(text, path);
    }
    test::LibraryContext lib;
    CVornCADDoc doc;
    bool ok = false;
};

LoadedModel* sharedModel(const std::string& name) {
    static std::map<std::string, std::unique_ptr<LoadedModel>> models;
    auto& m = models[name];
    if (!m) {
        const fs::path path = kShared / "models" / name;
        std::string text, error;
        if (!readTextFile(path, text, error)) return nullptr;
        m = std::make_unique<LoadedModel>(text, path.string());
    }
    return m->ok ? m.get() : nullptr;
}

// Layers of 2 x 2 bricks, 50 x 50 at the bottom up to 1 x 1: 42,925 bricks in 16 colours.
std::string pyramid() {
    std::string text = "0 Pyramid of 42925 bricks\n";
    int placed = 0;
    for (int layer = 0; layer < 50; ++layer) {
        const int side = 50 - layer;
        for (int x = 0; x < side; ++x)
            for (int z = 0; z < side; ++z, ++placed)
                text += "1 " + std::to_string(placed % 16) + " " + std::to_string(40 * x + 20 * layer) + " " +
                        std::to_string(-24 * layer) + " " + std::to_string(40 * z + 20 * layer) +
                        " 1 0 0 0 1 0 0 0 1 3003.dat\n";
    }
    return text;
}

void exportModel(benchmark::State& state, const ElementList& model, const char* ending) {
    const fs::path out = fs::temp_directory_path() / (std::string("talvo_mesh_bench") + ending);
    MeshExportResult r;
    for (auto _ : state) {
        r = exportMesh(model, out, {});
        if (!r.ok) {
            state.SkipWithError(r.error.c_str());
            return;
        }
    }
    state.counters["triangles"] = static_cast<double>(r.triangles);
    state.counters["parts"] = static_cast<double>(r.partReferences);
    state.counters["meshes"] = static_cast<double>(r.meshes);
    state.counters["MB"] = static_cast<double>(fs::file_size(out)) / 1e6;
    fs::remove(out);
    if (!r.materials.empty()) fs::remove(r.materials);
}

void sharedExport(benchmark::State& state, const char* name, const char* ending) {
    LoadedModel* m = sharedModel(name);
    if (!m) {
        state.SkipWithError("the shared models are absent");
        return;
    }
    exportModel(state, *m->doc.models().modelAt(0), ending);
}

#define SHARED_EXPORT(label, file, ending) \
    BENCHMARK_CAPTURE(sharedExport, label, file, ending)->Unit(benchmark::kMillisecond)->UseRealTime()
SHARED_EXPORT(xwing_glb, "7140-1-X-wingFighter.mpd", ".glb");
SHARED_EXPORT(xwing_stl, "7140-1-X-wingFighter.mpd", ".stl");
SHARED_EXPORT(xwing_obj, "7140-1-X-wingFighter.mpd", ".obj");
SHARED_EXPORT(fll_glb, "fll_full.mpd", ".glb");
SHARED_EXPORT(fll_stl, "fll_full.mpd", ".stl");
SHARED_EXPORT(fll_obj, "fll_full.mpd", ".obj");

void pyramidGlb(benchmark::State& state) {
    static std::unique_ptr<LoadedModel> m;
    if (!m && fs::exists(kShared / "ldraw"))
        m = std::make_unique<LoadedModel>(pyramid(), (fs::temp_directory_path() / "pyramid.ldr").string());
    if (!m || !m->ok) {
        state.SkipWithError("the shared library is absent");
        return;
    }
    exportModel(state, *m->doc.models().modelAt(0), ".glb");
}
BENCHMARK(pyramidGlb)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
