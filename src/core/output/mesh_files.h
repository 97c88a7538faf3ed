// The 3D files a scene is written as: glTF 2.0 (binary .glb, or .gltf text with its buffer
// inside), binary STL and OBJ with its MTL. Each function gives the file's bytes.
//
// Units and axes: glTF and OBJ in metres with Y up (LDraw's -Y), STL in millimetres with Z up
// (LDraw's -Y) for slicers; one LDraw unit is 0.4 mm. Both maps are rotations, so faces keep
// their facing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "common/math.h"
#include "output/mesh_scene.h"

namespace talvo {

// Metres per LDraw unit, and millimetres.
constexpr double kMetresPerUnit = 0.0004;
constexpr double kMillimetresPerUnit = 0.4;

// A point of LDraw space in glTF's (and the OBJ file's): metres, Y up, right-handed.
constexpr Vec3 toMetresYUp(const Vec3& p) { return Vec3(p.x, -p.y, -p.z) * kMetresPerUnit; }
// A point of LDraw space in the STL file's: millimetres, Z up, right-handed.
constexpr Vec3 toMillimetresZUp(const Vec3& p) { return Vec3(p.x, p.z, -p.y) * kMillimetresPerUnit; }

// The glTF document: one glTF mesh for each of the scene's meshes (an indexed primitive for
// each group, its normals smooth across the mesh's smooth edges), one node for each scene node with its placement (a translation, or a
// matrix where the part is turned), one material for each colour and sidedness, and one buffer
// that `binary` receives: given as a data URI with embedBuffer, else the GLB's own chunk.
std::string gltfJson(const Scene& scene, std::string& binary, bool embedBuffer);

// The .glb file: the header, the JSON chunk and the binary chunk.
std::string glbFile(const Scene& scene);
// The .gltf file, its buffer a base64 data URI.
std::string gltfFile(const Scene& scene);

// The binary STL file: every placed triangle, certified faces facing out (a mirroring
// placement turns them round), with its unit normal.
std::string stlFile(const Scene& scene);

// The OBJ file that names mtlName as its material library: a group for each placed mesh (the
// part's name and its place in the file, "3001.dat_7"), a material for each colour; and the
// MTL file with those materials.
std::string objFile(const Scene& scene, const std::string& mtlName);
std::string mtlFile(const Scene& scene);

// A colour as the OBJ and MTL files tell them apart: its table and number.
using ObjColour = std::pair<const ColorTable*, int32_t>;

// The colour of a group in its table (the scene's where the group names none).
ObjColour objColourOf(const Scene& scene, const MeshGroup& g);

// The materials' names in the OBJ and MTL files, for every colour the scene uses: the colour's
// name with blanks as '_', the colour number added where two colours would share a name.
std::map<ObjColour, std::string> objMaterialNames(const Scene& scene);

// Base64 of the bytes, with padding.
std::string base64(const std::string& bytes);

// Appends the three coordinates as little-endian 32-bit floats, as glTF buffers and STL hold them.
void appendFloats(std::string& out, const Vec3& v);

}  // namespace talvo
