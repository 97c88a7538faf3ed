// talvo-cli render: draws a model as a pane of the editor shows it and writes the picture.
#include <algorithm>
#include <charconv>
#include <iostream>
#include <optional>

#include "app/settings.h"
#include "command.h"
#include "common/context.h"
#include "common/error.h"
#include "library/library_files.h"
#include "library_option.h"
#include "model_loading.h"
#include "render/model_drawing.h"
#include "render/png_writer.h"
#include "render/renderer.h"
#include "render/view_camera.h"

namespace talvo::cli {

namespace {

constexpr const char* kName = "render";

struct ViewName {
    const char* name;
    ViewType type;
};
constexpr ViewName kViews[] = {{"top", VIEW_TOP},     {"below", VIEW_BELOW}, {"left", VIEW_LEFT}, {"right", VIEW_RIGHT},
                               {"front", VIEW_FRONT}, {"back", VIEW_BACK},   {"3d", VIEW_3D}};

enum class PictureFormat { Bmp, Png };

struct RenderRequest {
    std::string file, output;
    PictureFormat format = PictureFormat::Bmp;
    int width = 1024, height = 768;
    ViewType view = VIEW_3D;
    std::optional<int> step;
    bool edit = false;
    std::optional<int> studMode, apvt, background;
    bool bfc = false, noShading = false, outline = false, wireframe = false;
    std::optional<std::string> model;
};

// A whole decimal number, nothing around it.
std::optional<int> parseInt(const std::string& s) {
    int v = 0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, v);
    if (ec != std::errc() || ptr != end || s.empty()) return std::nullopt;
    return v;
}

std::optional<PictureFormat> formatOf(const std::string& path) {
    const std::string lower = lowerAscii(path);
    auto endsWith = [&lower](const char* ext) {
        const std::string e(ext);
        return lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
    };
    if (endsWith(".bmp")) return PictureFormat::Bmp;
    if (endsWith(".png")) return PictureFormat::Png;
    return std::nullopt;
}

// An integer option within [lo, hi]; false with a message when it is given and not such a number.
bool intOption(Args& args, const char* name, int lo, int hi, std::optional<int>& value, std::string& error) {
    std::string text;
    if (!args.option(name, text)) return true;
    const auto v = parseInt(text);
    if (!v || *v < lo || *v > hi) {
        error = "option --" + std::string(name) + " takes a number from " + std::to_string(lo) + " to " +
                std::to_string(hi) + ", not '" + text + "'";
        return false;
    }
    value = v;
    return true;
}

bool parseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    const auto a = parseInt(text.substr(0, x)), b = parseInt(text.substr(x + 1));
    if (!a || !b) return false;
    w = *a;
    h = *b;
    return true;
}

// Reads the options; an empty text means success.
std::string parseRequest(Args& args, RenderRequest& q) {
    std::string error, text;
    if (args.option("size", text)) {
        if (!parseSize(text, q.width, q.height)) return "option --size takes WIDTHxHEIGHT, not '" + text + "'";
        if (q.width < 10 || q.height < 10) return "the picture must be at least 10x10 pixels";
        if (int64_t{q.width} * q.height > Renderer::kMaxPixels) return "the picture is too large";
    }
    if (args.option("view", text)) {
        const std::string v = lowerAscii(text);
        bool found = false;
        for (const ViewName& n : kViews)
            if (v == n.name) {
                q.view = n.type;
                found = true;
            }
        if (!found) return "option --view takes top, below, left, right, front, back or 3d, not '" + text + "'";
    }
    if (!intOption(args, "step", 1, 1 << 30, q.step, error)) return error;
    if (!intOption(args, "stud-mode", 0, 3, q.studMode, error)) return error;
    if (!intOption(args, "apvt", 0, 3, q.apvt, error)) return error;
    if (!intOption(args, "background", 0, 1 << 30, q.background, error)) return error;
    if (args.option("model", text)) q.model = text;
    q.edit = args.flag("edit");
    q.bfc = args.flag("bfc");
    q.noShading = args.flag("no-shading");
    q.outline = args.flag("outline");
    q.wireframe = args.flag("wireframe");
    if (q.outline && q.wireframe) return "--outline and --wireframe exclude each other";
    return "";
}

