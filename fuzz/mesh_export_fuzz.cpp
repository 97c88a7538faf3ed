// Arbitrary bytes as model text, exported as each 3D file: whatever the coordinates, colours
// and BFC statements, the scene is built and every file's bytes are made.
#include <cstdint>
#include <string_view>

#include "geometry/element_list.h"
#include "ldraw/reader.h"
#include "output/mesh_export.h"
#include "output/mesh_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    talvo::ElementList model;
    talvo::readModel(model, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), "fuzz");
    talvo::SceneOptions options;
    options.lastStep = flags & 1 ? 1 + (flags >> 4) : -1;
    options.studs = (flags & 2) == 0;
    options.mainColour = flags & 4 ? 16 : 7;
    const talvo::Scene scene = talvo::buildScene(model, options);
    (void)talvo::sceneBox(scene);
    for (talvo::MeshFormat f : {talvo::MeshFormat::Glb, talvo::MeshFormat::Gltf, talvo::MeshFormat::Stl, talvo::MeshFormat::Obj})
        (void)talvo::meshFileBytes(scene, f, "fuzz.mtl");
    (void)talvo::mtlFile(scene);
    return 0;
}
