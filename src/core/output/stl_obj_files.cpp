// The binary STL and the OBJ / MTL files of a scene: every placed triangle in the file's own
// axes and unit, a mirroring placement turning certified faces back round.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "color/color_table.h"
#include "output/mesh_files.h"
#include "output/mesh_materials.h"

namespace talvo {

namespace {

// A binary STL has its triangle count right after a header of this fixed length, so stlFile pads
// its text to exactly this size.
constexpr size_t kStlHeaderBytes = 80;
// Twelve 4-byte floats for the normal and three corners, then a 2-byte attribute field: 48 + 2 =
// 50.
constexpr size_t kStlTriangleBytes = 50;

// A placed triangle: the corners of the group placed, turned round under a mirroring placement
// unless the group is two-sided.
struct PlacedTriangle {
    Vec3 a, b, c;
};

// Corners are read in threes, and one or two left over are dropped: 7 corners give the triangles
// at k = 0 and k = 3.
template <class Fn>
void forEachPlacedTriangle(const Scene& scene, Fn&& fn) {
    forEachPlacedMesh(scene, [&](const SceneNode& node, const Mat3& m, const Vec3& t, int det) {
        for (const MeshGroup& g : scene.meshes[static_cast<size_t>(node.mesh)].groups) {
            // A negative determinant reverses the direction in which the corners run round the
            // face; exchanging the last two restores it.
            const bool turn = det < 0 && !g.twoSided;
            for (size_t k = 0; k + 2 < g.corners.size(); k += 3) {
                const Vec3 a = m * g.corners[k] + t, b = m * g.corners[k + 1] + t, c = m * g.corners[k + 2] + t;
                fn(node, g, turn ? PlacedTriangle{a, c, b} : PlacedTriangle{a, b, c});
            }
        }
    });
}

// A triangle without area has a normal of length 0. It stays zero here, as dividing by that length
// would put NaN into the file.
Vec3 unitOrZero(const Vec3& n) {
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return length > 0 ? n * (1 / length) : Vec3();
}

// A number as the text files hold it: seven significant digits at most.
void appendNumber(std::string& out, double v) {
    char text[32];
    // to_chars writes a decimal point whatever the locale. Negative zero compares equal to 0 and
    // so comes out as "0"; 1234567.8 comes out as "1234568".
    const auto r = std::to_chars(text, text + sizeof text, v == 0 ? 0.0 : v, std::chars_format::general, 7);
    out.append(text, r.ptr);
}

void appendLine(std::string& out, const char* key, const Vec3& v) {
    out += key;
    for (int k = 0; k < 3; ++k) {
        out += ' ';
        appendNumber(out, v[k]);
    }
    out += '\n';
}

// Blanks (and anything below them) as '_': OBJ names are single words.
std::string oneWord(std::string text) {
    // Without the cast, bytes from 0x80 up, as in UTF-8 names, would be negative where char is
    // signed and be replaced too.
    std::replace_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }, '_');
    return text.empty() ? "_" : text;
}

// A mesh with each distinct corner once: the points, and for each group its triangles' corners
// as positions among them.
struct IndexedMesh {
    std::vector<Vec3> points;
    // One entry for each group, even an empty one, so that corners[g] belongs to groups[g] of the
    // mesh; objFile relies on that.
    std::vector<std::vector<uint32_t>> corners;
};

struct PointHash {
    size_t operator()(const Vec3& p) const {
        const std::hash<double> h;
        // The factors make the order of the coordinates count: with a plain exclusive or, (1, 2,
        // 0) and (2, 1, 0) would share a hash.
        return h(p.x) ^ (h(p.y) * 31) ^ (h(p.z) * 1009);
    }
};

IndexedMesh indexedMesh(const PartMesh& mesh) {
    IndexedMesh out;
    std::unordered_map<Vec3, uint32_t, PointHash> index;
    for (const MeshGroup& g : mesh.groups) {
        std::vector<uint32_t>& corners = out.corners.emplace_back();
        corners.reserve(g.corners.size());
        for (const Vec3& p : g.corners) {
            // The position offered is the one a new point gets; for a known point emplace keeps
            // the old entry. Corners p q r, r q s give the points p q r s and the positions 0 1 2,
            // 2 1 3. The index spans the groups, so neighbours in different colours share points.
            const auto [it, added] = index.emplace(p, static_cast<uint32_t>(out.points.size()));
            if (added) out.points.push_back(p);
            corners.push_back(it->second);
        }
    }
    return out;
}

void appendIndex(std::string& out, size_t v) {
    char text[24];
    const auto r = std::to_chars(text, text + sizeof text, v);
    out.append(text, r.ptr);
}

// "f a//n b//n c//n": the corners' positions after the vertices written before this mesh, the
// face's normal the last one written.
void appendFace(std::string& out, size_t verticesBefore, size_t normal, std::array<uint32_t, 3> corners) {
    out += 'f';
    for (uint32_t c : corners) {
        out += ' ';
        // OBJ counts vertices from 1 and through the whole file: after 8 vertices of earlier
        // meshes, position 0 here is vertex 9.
        appendIndex(out, verticesBefore + c + 1);
        out += "//";
        appendIndex(out, normal);
    }
    out += '\n';
}

}  // namespace

