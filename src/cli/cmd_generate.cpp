// talvo-cli generate: the fractal landscape and the picture model of the Extras menu, written
// as a model file.
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "color/color_table.h"
#include "command.h"
#include "common/context.h"
#include "common/progress.h"
#include "edit/model_set.h"
#include "generators/landscape.h"
#include "generators/picture_model.h"
#include "library_option.h"
#include "model_loading.h"
#include "render/dib_image.h"

namespace talvo::cli {

namespace {

// Builds a landscape from random numbers or a relief from a picture and saves it as a model file.
// The arguments are checked against the chosen kind first, then the library is opened, and one of
// two generators fills the active model of a fresh set. Both generators write the file when the
// build succeeded, print their size and leave the part count or the build failure to a shared
// report. The part index they use belongs to the library session, which stays open until they
// return.
struct GenerateArgs {
    std::string kind, image, output;
    std::optional<std::string> library, color;
    // Optional so that an absent value differs from 0: the height defaults to 10 for a landscape
    // and 5 for a picture, while 0 is a valid picture height.
    std::optional<int> seed, levels, height, maxSize;
    bool noBasePlate = false, noColors = false, plates = false;
};

// The options that only one kind takes, by the kind's name.
void refuseOptionsOf(const char* other, const CLI::App& app, std::initializer_list<const char*> names) {
    // get_option throws for a name that was never added, so the names passed in must match those
    // in defineGenerate.
    for (const char* n : names)
        if (app.get_option(n)->count() > 0)
            throw UsageError(std::string("option ") + n + " is for generate " + other);
}

// Writes the model as the file's single model, named after the file.
bool writeModel(ModelSet& set, const std::string& out) {
    // The name is set before saving so that the written model carries it; for "out/hill.ldr" it is
    // "hill.ldr".
    set.activeModel().setName(std::filesystem::path(out).filename().string());
    std::string error;
    WriteFailure failure = WriteFailure::None;
    if (saveModelSet(set, out, error, failure)) return true;
    printError(error);
    return false;
}

// Called after the file is written, and also after a failed build, where it prints the failure in
// place of the counts and decides the exit code.
int report(const ElementList& model, const StackResult& r) {
    if (!r.ok()) {
        printError(oneLine(stackFailureMessage(r)));
        return kExitFailed;
    }
    std::cout << "parts: " << r.parts << "\nsteps: " << model.stepCount() << "\n";
    return kExitOk;
}

int generateLandscape(const GenerateArgs& a, ModelSet& set, const PartIndex& index) {
    // Without --seed the current second is used, so two runs within the same second share a seed.
    // The value is printed below so that a landscape can be built again.
    const uint32_t seed = a.seed ? static_cast<uint32_t>(*a.seed) : static_cast<uint32_t>(std::time(nullptr));
    const Landscape land = computeLandscape(a.levels.value_or(4), a.height.value_or(10), seed);
    // The fields are filled by position, and the first two are the negated "no" flags.
    const LandscapeOptions options{!a.noBasePlate, !a.noColors, a.plates, a.maxSize.value_or(0)};
    Progress quiet;
    const LandscapeBuild b = buildLandscapeModel(land, options, index, set.activeModel(), quiet);
    // A missing base plate is a notice, not a failure: the model is still written and the exit
    // code does not change.
    if (b.basePlateSkipped) printError(std::string(kBasePlateFile) + " is not in the library; built without a base plate");
    // A failed build leaves the output alone and goes on to report; a failed write returns at
    // once, its error already printed.
    if (b.result.ok() && !writeModel(set, a.output)) return kExitFailed;
    std::cout << "seed: " << seed << "\nsize: " << land.studs() << " x " << land.studs() << " studs\n";
    return report(set.activeModel(), b.result);
}

// Called twice for a picture: by checkKind for the exception alone, and by generatePicture for the
// value.
PictureColoring coloringOf(const std::optional<std::string>& name) {
    if (!name || *name == "real") return PictureColoring::Real;
    if (*name == "fake") return PictureColoring::Fake;
    if (*name == "none") return PictureColoring::None;
    throw UsageError("option --color takes none, fake or real, not '" + *name + "'");
}

int generatePicture(const GenerateArgs& a, ModelSet& set, const PartIndex& index) {
    DibImage picture;
    const PictureReadResult read = readPictureBmp(a.image, picture);
    if (!read.ok()) {
        printError(a.image + ": " + oneLine(read.message()));
        return kExitFailed;
    }
    // value_or keeps a given 0, so --height 0 reaches the builder as 0 and not as the default 5.
    const PictureModelOptions options{a.height.value_or(5), a.maxSize.value_or(0), coloringOf(a.color), a.plates};
    const StackResult r =
        buildPictureModel(picture, options, solidPalette(defaultColorTable()), index, set.activeModel());
    if (r.ok() && !writeModel(set, a.output)) return kExitFailed;
    std::cout << "size: " << picture.width() << " x " << picture.height() << " studs\n";
    return report(set.activeModel(), r);
}

// The kind's own checks of the arguments, before anything is read.
void checkKind(const GenerateArgs& a, const CLI::App& app) {
    // The library and the picture are opened later, so a usage error costs no loading.
    if (a.kind == "landscape") {
        if (!a.image.empty()) throw UsageError("generate landscape takes no IMAGE");
        refuseOptionsOf("picture", app, {"--color"});
        // The option's bounds, 0 to 30, cover both kinds, so each narrows them here: 2 passes the
        // option but is refused for a landscape.
        if (a.height && (*a.height < kMinLandscapeHeight || *a.height > kMaxLandscapeHeight))
            throw UsageError("option --height takes a number from 3 to 30 for a landscape");
    } else if (a.kind == "picture") {
        if (a.image.empty()) throw UsageError("no IMAGE given");
        refuseOptionsOf("landscape", app, {"--seed", "--levels", "--no-base-plate", "--no-colors"});
        // 20 passes the option but is refused for a picture. The lower bound 0 is already the
        // option's own.
        if (a.height && *a.height > kMaxPictureHeightScale)
            throw UsageError("option --height takes a number from 0 to 15 for a picture");
        // The result is dropped; the call is made so that an unknown colour name throws now.
        coloringOf(a.color);
    } else {
        throw UsageError("generate takes landscape or picture, not '" + a.kind + "'");
    }
}

int runGenerate(const GenerateArgs& a, const CLI::App& app) {
    checkKind(a, app);
    // The session has to live until the generator returns, as the index is passed on by reference.
    const std::unique_ptr<ReadSession> session = openLibrarySession(a.library);
    if (!session) return kExitFailed;
    ModelSet set;
    // checkKind has thrown for other kinds, so what is not a landscape is a picture here.
    return a.kind == "landscape" ? generateLandscape(a, set, session->index) : generatePicture(a, set, session->index);
}

Action defineGenerate(CommandArgs& args) {
    auto a = std::make_shared<GenerateArgs>();
    CLI::App& app = args.app();
    args.require(app.add_option("KIND", a->kind, "landscape or picture"), "no KIND given (landscape or picture)");
    // Not marked as required, because a landscape takes no picture; checkKind asks for it when the
    // kind needs it.
    app.add_option("IMAGE", a->image, "the picture of a picture model: an uncompressed 24-bit BMP of at most 1024 x 1024 pixels");
    args.output(a->output, "OUT", "the model file to write; replaced only when fully written");
    addLibraryOption(args, a->library);
    args.number("seed", a->seed, 0, 2147483647, "N", "landscape: the seed of its random numbers (default: the time in seconds)");
    args.number("levels", a->levels, kMinLandscapeLevels, kMaxLandscapeLevels, "3-7",
                "landscape: 2^N studs wide and deep (default: 4)");
    args.number("height", a->height, 0, kMaxLandscapeHeight, "N",
                "landscape: its highest point in bricks, 3 to 30 (default: 10); picture: bricks for full blue, 0 to 15, "
                "0 making every column one unit high (default: 5)");
    args.flag("no-base-plate", a->noBasePlate, "landscape: no 32 x 32 base plates under it");
    args.flag("no-colors", a->noColors, "landscape: every piece in colour 16 instead of the colours of height");
    args.flag("plates", a->plates, "heights in plates: plates fill what is less than a brick");
    args.number("max-size", a->maxSize, 0, kLargestPieceSize, "0-3",
                "the largest piece: 0 1 x 1, 1 1 x 2, 2 2 x 2, 3 4 x 2 (default: 0)");
    args.text("color", a->color, "none|fake|real",
              "picture: no colours, the colours of height, or the picture's own reduced to the solid colours "
              "(default: real)");
    // The arguments are shared with the action, but the app is captured by reference and has to
    // outlive it.
    return [a, &app] { return runGenerate(*a, app); };
}

}  // namespace

TALVO_CLI_COMMAND("generate",
                  "Builds a fractal landscape, or a relief of a BMP picture with one stud per pixel, of bricks and "
                  "plates and writes it to OUT; prints the number of parts and steps.",
                  defineGenerate);

}  // namespace talvo::cli
