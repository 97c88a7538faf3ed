// The glTF 2.0 files of a scene, the JSON made with nlohmann-json.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <array>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>
#include <nlohmann/json.hpp>

#include "color/color_table.h"
#include "output/mesh_files.h"
#include "output/mesh_materials.h"

namespace talvo {

namespace {

using Json = nlohmann::json;

constexpr int kArrayBuffer = 34962;         // bufferView target of vertex attributes
constexpr int kElementArrayBuffer = 34963;  // and of indices
constexpr int kFloat = 5126;                // accessor componentTypes
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;
constexpr int kTriangles = 4;        // primitive mode
constexpr uint32_t kGlbMagic = 0x46546C67, kJsonChunk = 0x4E4F534A, kBinChunk = 0x004E4942;

// A number with seven significant digits, so that the JSON holds 0.008 and not 0.0080000000000000002.
double tidy(double v) {
    // JSON has no form for NaN or infinity, so they become 0. The test for zero also turns -0 into
    // a plain 0.
    if (v == 0 || !std::isfinite(v)) return 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", v);
    return std::strtod(text, nullptr);
}

Json vec(const Vec3& v) { return Json::array({tidy(v.x), tidy(v.y), tidy(v.z)}); }

// The matrix of a placement in glTF's axes: the axis flip on both sides, the columns in order.
Json nodeMatrix(const Mat3& m, const Vec3& t) {
    static constexpr double kFlip[3] = {1, -1, -1};
    Json out = Json::array();
    for (int col = 0; col < 3; ++col) {
        // The outer loop runs over columns because glTF stores matrices by column, while m is read
        // by row. An entry changes sign when just one of its axes is flipped: row 0, column 1
        // does, row 1, column 2 does not.
        for (int row = 0; row < 3; ++row) out.push_back(tidy(kFlip[row] * kFlip[col] * m.m[3 * row + col]));
        out.push_back(0);
    }
    const Vec3 p = toMetresYUp(t);
    out.push_back(tidy(p.x));
    out.push_back(tidy(p.y));
    out.push_back(tidy(p.z));
    out.push_back(1);
    return out;
}

// Making a primitive appends its data to the caller's buffer and its descriptions to the arrays
// here. Their entries refer to each other by position, so nothing may be removed or reordered once
// added.
class GltfBuilder {
public:
    GltfBuilder(const Scene& scene, std::string& binary) : scene_(scene), bin_(binary) {}

    Json build(bool embedBuffer);

private:
    int material(const MeshGroup& g);
    int accessor(size_t offset, size_t count, const Box* bounds);
    int indexAccessor(const std::vector<uint32_t>& indices, size_t vertexCount);
    Json primitive(const PartMesh& mesh, const MeshGroup& g);
    Json node(const SceneNode& n) const;

