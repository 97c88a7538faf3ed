// talvo-cli mesh: a model as a 3D file (glTF, STL, OBJ), the export of the editor's
// File > Export 3D Model.
#include <cstdio>
#include <iostream>
#include <memory>

#include "app/settings.h"
#include "command.h"
#include "common/context.h"
#include "geometry/element_list.h"
#include "ldraw/part_cache.h"
#include "library_option.h"
#include "model_loading.h"
#include "output/mesh_export.h"
#include "output/mesh_files.h"

namespace talvo::cli {

namespace {

struct MeshArgs {
    std::string file, output;
    std::optional<std::string> library, model;
    std::optional<int> step;
    bool noStuds = false;
};

// The model named by --model: one of the file's, else a part of the library.
ElementList* modelToExport(const LoadedFile& f, const std::optional<std::string>& name, std::string& error) {
    // The file's own models come first, so one of them hides a library part of the same name.
    // Without --model there is no name to look up, and a failure is returned as it is.
    ElementList* model = chooseModel(f, name, error);
    if (model || !name) return model;
    ElementList* part = partCache().acquire(*name);
    // acquire() giving a pointer is not enough: a name the cache noted as missing is refused as
    // well.
    if (part && !partCache().wasMissing(*name)) return part;
    // Added to the text chooseModel() left in error, so the message covers both places that were
    // searched.
    error += ", and no part of the library has that name";
    return nullptr;
}

// "%g" keeps six significant digits and drops trailing zeros, so 0.0800000001 prints as 0.08. The
// longest such text is far shorter than 32 characters.
std::string formatNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The box's size in the file's unit and axes.
void printSize(const Box& box, MeshFormat format) {
    // Both corners are converted first and subtracted afterwards. Turning the axes can change a
    // sign and leave hi below lo, hence fabs: corners at 0 and -9.6 give 9.6.
    const bool stl = format == MeshFormat::Stl;
    const Vec3 lo = stl ? toMillimetresZUp(box.lo) : toMetresYUp(box.lo);
    const Vec3 hi = stl ? toMillimetresZUp(box.hi) : toMetresYUp(box.hi);
    std::cout << "size: " << formatNumber(std::fabs(hi.x - lo.x)) << ' ' << formatNumber(std::fabs(hi.y - lo.y)) << ' '
              << formatNumber(std::fabs(hi.z - lo.z)) << (stl ? " mm" : " m") << '\n';
}

void printResult(const MeshExportResult& r, MeshFormat format) {
    std::cout << "written: " << r.written.string() << '\n';
    // Printed only when the export names a materials file.
    if (!r.materials.empty()) std::cout << "materials: " << r.materials.string() << '\n';
    std::cout << "triangles: " << r.triangles << '\n' << "part references: " << r.partReferences << '\n';
    std::cout << "meshes: " << r.meshes << '\n';
    // A box without points has no size, so the line is left out.
    if (r.box.holdsPoints()) printSize(r.box, format);
}

int runMesh(const MeshArgs& a) {
    // The format is settled from the ending before the model is opened, so a wrong ending is a
    // usage error at once. Here it only selects the unit for printSize(); exportMesh() is given
    // the path itself.
    const std::optional<MeshFormat> format = meshFormatFor(a.output);
    if (!format) throw UsageError("the output file ends in .glb, .gltf, .stl or .obj, not '" + a.output + "'");
    std::optional<LoadedFile> f = openModelFile(a.library, a.file);
    if (!f) return kExitFailed;
    std::string error;
    const ElementList* model = modelToExport(*f, a.model, error);
    if (!model) {
        printError(error);
        return kExitFailed;
    }
    // max() lets --step 1 pass for a model whose step count is 0. With 4 steps, 4 is accepted and
    // 5 refused, and the message gives the true count.
    if (a.step && *a.step > std::max(model->stepCount(), 1)) {
        printError(f->path + ": step " + std::to_string(*a.step) + " is beyond the " +
                   std::to_string(model->stepCount()) + " steps of the model");
        return kExitFailed;
    }
    SceneOptions options;
    // Without --step this is -1, a value the option cannot produce itself, as its range starts at
    // 1.
    options.lastStep = a.step.value_or(-1);
    options.studs = !a.noStuds;
    options.mainColour = settings().previewColor;
    const MeshExportResult r = exportMesh(*model, a.output, options);
    // The result lines are printed only after a successful export; on failure the reason is all
    // that comes out.
    if (!r.ok) {
        printError(r.error);
        return kExitFailed;
    }
    printResult(r, *format);
    return kExitOk;
}

Action defineMesh(CommandArgs& args) {
    auto a = std::make_shared<MeshArgs>();
    args.file(a->file, "the model file to export");
    args.output(a->output, "OUT.glb|OUT.gltf|OUT.stl|OUT.obj",
                "the 3D file, its format by its ending: glTF binary or text (metres, Y up), binary STL "
                "(millimetres, Z up) or OBJ with an .mtl of the same name beside it (metres, Y up)");
    addLibraryOption(args, a->library);
    args.text("model", a->model, "NAME",
              "the sub-model to export (default: the first), or a part of the library by its file name");
    // The upper bound, 1073741824, still fits an int. Whether the model has that many steps is
    // known only in runMesh(), after loading.
    args.number("step", a->step, 1, 1 << 30, "N", "the model as it stands at the end of building step N (default: the last)");
    args.flag("no-studs", a->noStuds, "leave the studs out");
    return [a] { return runMesh(*a); };
}

}  // namespace

TALVO_CLI_COMMAND("mesh", "Writes a model as a 3D file: glTF (.glb, .gltf), binary STL or OBJ with its MTL.", defineMesh);

}  // namespace talvo::cli
