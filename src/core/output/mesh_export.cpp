/*
 * Turns a model into a 3D file in one pass: the output name's ending picks the format, the model
 * becomes a scene, and the scene becomes bytes that replace the file. Failures come back as text
 * in the result, whose ok is set only by the last write.
 */
#include "output/mesh_export.h"

#include <cerrno>
#include <cstring>

#include "common/atomic_file.h"
#include "common/text.h"
#include "output/mesh_files.h"

namespace talvo {

namespace {

struct FormatEnding {
    MeshFormat format;
    const char* ending;
};

// Read in both directions, by meshFormatFor and meshFormatEnding, so a new format needs its ending
// here as well as a case in meshFileBytes.
constexpr FormatEnding kEndings[] = {
    {MeshFormat::Glb, ".glb"}, {MeshFormat::Gltf, ".gltf"}, {MeshFormat::Stl, ".stl"}, {MeshFormat::Obj, ".obj"}};

// Writes one file; false with the reason in error.
bool writeFile(const std::filesystem::path& path, const std::string& bytes, std::string& error) {
    if (replaceFileAtomically(path, bytes)) return true;
    error = path.string() + ": the file could not be written (" + std::strerror(errno) + ")";
    return false;
}

}  // namespace

std::optional<MeshFormat> meshFormatFor(const std::filesystem::path& path) {
    // Both sides are put in capitals, so "car.GLB" matches ".glb". Only the last ending counts.
    const std::string ending = upperAscii(path.extension().string());
    for (const FormatEnding& e : kEndings)
        if (ending == upperAscii(e.ending)) return e.format;
    return std::nullopt;
}

const char* meshFormatEnding(MeshFormat format) {
    for (const FormatEnding& e : kEndings)
        if (e.format == format) return e.ending;
    return "";
}

std::string meshFileBytes(const Scene& scene, MeshFormat format, const std::string& mtlName) {
    switch (format) {
        case MeshFormat::Glb: return glbFile(scene);
        case MeshFormat::Gltf: return gltfFile(scene);
        case MeshFormat::Stl: return stlFile(scene);
        case MeshFormat::Obj: return objFile(scene, mtlName);
    }
    return {};
}

MeshExportResult exportMesh(const ElementList& model, const std::filesystem::path& out, const SceneOptions& options) {
    MeshExportResult result;
    const std::optional<MeshFormat> format = meshFormatFor(out);
    // Checked before the scene is built, so a wrong name costs no work and writes nothing.
    if (!format) {
        result.error = out.string() + ": the file name ends in none of .glb, .gltf, .stl, .obj";
        return result;
    }
    const Scene scene = buildScene(model, options);
    // The counts, box and paths are filled in before anything is written, so they say nothing
    // about success.
    result.triangles = scene.triangles;
    result.partReferences = scene.partReferences;
    result.meshes = static_cast<int64_t>(scene.meshes.size());
    result.box = sceneBox(scene);
    result.written = out;
    // The MTL goes first: if it fails, the OBJ that would name it is not written.
    if (*format == MeshFormat::Obj) {
        result.materials = std::filesystem::path(out).replace_extension(".mtl");
        if (!writeFile(result.materials, mtlFile(scene), result.error)) return result;
    }
    // Only the file name, as the two files lie side by side: "out/car.obj" names "car.mtl". For
    // the other formats it is empty and unused.
    const std::string mtlName = result.materials.filename().string();
    result.ok = writeFile(out, meshFileBytes(scene, *format, mtlName), result.error);
    return result;
}

}  // namespace talvo
