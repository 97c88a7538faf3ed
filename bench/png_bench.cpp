// The X-wing drawn once at 1024 x 768 in the 3D view, as a pane of that size shows it, then
// written as PNG at each compression: time per file, and the file's size in bytes (counter
// "bytes", with "of_bmp" the share of the BMP's size it takes).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "../tests/support/library_fixture.h"
#include "../tests/support/multipart_models.h"
#include "app/current_options.h"
#include "render/model_drawing.h"
#include "render/png_writer.h"
#include "render/renderer.h"

namespace {

using namespace talvo;

constexpr int kWidth = 1024, kHeight = 768;

// The drawn picture, made once for all runs; empty when the shared models are absent.
const DibImage& xwingPicture() {
    static const DibImage picture = [] {
        test::LibraryContext lib(std::filesystem::path(TALVO_SHARED_DIR) / "ldraw");
        test::MultipartModels models = test::readMultipartFile(
            std::filesystem::path(TALVO_SHARED_DIR) / "models" / "7140-1-X-wingFighter.mpd", lib.index, lib.cache);
        ElementList* m = models.main();
        if (!m || m->count() == 0) return DibImage();
        Renderer r;
        PaneDrawState pane;
        const ActiveModelView doc{m, false, m->stepCount(), m->stepCount()};
        const PaneView view{kWidth, kHeight, viewTypeMatrix(VIEW_3D), 1, 0, 0};
        drawActiveModel(r, pane, doc, view, true, drawSettingsFrom(lib.settings));
        return r.image();
    }();
    return picture;
}

void writeXwingPng(benchmark::State& state, PngCompression compression) {
    const DibImage& picture = xwingPicture();
    if (picture.empty()) {
        state.SkipWithError("the shared models are absent");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> png = pngBytes(picture, compression);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["of_bmp"] = static_cast<double>(bytes) / static_cast<double>(picture.bmpBytes().size());
}

}  // namespace

BENCHMARK_CAPTURE(writeXwingPng, fast, PngCompression::Fast)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeXwingPng, small, PngCompression::Small)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