std::string stlFile(const Scene& scene) {
    // The text must not begin with "solid", by which readers recognise the text form of STL.
    std::string out = "TALVO binary STL, millimetres, Z up";
    out.resize(kStlHeaderBytes, ' ');
    const size_t countAt = out.size();
    out.append(4, '\0');
    uint32_t count = 0;
    out.reserve(out.size() + static_cast<size_t>(scene.triangles) * kStlTriangleBytes);
    forEachPlacedTriangle(scene, [&](const SceneNode&, const MeshGroup&, const PlacedTriangle& f) {
        // The normal is taken from the converted corners, so that it lies in the same axes as the
        // points written after it.
        const Vec3 a = toMillimetresZUp(f.a), b = toMillimetresZUp(f.b), c = toMillimetresZUp(f.c);
        appendFloats(out, unitOrZero(faceNormal(a, b, c)));
        appendFloats(out, a);
        appendFloats(out, b);
        appendFloats(out, c);
        out.append(2, '\0');
        ++count;
    });
    // Low byte first, whatever the machine: 300 triangles give 2C 01 00 00.
    for (int k = 0; k < 4; ++k) out[countAt + static_cast<size_t>(k)] = static_cast<char>((count >> (8 * k)) & 0xFF);
    return out;
}

ObjColour objColourOf(const Scene& scene, const MeshGroup& g) { return {g.table ? g.table : scene.colours, g.colour}; }

// Both files take their names from here, so that a usemtl in the OBJ finds its newmtl in the MTL.
// A name used by one colour stays plain; two colours called Red with the numbers 4 and 5 become
// Red_4 and Red_5, and a second 4 from another table becomes Red_4_2.
std::map<ObjColour, std::string> objMaterialNames(const Scene& scene) {
    std::set<ObjColour> colours;
    for (const PartMesh& mesh : scene.meshes)
        for (const MeshGroup& g : mesh.groups) colours.insert(objColourOf(scene, g));
    std::map<std::string, int> uses;
    // Counted after oneWord, since "Light Red" and "Light_Red" clash once the blank is replaced.
    for (const ObjColour& c : colours) ++uses[oneWord(colorName(*c.first, c.second))];
    std::map<ObjColour, std::string> names;
    std::set<std::string> taken;
    for (const ObjColour& c : colours) {
        const std::string name = oneWord(colorName(*c.first, c.second));
        std::string unique = uses[name] > 1 ? name + "_" + std::to_string(c.second) : name;
        // The same number in two tables: the later one counted on.
        for (int k = 2; !taken.insert(unique).second; ++k) unique = name + "_" + std::to_string(c.second) + "_" + std::to_string(k);
        names[c] = unique;
    }
    return names;
}

std::string mtlFile(const Scene& scene) {
    std::string out = "# TALVO materials, one for each colour\n";
    for (const auto& [colour, name] : objMaterialNames(scene)) {
        const MeshMaterial m = meshMaterial(*colour.first, colour.second, false);
        out += "\nnewmtl " + name + "\n";
        appendLine(out, "Kd", Vec3(m.rgb[0], m.rgb[1], m.rgb[2]));
        appendLine(out, "Ka", Vec3());
        appendLine(out, "Ks", m.metallic > 0 ? Vec3(m.rgb[0], m.rgb[1], m.rgb[2]) : Vec3(0.1, 0.1, 0.1));
        out += "d ";
        appendNumber(out, m.alpha);
        out += "\nPm ";
        appendNumber(out, m.metallic);
        out += "\nPr ";
        appendNumber(out, m.roughness);
        out += "\nillum 2\n";
    }
    return out;
}

std::string objFile(const Scene& scene, const std::string& mtlName) {
    const std::map<ObjColour, std::string> materials = objMaterialNames(scene);
    std::string out = "# TALVO model " + oneWord(scene.root().name) + ": metres, Y up\nmtllib " + mtlName + "\n";
    std::vector<std::optional<IndexedMesh>> indexed(scene.meshes.size());
    size_t vertices = 0, normals = 0, groups = 0;
    forEachPlacedMesh(scene, [&](const SceneNode& node, const Mat3& m, const Vec3& t, int det) {
        std::optional<IndexedMesh>& mesh = indexed[static_cast<size_t>(node.mesh)];
        // Indexed at the first placing of a mesh and used again at later ones, as the positions
        // don't depend on the placement.
        if (!mesh) mesh = indexedMesh(scene.meshes[static_cast<size_t>(node.mesh)]);
        out += "g " + oneWord(node.name) + "_" + std::to_string(++groups) + "\n";
        std::vector<Vec3> placed;
        placed.reserve(mesh->points.size());
        for (const Vec3& p : mesh->points) {
            placed.push_back(toMetresYUp(m * p + t));
            appendLine(out, "v", placed.back());
        }
        const std::vector<MeshGroup>& meshGroups = scene.meshes[static_cast<size_t>(node.mesh)].groups;
        for (size_t g = 0; g < meshGroups.size(); ++g) {
            out += "usemtl " + materials.at(objColourOf(scene, meshGroups[g])) + "\n";
            const bool turn = det < 0 && !meshGroups[g].twoSided;
            const std::vector<uint32_t>& k = mesh->corners[g];
            for (size_t c = 0; c + 2 < k.size(); c += 3) {
                const uint32_t a = k[c], b = turn ? k[c + 2] : k[c + 1], d = turn ? k[c + 1] : k[c + 2];
                // The face has a normal of its own, which keeps it flat. It is written and counted
                // first, because the face refers to it by that count.
                appendLine(out, "vn", unitOrZero(faceNormal(placed[a], placed[b], placed[d])));
                ++normals;
                appendFace(out, vertices, normals, {a, b, d});
            }
        }
        // Added after the faces, which need the number of vertices before this mesh.
        vertices += placed.size();
    });
    return out;
}

}  // namespace talvo
