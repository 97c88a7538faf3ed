// The generators: the largest landscape (levels 7, height 30) from its height field to the
// brick model, and a model of a 256 x 256 picture in "Real" colours, both on the shared
// library with its parts already loaded. Counters: the parts of each model.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "../tests/support/library_fixture.h"
#include "color/color_table.h"
#include "common/progress.h"
#include "generators/landscape.h"
#include "generators/picture_model.h"
#include "geometry/element_list.h"
#include "library/scan.h"
#include "render/dib_image.h"

namespace {

using namespace talvo;
namespace fs = std::filesystem;

const fs::path kLibrary = fs::path(TALVO_SHARED_DIR) / "ldraw";
constexpr uint32_t kSeed = 1766659000;

struct Library {
    Library() : lib(kLibrary) {
        // The shared library has no Parts.lst: its parts are listed as a scan finds them.
        if (!lib.index.loadFrom(kLibrary)) scanFolder(lib.index, kLibrary, kCategoryParts);
        ok = lib.index.find("3005.dat") != 0;
    }
    test::LibraryContext lib;
    bool ok = false;
};

Library& library() {
    static Library l;
    return l;
}

// A picture that looks like a photograph to the colour reduction: smooth shading in every
// channel with a little noise.
DibImage photoLike(int w, int h) {
    DibImage img;
    img.create(w, h, 24);
    uint32_t noise = 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int n = static_cast<int>((noise >> 16) % 17) - 8;
            uint8_t* p = img.row(y) + 3 * x;
            p[0] = static_cast<uint8_t>(std::clamp(128 + 100 * std::sin(x * 0.05) + n, 0.0, 255.0));
            p[1] = static_cast<uint8_t>(std::clamp(128 + 100 * std::cos(y * 0.04) + n, 0.0, 255.0));
            p[2] = static_cast<uint8_t>(std::clamp(255.0 * (x + y) / (w + h) + n, 0.0, 255.0));
        }
    return img;
}

void largestLandscape(benchmark::State& state) {
    Library& l = library();
    if (!l.ok) return state.SkipWithError("the shared library (../shared/ldraw) is absent");
    ElementList model;
    Progress progress;
    size_t parts = 0;
    // A seed like the time in seconds the dialog takes: the same landscape every time.
    for (auto _ : state) {
        const Landscape land = computeLandscape(7, 30, kSeed);
        parts = buildLandscapeModel(land, {}, l.lib.index, model, progress).result.parts;
    }
    state.counters["parts"] = static_cast<double>(parts);
}
BENCHMARK(largestLandscape)->Unit(benchmark::kMillisecond);

void landscapeHeightField(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(computeLandscape(7, 30, kSeed));
}
BENCHMARK(landscapeHeightField)->Unit(benchmark::kMillisecond);

void pictureRealColors(benchmark::State& state) {
    Library& l = library();
    if (!l.ok) return state.SkipWithError("the shared library (../shared/ldraw) is absent");
    const DibImage picture = photoLike(256, 256);
    const SolidPalette palette = solidPalette(ColorTable::builtIn());
    ElementList model;
    size_t parts = 0;
    for (auto _ : state) parts = buildPictureModel(picture, {}, palette, l.lib.index, model).parts;
    state.counters["parts"] = static_cast<double>(parts);
}
BENCHMARK(pictureRealColors)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