    const Scene& scene_;
    std::string& bin_;
    Json accessors_ = Json::array(), views_ = Json::array(), materials_ = Json::array();
    // The table is part of the key because one colour number can stand for different colours in
    // different tables.
    std::map<std::tuple<const ColorTable*, int32_t, bool>, int> materialIndex_;
};

// The material of a group's colour, table and sidedness, made when first asked for.
int GltfBuilder::material(const MeshGroup& g) {
    // The fallback is settled before the key is made, so a group that names the scene's table
    // shares materials with one that names none. One of the two must be set, as the table is
    // dereferenced below.
    const ColorTable* table = g.table ? g.table : scene_.colours;
    const auto key = std::make_tuple(table, g.colour, g.twoSided);
    const auto it = materialIndex_.find(key);
    if (it != materialIndex_.end()) return it->second;
    const MeshMaterial m = meshMaterial(*table, g.colour, g.twoSided);
    // glTF takes baseColorFactor in linear light, so the three channels are converted; alpha is
    // not a colour and stays as it is.
    Json pbr = {{"baseColorFactor", Json::array({tidy(linearChannel(m.rgb[0])), tidy(linearChannel(m.rgb[1])),
                                                 tidy(linearChannel(m.rgb[2])), m.alpha})},
                {"metallicFactor", m.metallic},
                {"roughnessFactor", m.roughness}};
    Json j = {{"name", m.name}, {"pbrMetallicRoughness", pbr}};
    // glTF's defaults are opaque and single-sided, so only departures from them are written.
    if (m.transparent) j["alphaMode"] = "BLEND";
    if (m.twoSided) j["doubleSided"] = true;
    const int index = static_cast<int>(materials_.size());
    materials_.push_back(std::move(j));
    materialIndex_.emplace(key, index);
    return index;
}

// An accessor of count VEC3 floats at the buffer offset, with its own buffer view.
int GltfBuilder::accessor(size_t offset, size_t count, const Box* bounds) {
    // Each vertex takes three floats of four bytes: 24 vertices give 288 bytes. The view is added
    // first, so that its index is the last position when the accessor names it.
    views_.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", count * 12}, {"target", kArrayBuffer}});
    Json a = {{"bufferView", views_.size() - 1}, {"componentType", kFloat}, {"count", count}, {"type", "VEC3"}};
    // glTF requires min and max for positions; normals pass null and go without.
    if (bounds) {
        // The bounds of the floats as stored.
        a["min"] = Json::array();
        a["max"] = Json::array();
        for (int k = 0; k < 3; ++k) {
            a["min"].push_back(static_cast<float>(bounds->lo[k]));
            a["max"].push_back(static_cast<float>(bounds->hi[k]));
        }
    }
    accessors_.push_back(std::move(a));
    return static_cast<int>(accessors_.size() - 1);
}

// The corners of a group with each distinct point and normal once (as floats, in glTF's axes),
// and the triangles as positions among them.
struct IndexedCorners {
    std::vector<std::array<float, 6>> vertices;  // point, then normal
    std::vector<uint32_t> indices;
};

// Equal arrays must hash alike for the map to work. This holds for 0 and -0 too, which compare
// equal and have the same std::hash.
struct VertexHash {
    size_t operator()(const std::array<float, 6>& v) const {
        size_t h = 0;
        for (float f : v) h = h * 1000003u ^ std::hash<float>()(f);
        return h;
    }
};

// Merging needs the point and the normal to match, so a point on a sharp edge is kept once for
// each normal. Corners a b c a c d with equal normals give four vertices and the indices 0 1 2 0 2
// 3.
IndexedCorners indexedCorners(const PartMesh& mesh, const MeshGroup& g) {
    IndexedCorners out;
    const std::vector<Vec3> normals = cornerNormals(mesh, g);
    std::unordered_map<std::array<float, 6>, uint32_t, VertexHash> index;
    for (size_t k = 0; k < g.corners.size(); ++k) {
        const Vec3 p = toMetresYUp(g.corners[k]);
        // Normals turn with the points; the flip of two axes keeps their length.
        const Vec3& n = normals[k];
        const std::array<float, 6> v = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z),
                                        static_cast<float>(n.x), static_cast<float>(-n.y), static_cast<float>(-n.z)};
        // The next free position is offered each time, but emplace keeps the old entry when the
        // vertex is known, so it->second is right in both cases.
        const auto [it, added] = index.emplace(v, static_cast<uint32_t>(out.vertices.size()));
        if (added) out.vertices.push_back(v);
        out.indices.push_back(it->second);
    }
    return out;
}

// The indices at the end of the buffer (16 bits where they fit), padded to four bytes, with their
// accessor.
int GltfBuilder::indexAccessor(const std::vector<uint32_t>& indices, size_t vertexCount) {
    // With 65535 vertices the highest index is 65534. The value 65535 must not occur among 16-bit
    // indices, since glTF reserves it for primitive restart.
    const bool narrow = vertexCount <= 0xFFFF;
    const size_t offset = bin_.size();
    for (uint32_t i : indices) {
        for (int b = 0; b < (narrow ? 2 : 4); ++b) bin_ += static_cast<char>((i >> (8 * b)) & 0xFF);
    }
    // Measured before the padding, so that byteLength covers the indices alone. Three 16-bit
    // indices take 6 bytes and get 2 zeros, which lets the next floats begin at a multiple of
    // four.
    const size_t length = bin_.size() - offset;
    bin_.append((4 - bin_.size() % 4) % 4, '\0');
    views_.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}, {"target", kElementArrayBuffer}});
    accessors_.push_back({{"bufferView", views_.size() - 1},
                          {"componentType", narrow ? kUnsignedShort : kUnsignedInt},
                          {"count", indices.size()},
                          {"type", "SCALAR"}});
    return static_cast<int>(accessors_.size() - 1);
}

// Each offset is taken from the buffer's size just before its data is appended, so positions,
// normals and indices must each be written in one unbroken run. The bounds are gathered from
// values already rounded to float and so agree with the stored ones.
Json GltfBuilder::primitive(const PartMesh& mesh, const MeshGroup& g) {
    const IndexedCorners c = indexedCorners(mesh, g);
    Box bounds;
    const size_t positions = bin_.size();
    for (const auto& v : c.vertices) {
        const Vec3 p(v[0], v[1], v[2]);
        bounds.add(p);
        appendFloats(bin_, p);
    }
    const size_t normals = bin_.size();
    for (const auto& v : c.vertices) appendFloats(bin_, Vec3(v[3], v[4], v[5]));
    const size_t count = c.vertices.size();
    Json attributes = {{"POSITION", accessor(positions, count, &bounds)}, {"NORMAL", accessor(normals, count, nullptr)}};
    return {{"attributes", attributes},
            {"indices", indexAccessor(c.indices, count)},
            {"mode", kTriangles},
            {"material", material(g)}};
}