ElementList* chooseModel(const LoadedFile& f, const std::optional<std::string>& name, std::string& error) {
    if (f.models().empty()) {
        error = f.path + ": no model in the file";
        return nullptr;
    }
    if (!name) return f.models().front().get();
    std::string names;
    for (const auto& m : f.models()) {
        if (equalsNoCase(m->name(), *name)) return m.get();
        names += (names.empty() ? "" : ", ") + m->name();
    }
    error = f.path + ": no model named '" + *name + "' (the file holds: " + names + ")";
    return nullptr;
}

void applySettings(const RenderRequest& q, AppSettings& s) {
    s.apvt = q.apvt.value_or(0);
    if (q.studMode) s.studMode = *q.studMode;
    if (q.bfc) s.enableBFC = 1;
    if (q.background) s.backgroundColor = *q.background;
    if (q.noShading) s.shading = 0;
}

bool writePicture(const Renderer& r, const RenderRequest& q) {
    return q.format == PictureFormat::Png ? writePng(r.image(), q.output) : r.writeBmp(q.output);
}

int runRender(const std::vector<std::string>& argv) {
    std::vector<std::string> rest = argv;
    RenderRequest q;
    std::string error;
    bool haveOutput = false;
    if (!takeOutputOption(rest, q.output, haveOutput, error)) return usageError(kName, error);
    if (!haveOutput) return usageError(kName, "no output file given (-o OUT.bmp or -o OUT.png)");
    const auto format = formatOf(q.output);
    if (!format) return usageError(kName, "the output file must end in .bmp or .png: " + q.output);
    q.format = *format;
    Args args(rest);
    const LibraryChoice library = libraryOption(args);
    error = parseRequest(args, q);
    if (!error.empty()) return usageError(kName, error);
    const std::vector<std::string> files = args.positional();
    if (!args.error().empty()) return usageError(kName, args.error());
    if (files.size() != 1) return usageError(kName, files.empty() ? "no FILE given" : "more than one FILE given");
    q.file = files[0];
    if (library.source == "--library" && !library.ok()) {
        printError(libraryProblem(library));
        return kExitFailed;
    }

    const LoadedFile f = loadModelFile(q.file, true);
    if (!f.ok) {
        printError(f.error);
        return kExitFailed;
    }
    reportReading(f);
    ElementList* model = chooseModel(f, q.model, error);
    if (!model) {
        printError(error);
        return kExitFailed;
    }

    AppSettings& s = settings();
    applySettings(q, s);
    const DrawSettings drawing = DrawSettings::from(s);
    ActiveModelView doc;
    doc.model = model;
    doc.editMode = q.edit;
    doc.stepCount = model->stepCount() + (drawing.apvt != 0 ? 1 : 0);
    doc.step = q.step.value_or(model->stepCount());
    if (!q.edit && q.step && *q.step > std::max(doc.stepCount, 1)) {
        printError(f.path + ": step " + std::to_string(*q.step) + " is beyond the " + std::to_string(doc.stepCount) +
                   " steps of the model");
        return kExitFailed;
    }

    const ViewAngles angles{s.devRotX, s.devRotY, s.devRotZ};
    ViewCamera camera(q.view, angles);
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
    r.setThreads(defaultDrawingThreads());
    r.setWireframe(q.wireframe);
    r.setOutline(q.outline);
    // Identifiers as the pane keeps them: for dimming in view mode, for picking in edit mode.
    r.enableIds(q.edit ? !q.wireframe && !q.outline && s.screenSelection : drawing.apvt != 0);
    PaneDrawState state;
    drawActiveModel(r, state, doc, pane, true, drawing);
    if (!writePicture(r, q)) {
        printError(q.output + ": the picture could not be written");
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

TALVO_CLI_COMMAND("render",
                  "render FILE -o OUT.bmp|OUT.png [--library DIR] [--size WxH] "
                  "[--view top|below|left|right|front|back|3d] [--step N] [--edit] [--stud-mode 0-3] [--apvt 0-3] "
                  "[--bfc] [--background N] [--no-shading] [--outline] [--wireframe] [--model NAME]",
                  "Draws a model as a pane of that size shows it and writes the picture as BMP or PNG.", runRender);

}  // namespace talvo::cli
