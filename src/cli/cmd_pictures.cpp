// talvo-cli pictures: the picture series of "Save Pi&cture(s)...": every step, or a snapshot
// of the whole model, for every model of the file or the first only.
#include <iostream>
#include <memory>

#include "command.h"
#include "common/context.h"
#include "common/progress.h"
#include "common/text_file.h"
#include "geometry/element_list.h"
#include "library/library_files.h"
#include "library_option.h"
#include "model_loading.h"
#include "output/picture_series.h"
#include "render/renderer.h"

namespace talvo::cli {

namespace {

// The size goes into options during parsing, by takeSize. The two flags are kept apart and copied
// into options by runPictures, because activeOnly has the opposite sense of options.allModels.
struct PicturesArgs {
    std::string file, output;
    std::optional<std::string> library;
    PictureOptions options;
    bool snapshot = false, activeOnly = false;
    std::optional<int> apvt;
};

// Splits at the first x or X, so "800x600" gives 800 and 600. Without an x both halves stay empty
// and the same UsageError covers it. The options are written after all checks have passed, so a
// refused size leaves them unchanged.
void takeSize(const std::string& text, PictureOptions& o) {
    const size_t x = text.find_first_of("xX");
    const auto w = x == std::string::npos ? std::nullopt : parseWholeNumber(text.substr(0, x));
    const auto h = x == std::string::npos ? std::nullopt : parseWholeNumber(text.substr(x + 1));
    if (!w || !h) throw UsageError("option --size takes WIDTHxHEIGHT, not '" + text + "'");
    if (*w < 10 || *h < 10) throw UsageError("the pictures must be at least 10x10 pixels");
    // The product is taken in 64 bits: 100000x100000 is 10000000000, which would overflow a 32-bit
    // int before it could be compared with the limit.
    if (int64_t{*w} * *h > Renderer::kMaxPixels) throw UsageError("the pictures are too large");
    o.width = *w;
    o.height = *h;
}

// Checks the name and stores nothing. The test ignores case and wants at least one character
// before the ending, so "a.PNG" passes and a bare ".png" is refused.
void takeOutput(const std::string& path) {
    const std::string lower = lowerAscii(path);
    const auto endsWith = [&lower](const std::string& e) {
        return lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
    };
    if (!endsWith(".bmp") && !endsWith(".png"))
        throw UsageError("the output name must end in .bmp or .png: " + path);
}

// The pointers are borrowed from the loaded file, so the list must not outlive f.
std::vector<ElementList*> modelsOf(const LoadedFile& f) {
    std::vector<ElementList*> v;
    for (const auto& m : f.models()) v.push_back(m.get());
    return v;
}

// Takes its arguments by non-const reference because the flags are folded into a.options here,
// before the models are picked and counted.
int runPictures(PicturesArgs& a) {
    const std::optional<LoadedFile> opened = openModelFile(a.library, a.file);
    if (!opened) return kExitFailed;
    const LoadedFile& f = *opened;
    AppSettings& s = settings();
    // Must come before pictureCount and savePictureSeries, which both go by s.apvt; changed later,
    // the count and the series could disagree. Without --apvt the value already in the settings
    // stays.
    if (a.apvt) s.apvt = *a.apvt;
    a.options.snapshot = a.snapshot;
    a.options.allModels = !a.activeOnly;
    const std::vector<ElementList*> pictured = picturedModels(modelsOf(f), 0, a.options.allModels);
    // Counted ahead of the drawing for two reasons: a total of zero is refused before anything is
    // written, and the file names depend on it, since ten or more pictures are numbered with
    // leading zeros.
    const int total = pictureCount(pictured, a.options.snapshot, s.apvt);
    if (total == 0) {
        printError(f.path + ": the model has no steps to picture");
        return kExitFailed;
    }
    Progress progress;
    const PictureSeriesResult r = savePictureSeries(pictured, a.options, a.output, s, progress);
    const PictureName name = splitPictureName(a.output);
    // Lists the finished files before a failure is reported, so the caller learns what exists even
    // from a broken series. If picture 6 of 12 fails, r.written is 5 and the names 1 to 5 are
    // printed, still numbered for a total of 12, then the error follows and the status is
    // kExitFailed.
    for (int k = 1; k <= r.written; ++k) std::cout << pictureFileName(name, k, total) << "\n";
    if (r.failed) {
        printError(r.failedFile + ": the picture could not be written: " + errorReason(r.failure, r.failedFile));
        return kExitFailed;
    }
    return kExitOk;
}

Action definePictures(CommandArgs& args) {
    auto a = std::make_shared<PicturesArgs>();
    args.file(a->file, "the model file to picture");
    // The ending is checked during parsing through each, so a wrong name is refused before a
    // library or model is opened.
    args.output(a->output, "BASE.bmp|BASE.png",
                "the name of the pictures: with more than one, numbered after BASE (BASE1.bmp .. BASE9.bmp, "
                "BASE01.bmp .. for ten or more); PNG files for .png, BMP files for .bmp")
        ->each([](const std::string& path) { takeOutput(path); });
    addLibraryOption(args, a->library);
    args.value("size", [p = a.get()](const std::string& t) { takeSize(t, p->options); }, "WxH",
               "the size of the pictures (rounded down to multiples of 4)")
        ->default_str("640x480");
    args.flag("snapshot", a->snapshot, "one picture of each whole model instead of one per step");
    args.flag("active-only", a->activeOnly, "only the first model of the file, not its sub-models");
    args.number("apvt", a->apvt, 0, 3, "0-3",
                "how earlier steps look: 0 as the others, 1 half brightness, 2 grey, 3 every second pixel at half "
                "brightness; above 0 each model gets one more picture, the whole model with the earlier steps dimmed")
        ->default_str("1");
    return [a] { return runPictures(*a); };
}

}  // namespace

TALVO_CLI_COMMAND("pictures",
                  "Writes a picture of every building step (or a snapshot of each model) in the 3D view, as the "
                  "editor's Save Pictures does, and lists the files written.",
                  definePictures);

}  // namespace talvo::cli