Json GltfBuilder::node(const SceneNode& n) const {
    Json j = {{"name", n.name}};
    // A plain shift is written as a translation and a zero shift not at all. Otherwise the matrix
    // carries the position as well, since glTF does not want both forms on an animated node and
    // one is enough.
    if (n.matrix.isIdentity()) {
        if (!(n.position == Vec3())) j["translation"] = vec(toMetresYUp(n.position));
    } else {
        j["matrix"] = nodeMatrix(n.matrix, n.position);
    }
    // A negative mesh means none. Mesh and child indices can be copied unchanged because build
    // writes meshes and nodes in the scene's own order.
    if (n.mesh >= 0) j["mesh"] = n.mesh;
    if (!n.children.empty()) j["children"] = n.children;
    return j;
}

// The meshes come first because making their primitives fills the buffer, accessors, views and
// materials read further down. Node 0 is named as the scene's only top node, so the scene must
// list its root first.
Json GltfBuilder::build(bool embedBuffer) {
    Json meshes = Json::array();
    for (const PartMesh& mesh : scene_.meshes) {
        Json primitives = Json::array();
        for (const MeshGroup& g : mesh.groups) primitives.push_back(primitive(mesh, g));
        meshes.push_back({{"name", mesh.name}, {"primitives", primitives}});
    }
    Json nodes = Json::array();
    for (const SceneNode& n : scene_.nodes) nodes.push_back(node(n));
    Json doc = {{"asset", {{"version", "2.0"}, {"generator", "TALVO"}}},
                {"scene", 0},
                {"scenes", Json::array({{{"name", scene_.root().name}, {"nodes", Json::array({0})}}})},
                {"nodes", nodes}};
    // glTF allows no empty arrays here, so a scene without meshes leaves these entries out
    // altogether.
    if (!meshes.empty()) {
        doc["meshes"] = meshes;
        doc["materials"] = materials_;
        doc["accessors"] = accessors_;
        doc["bufferViews"] = views_;
        Json buffer = {{"byteLength", bin_.size()}};
        // Without a uri, the first buffer of a GLB file refers to its binary chunk.
        if (embedBuffer) buffer["uri"] = "data:application/octet-stream;base64," + base64(bin_);
        doc["buffers"] = Json::array({buffer});
    }
    return doc;
}

// Shifting puts the lowest byte first on any machine, as GLB requires: 12 becomes 0C 00 00 00.
void appendWord(std::string& out, uint32_t v) {
    char bytes[4];
    for (int k = 0; k < 4; ++k) bytes[k] = static_cast<char>((v >> (8 * k)) & 0xFF);
    out.append(bytes, 4);
}

// A GLB chunk: length, type, the data padded to four bytes.
void appendChunk(std::string& out, uint32_t type, std::string data, char pad) {
    // Padded before the length is written, because a GLB chunk's length includes its padding. 10
    // bytes get 2 more, and a multiple of four gets none.
    data.append((4 - data.size() % 4) % 4, pad);
    appendWord(out, static_cast<uint32_t>(data.size()));
    appendWord(out, type);
    out += data;
}

}  // namespace

std::string gltfJson(const Scene& scene, std::string& binary, bool embedBuffer) {
    // Offsets are taken from the buffer's size, so it has to start empty.
    binary.clear();
    GltfBuilder builder(scene, binary);
    // With replace, a name that is not valid UTF-8 gets replacement characters; the default
    // handler would throw.
    return builder.build(embedBuffer).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string glbFile(const Scene& scene) {
    std::string binary;
    const std::string json = gltfJson(scene, binary, false);
    std::string chunks;
    appendChunk(chunks, kJsonChunk, json, ' ');
    // An empty buffer is not declared in the JSON either, so both are left out together.
    if (!binary.empty()) appendChunk(chunks, kBinChunk, std::move(binary), '\0');
    std::string out;
    appendWord(out, kGlbMagic);
    appendWord(out, 2);
    // The total includes the header itself, three words of four bytes.
    appendWord(out, static_cast<uint32_t>(12 + chunks.size()));
    return out + chunks;
}

std::string gltfFile(const Scene& scene) {
    std::string binary;
    return gltfJson(scene, binary, true);
}

void appendFloats(std::string& out, const Vec3& v) {
    for (int k = 0; k < 3; ++k) {
        const float f = static_cast<float>(v[k]);
        char bytes[4];
        std::memcpy(bytes, &f, 4);
        out.append(bytes, 4);
    }
}

std::string base64(const std::string& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t k = 0; k < bytes.size(); k += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - k);
        uint32_t v = 0;
        // The cast to uint8_t keeps bytes above 127 from being sign-extended over the others.
        // Missing bytes at the end count as zero bits.
        for (size_t j = 0; j < 3; ++j) v = (v << 8) | (j < n ? static_cast<uint8_t>(bytes[k + j]) : 0u);
        // n bytes give n + 1 digits and '=' fills the rest: one byte ends in "==", two in "=",
        // three need none.
        for (size_t j = 0; j < 4; ++j) out += j <= n ? kDigits[(v >> (18 - 6 * j)) & 63] : '=';
    }
    return out;
}

}  // namespace talvo
