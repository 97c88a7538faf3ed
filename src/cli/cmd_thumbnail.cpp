// talvo-cli thumbnail: one cell of the editor's part preview grid as a picture.
#include <memory>

#include "app/current_options.h"
#include "app/settings.h"
#include "command.h"
#include "editor_colors.h"
#include "ldraw/part_cache.h"
#include "library_option.h"
#include "model_loading.h"
#include "picture_output.h"
#include "render/model_preview.h"
#include "render/renderer.h"

namespace talvo::cli {

namespace {

// size and colour stay empty when not given; runThumbnail then fills in 48 for the size and the
// editor's setting for the colour.
struct ThumbnailArgs {
    std::string part, output;
    std::optional<std::string> library;
    std::optional<int> size;
    std::optional<int> colour;
};

// The editor's PreviewColor setting as the user left it (read, never written), else `absent`.
int editorPreviewColor(int absent) {
    // Without a configuration folder no path can be formed, so the fallback is returned before any
    // file is looked up.
    const std::string folder = AppSettings::userConfigFolder();
    return folder.empty() ? absent : storedNumber(folder + "/TALVO.conf", "Settings", "PreviewColor", absent);
}

// The part comes from the session's cache, so the session is held until the end of the function,
// past the drawing.
int runThumbnail(const ThumbnailArgs& a) {
    const std::unique_ptr<ReadSession> session = openLibrarySession(a.library);
    if (!session) return kExitFailed;
    ElementList* part = session->cache.acquire(a.part);
    // A non-null element alone does not prove that the part was found, so the cache is also asked
    // whether it was missing. That question has to follow acquire, which does the lookup.
    if (!part || session->cache.wasMissing(a.part)) {
        printError(a.part + ": the part cannot be loaded");
        return kExitFailed;
    }
    const AppSettings& s = session->settings;
    PreviewLook look = thumbnailLook(s);
    // The first value present wins: --color, then the PreviewColor in the editor's file, then the
    // session's own setting. With --color 4 and a stored 1 the part is drawn in 4, although the
    // file is still read, because value_or evaluates its argument either way.
    look.colour = a.colour.value_or(editorPreviewColor(s.previewColor));
    Renderer r;
    if (!drawThumbnail(r, *part, s.orientation(6), a.size.value_or(48), look)) {
        printError(a.output + ": the picture could not be written: the part could not be drawn");
        return kExitFailed;
    }
    if (!writePictureOrSay(r.image(), a.output)) return kExitFailed;
    return kExitOk;
}

Action defineThumbnail(CommandArgs& args) {
    auto a = std::make_shared<ThumbnailArgs>();
    args.file(a->part, "the part's file name as the library lists it (3001.dat), or a path");
    addPictureOutput(args, a->output);
    addLibraryOption(args, a->library);
    // The string "48" is for the help; the number used is the value_or(48) in runThumbnail, so
    // both must be changed together.
    args.number("size", a->size, 8, 2048, "N", "the cell's side in pixels")->default_str("48");
    args.number("color", a->colour, 0, 0x7FFFFFF, "C",
                "the colour number (decimal) that stands for the main colour 16; default: the editor's "
                "PreviewColor setting, else 7");
    return [a] { return runThumbnail(*a); };
}

}  // namespace

TALVO_CLI_COMMAND("thumbnail", "Draws a part as a cell of the editor's part preview grid and writes the picture.",
                  defineThumbnail);

}  // namespace talvo::cli
