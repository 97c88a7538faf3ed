// talvo-cli render: draws a model as a pane of the editor shows it and writes the picture.
#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>

#include "app/current_options.h"
#include "app/settings.h"
#include "command.h"
#include "common/context.h"
#include "common/error.h"
#include "library/library_files.h"
#include "library_option.h"
#include "model_loading.h"
#include "picture_output.h"
#include "render/model_drawing.h"
#include "render/renderer.h"
#include "render/view_camera.h"

namespace talvo::cli {

namespace {

struct ViewName {
    const char* name;
    ViewType type;
};
// The names must be in lower case, because takeView lowers the user's text before comparing. A new
// view also needs its name in the error text of takeView and in the option's help.
constexpr ViewName kViews[] = {{"top", VIEW_TOP},     {"below", VIEW_BELOW}, {"left", VIEW_LEFT}, {"right", VIEW_RIGHT},
                               {"front", VIEW_FRONT}, {"back", VIEW_BACK},   {"3d", VIEW_3D}};

// The optional fields keep "not given" apart from a real value such as 0. That matters in
// applySettings, where a missing option mostly leaves the stored setting alone, and in runRender,
// where a missing step stands for the last one.
struct RenderRequest {
    std::string file, output;
    int width = 1024, height = 768;
    ViewType view = VIEW_3D;
    std::optional<int> step;
    bool edit = false;
    std::optional<int> studMode, apvt, background, threads;
    bool bfc = false, noShading = false, outline = false, wireframe = false;
    std::optional<std::string> model, library;
};

// Sets w and h together or not at all: "640x" followed by something that is no number returns
// false and leaves both as they were.
bool parseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    const auto a = parseWholeNumber(text.substr(0, x)), b = parseWholeNumber(text.substr(x + 1));
    if (!a || !b) return false;
    w = *a;
    h = *b;
    return true;
}

// --size WxH: at least 10x10 and not beyond what the renderer draws.
void takeSize(const std::string& text, RenderRequest& q) {
    if (!parseSize(text, q.width, q.height)) throw UsageError("option --size takes WIDTHxHEIGHT, not '" + text + "'");
    if (q.width < 10 || q.height < 10) throw UsageError("the picture must be at least 10x10 pixels");
    // Multiplied in 64 bits, since 65536x65536 is 4294967296 and does not fit a 32-bit int.
    if (int64_t{q.width} * q.height > Renderer::kMaxPixels) throw UsageError("the picture is too large");
}

// Case does not matter: "3D" becomes "3d" and finds VIEW_3D. A name that is not in the table
// throws and leaves q.view unchanged.
void takeView(const std::string& text, RenderRequest& q) {
    const std::string v = lowerAscii(text);
    for (const ViewName& n : kViews)
        if (v == n.name) {
            q.view = n.type;
            return;
        }
    throw UsageError("option --view takes top, below, left, right, front, back or 3d, not '" + text + "'");
}

// The options do not all behave alike. apvt is overwritten even when not given, with 0, so a
// stored setting has no effect here; studMode and backgroundColor change when given. The bfc flag
// can only switch culling on and noShading can only switch shading off, so without them the stored
// values hold.
void applySettings(const RenderRequest& q, AppSettings& s) {
    s.apvt = q.apvt.value_or(0);
    if (q.studMode) s.studMode = *q.studMode;
    if (q.bfc) s.enableBFC = 1;
    if (q.background) s.backgroundColor = *q.background;
    if (q.noShading) s.shading = 0;
}

// Works in a fixed order: library, model file, settings, step check, camera, drawing, writing.
// Everything that can be refused is checked before the renderer is made, so these failures write
// no picture.
int runRender(const RenderRequest& q) {
    // Each flag is parsed on its own, so the conflict can first be seen here, with both values
    // known.
    if (q.outline && q.wireframe) throw UsageError("--outline and --wireframe exclude each other");
    const LibraryChoice library = useLibrary(q.library);
    if (library.refused()) {
        printError(libraryProblem(library));
        return kExitFailed;
    }

    const LoadedFile f = loadModelFile(q.file, true);
    if (!f.ok) {
        printError(f.error);
        return kExitFailed;
    }
    reportReading(f);
    std::string error;
    // The model is borrowed from f, which has to stay in scope until the picture is drawn. A null
    // result comes with its reason in error.
    ElementList* model = chooseModel(f, q.model, error);
    if (!model) {
        printError(error);
        return kExitFailed;
    }

    // The options must be in the settings before drawSettingsFrom reads them, as the drawing and
    // the step count below go by its result.
    AppSettings& s = settings();
    applySettings(q, s);
    const DrawSettings drawing = drawSettingsFrom(s);
    ActiveModelView doc;
    doc.model = model;
    doc.editMode = q.edit;
    // With apvt above 0 there is one step more, the whole model dimmed. A model of 5 steps with
    // --apvt 2 counts 6, so --step 6 is accepted and --step 7 refused. Without --step the picture
    // stops at step 5, not at the extra one.
    doc.stepCount = model->stepCount() + (drawing.apvt != 0 ? 1 : 0);
    doc.step = q.step.value_or(model->stepCount());
    // The max lets --step 1 pass for a model whose count is 0. Edit mode skips the test, since it
    // shows every step.
    if (!q.edit && q.step && *q.step > std::max(doc.stepCount, 1)) {
        printError(f.path + ": step " + std::to_string(*q.step) + " is beyond the " + std::to_string(doc.stepCount) +
                   " steps of the model");
        return kExitFailed;
    }

    const ViewAngles angles{s.devRotX, s.devRotY, s.devRotZ};
    ViewCamera camera(q.view, angles);
    // Fitting is for edit mode; in view mode the camera stays as its constructor set it up. The
    // pane values below are taken after this line so that they include the fit.
    if (q.edit) camera.fitModel(*model, q.width, q.height);
    PaneView pane;
    pane.clientWidth = q.width;
    pane.clientHeight = q.height;
    pane.matrix = camera.matrix;
    pane.zoom = camera.zoom;
    pane.panX = camera.panX;
    pane.panY = camera.panY;

    Renderer r;
    // Split over threads the picture is the same; it is only had sooner.
    // --threads asks for that many; by default as many as the picture's work keeps busy.
    if (q.threads) r.setThreads(*q.threads);
    else r.setThreadsByWork(defaultDrawingThreads());
    r.setWireframe(q.wireframe);
    r.setOutline(q.outline);
    // Identifiers as the pane keeps them: for dimming in view mode, for picking in edit mode.
    r.enableIds(q.edit ? !q.wireframe && !q.outline && s.screenSelection : drawing.apvt != 0);
    // Filled by drawActiveModel. When it says that parts became boxes, a message is printed but
    // the picture is still written, and the exit status depends on the writing alone.
    PaneDrawState state;
    drawActiveModel(r, state, doc, pane, true, drawing);
    if (state.asBoxes)
        printError(f.path + ": parts drawn as boxes: " + std::to_string(state.primitives) +
                   " primitives are more than the budget of " + std::to_string(drawing.primitiveBudget));
    return writePictureOrSay(r.image(), q.output) ? kExitOk : kExitFailed;
}

Action defineRender(CommandArgs& args) {
    // The callbacks below capture r, which refers to the object q owns and not to a local copy.
    // The returned action holds q, so the references remain valid after this function has
    // returned.
    auto q = std::make_shared<RenderRequest>();
    RenderRequest& r = *q;
    args.file(r.file, "the model file to draw");
    addPictureOutput(args, r.output);
    addLibraryOption(args, r.library);
    args.value("size", [&r](const std::string& t) { takeSize(t, r); }, "WxH",
               "the pane's client size, at least 10x10; the picture is that size rounded down to multiples of 4")
        ->default_str("1024x768");
    args.value("view", [&r](const std::string& t) { takeView(t, r); }, "top|below|left|right|front|back|3d",
               "the view direction")
        ->default_str("3d");
    // The parser can check just the lower bound of 1; whether the step exists depends on the model
    // and is tested in runRender.
    args.number("step", r.step, 1, 1 << 30, "N", "in view mode, the model up to building step N (default: the last)");
    args.flag("edit", r.edit, "edit mode: every step, fitted as the Fit zoom does, studs as --stud-mode says");
    args.number("stud-mode", r.studMode, 0, 3, "0-3", "studs in edit mode: 0 none, 1 lines, 2 coarse, 3 normal")
        ->default_str("2");
    args.number("apvt", r.apvt, 0, 3, "0-3",
                "how earlier steps look: 0 as the others, 1 half brightness, 2 grey, 3 every second pixel at half "
                "brightness; above 0 an extra last step shows the whole model dimmed")
        ->default_str("0");
    args.flag("bfc", r.bfc, "back-face culling of BFC-certified parts");
    args.number("background", r.background, 0, 1 << 30, "N",
                "the background colour number, 0 to 31 (larger numbers stand for 15, white)");
    args.flag("no-shading", r.noShading, "flat colours without the shading of the faces");
    args.flag("outline", r.outline, "parts as the 12 edges of their bounding boxes");
    args.flag("wireframe", r.wireframe, "edges only");
    args.number("threads", r.threads, 1, 256, "N",
                "the threads the drawing is split over (default: the processor's cores); the picture is the same");
    args.text("model", r.model, "NAME",
              "of a file holding several models, the one to draw, compared without regard to case (default: the "
              "first)");
    return [q] { return runRender(*q); };
}

}  // namespace

TALVO_CLI_COMMAND("render",
                  "Draws a model as a pane of that size shows it and writes the picture as BMP or PNG.", defineRender);

}  // namespace talvo::cli
