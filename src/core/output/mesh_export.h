// Exporting a model as a 3D file: the one path that talvo-cli mesh and the editor's
// File > Export 3D Model take. The format follows the file's ending.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "geometry/bounds.h"
#include "output/mesh_scene.h"

namespace talvo {

class ElementList;

enum class MeshFormat { Glb, Gltf, Stl, Obj };

// The format a file name's ending asks for (.glb, .gltf, .stl, .obj in any case); none for others.
std::optional<MeshFormat> meshFormatFor(const std::filesystem::path& path);

// The ending of a format's files, with its dot (".glb").
const char* meshFormatEnding(MeshFormat format);

// What an export wrote.
struct MeshExportResult {
    bool ok = false;
    std::string error;           // why not, naming the file
    int64_t triangles = 0;       // every triangle written, quadrilaterals as two
    int64_t partReferences = 0;  // the part references placed
    int64_t meshes = 0;          // the distinct meshes (glTF), one for each part, colour and facing
    Box box;                     // of every triangle corner, in LDraw units
    std::filesystem::path written;  // the file, and for OBJ the MTL beside it
    std::filesystem::path materials;
};

// Writes the model as the ending of `out` says (the format must be one of meshFormatFor's):
// .glb / .gltf, .stl, or .obj with its .mtl of the same name beside it. Each file replaces an
// older one only when completely written.
MeshExportResult exportMesh(const ElementList& model, const std::filesystem::path& out, const SceneOptions& options);

// The file's bytes for a scene (for OBJ the OBJ file, naming mtlName).
std::string meshFileBytes(const Scene& scene, MeshFormat format, const std::string& mtlName);

}  // namespace talvo
