// The 3D files read back by an independent reader (assimp): their triangles, boxes, facing,
// nodes and materials against what TALVO drew and measured. Skipped where assimp was not found
// when the build was configured.
#include <gtest/gtest.h>

#if TALVO_HAVE_ASSIMP

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "common/text.h"
#include "edit/document.h"
#include "geometry/element_list.h"
#include "library_fixture.h"
#include "mesh_fixture.h"
#include "output/mesh_export.h"
#include "output/mesh_files.h"

namespace talvo::test {
namespace {

// What a file holds as the reader sees it: its triangles placed by their nodes (a node whose
// placement mirrors turns them round, as glTF asks), in the file's unit and axes.
struct ReadBack {
    std::vector<std::array<aiVector3D, 3>> triangles;
    int meshNodes = 0;
    // The box starts inside out, so the first corner read sets both ends. With no triangle at all
    // it stays inverted and cannot match a real box.
    aiVector3D lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    std::vector<std::string> materials;
    std::vector<bool> twoSidedTriangle;  // by triangle: its material is two-sided
};

// A material without the two-sided key makes Get fail, and it counts as one-sided.
bool twoSided(const aiMaterial& m) {
    int on = 0;
    return m.Get(AI_MATKEY_TWOSIDED, on) == AI_SUCCESS && on != 0;
}

// Walks the node tree depth first, with up as the product of the placements above this node. A
// mesh used by several nodes is gathered once per node, so the triangle total counts placed
// triangles and not stored ones.
void readNode(const aiScene& s, const aiNode& node, const aiMatrix4x4& up, ReadBack& out) {
    const aiMatrix4x4 m = up * node.mTransformation;
    if (node.mNumMeshes > 0) ++out.meshNodes;
    const bool mirrored = m.Determinant() < 0;
    for (unsigned k = 0; k < node.mNumMeshes; ++k) {
        const aiMesh& mesh = *s.mMeshes[node.mMeshes[k]];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            // The file is read without post-processing, so nothing splits larger faces. One left
            // in a file would be skipped here and show up as a triangle count that is too low.
            if (face.mNumIndices != 3) continue;
            std::array<aiVector3D, 3> t;
            for (int c = 0; c < 3; ++c) {
                t[c] = m * mesh.mVertices[face.mIndices[c]];
                for (int a = 0; a < 3; ++a) {
                    out.lo[a] = std::min(out.lo[a], t[c][a]);
                    out.hi[a] = std::max(out.hi[a], t[c][a]);
                }
            }
            // A negative determinant reverses the winding seen from outside, and swapping two
            // corners restores it. The box above is unaffected, since it does not depend on corner
            // order.
            if (mirrored) std::swap(t[1], t[2]);
            out.triangles.push_back(t);
            // Pushed together with the triangle, so that both vectors keep the same index.
            out.twoSidedTriangle.push_back(twoSided(*s.mMaterials[mesh.mMaterialIndex]));
        }
    }
    for (unsigned k = 0; k < node.mNumChildren; ++k) readNode(s, *node.mChildren[k], m, out);
}

// Copies what the tests need into a ReadBack, because the scene belongs to the importer and goes
// away with it. The check is an EXPECT, since ASSERT cannot be used in a function that returns a
// value; a failed read gives an empty result, which the callers' counts then reject.
ReadBack readBack(const std::filesystem::path& file) {
    Assimp::Importer importer;
    const aiScene* s = importer.ReadFile(file.string(), 0);
    ReadBack out;
    EXPECT_TRUE(s && s->mRootNode) << file << ": " << importer.GetErrorString();
    if (!s || !s->mRootNode) return out;
    readNode(*s, *s->mRootNode, aiMatrix4x4(), out);
    for (unsigned k = 0; k < s->mNumMaterials; ++k) out.materials.push_back(s->mMaterials[k]->GetName().C_Str());
    return out;
}

// A point of LDraw space in the format's unit and axes.
Vec3 inFileUnits(const Vec3& p, MeshFormat format) {
    // STL is compared in millimetres with z up, the other formats in metres with y up. For
    // example, 10 units along x are 4 in STL and 0.004 elsewhere.
    return format == MeshFormat::Stl ? toMillimetresZUp(p) : toMetresYUp(p);
}

// The box of LDraw space in the format's unit and axes (the maps turn axes round).
void expectBox(const ReadBack& r, const Box& box, MeshFormat format, double tolerance, const std::string& what) {
    // An axis can change sign on the way, so the mapped lo may be the larger end. A y range of -10
    // to 30 becomes 4 and -12 on the z axis of STL, and min and max put these in order again.
    const Vec3 a = inFileUnits(box.lo, format), b = inFileUnits(box.hi, format);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(r.lo[k], std::min(a[k], b[k]), tolerance) << what << " axis " << k;
        EXPECT_NEAR(r.hi[k], std::max(a[k], b[k]), tolerance) << what << " axis " << k;
    }
}

const MeshFormat kFormats[] = {MeshFormat::Glb, MeshFormat::Gltf, MeshFormat::Stl, MeshFormat::Obj};

class MeshReadBackTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the files go into a folder the library
    // context already points at. They must be there before a test loads a model that refers to
    // them.
    MeshReadBackTest() { writeMeshLibrary(dir.path()); }
    ElementList& load(const std::string& text) {
        EXPECT_TRUE(doc.readDocument(text, (dir / "model.ldr").string()));
        return doc.models().activeModel();
    }
    // Declared before lib, which takes its path, and therefore also destroyed after it.
    TempDir dir;
    LibraryContext lib{dir.path()};
    CVornCADDoc doc;
};

TEST_F(MeshReadBackTest, EveryFormatReadsBackWithItsTrianglesBoxAndOutwardFaces) {
    ElementList& model = load(facingModel() + placed("plain.dat", 800, 36));
    for (MeshFormat format : kFormats) {
        const std::filesystem::path file = dir / (std::string("out") + meshFormatEnding(format));
        const MeshExportResult result = exportMesh(model, file, {});
        ASSERT_TRUE(result.ok) << result.error;
        const ReadBack r = readBack(file);
        const std::string what = file.filename().string();
        EXPECT_EQ(static_cast<int64_t>(r.triangles.size()), result.triangles) << what;
        // Eight parts from facingModel and the transparent one at 800, each a box of six
        // quadrilaterals and so twelve triangles.
        EXPECT_EQ(result.triangles, 9 * 12) << what;
        expectBox(r, result.box, format, 1e-5, what);
        // Every part sits 100 units further along x, centred on its position; the uncertified
        // part's faces (at 600) may face either way.
        int outward = 0;
        for (size_t k = 0; k < r.triangles.size(); ++k) {
            const auto& t = r.triangles[k];
            const aiVector3D centre = (t[0] + t[1] + t[2]) / 3.0f;
            // The distance between neighbouring parts in the file's unit: 40 for STL, 0.04 for the
            // others. A box reaches 10 units from its position, a tenth of this step, so rounding
            // finds the part: a face centre at x = 310 gives 3.1, hence part 3.
            const double step = inFileUnits(Vec3(100, 0, 0), format).x;
            const double partX = std::round(centre.x / step) * step;
            if (std::lround(partX / step) == 6) continue;
            // In assimp's vectors ^ is the cross product and * between two vectors the dot
            // product. The box is convex and centred on its position, so an outward normal has a
            // positive product with the line from that position to the face.
            const aiVector3D n = (t[1] - t[0]) ^ (t[2] - t[0]);
            EXPECT_GT(n * (centre - aiVector3D(static_cast<float>(partX), 0, 0)), 0) << what << " triangle " << k;
            ++outward;
        }
        // Makes sure the loop tested the faces of all eight certified parts and did not pass by
        // skipping them.
        EXPECT_EQ(outward, 8 * 12) << what;
        // STL carries no materials, and OBJ no tree of placed nodes, so the checks drop out format
        // by format from here on.
        if (format == MeshFormat::Stl) continue;
        EXPECT_NE(std::find(r.materials.begin(), r.materials.end(), "Trans-Red"), r.materials.end()) << what;
        if (format == MeshFormat::Obj) continue;
        EXPECT_EQ(r.meshNodes, result.partReferences) << what;
        EXPECT_EQ(std::count(r.twoSidedTriangle.begin(), r.twoSidedTriangle.end(), true), 12)
            << what << ": the uncertified part's material is two-sided";
    }
}

TEST_F(MeshReadBackTest, GltfMaterialsCarryTransparencyAndTheSceneStaysSmallWithInstances) {
    std::string text;
    for (int k = 0; k < 2000; ++k) text += placed("plain.dat", 30 * (k % 50), k % 3 ? 4 : 36);
    ElementList& model = load(text);
    const MeshExportResult result = exportMesh(model, dir / "many.glb", {});
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.meshes, 2) << "one mesh for each colour of the part";
    const std::string glb = readFile(dir / "many.glb");
    // The limit is 80 bytes a part. Even the eight distinct corners of a box take 96 bytes as
    // floats, so a file that repeated the geometry for each part could not pass.
    EXPECT_LT(glb.size(), 2000u * 80) << "instances take a node each, not a copy of the part";
    uint32_t jsonLength = 0;
    // A GLB file has a 12-byte header, then the first chunk's length in four bytes, lowest first,
    // its type in four more, and the JSON from byte 20. Reading from the highest byte down builds
    // the number; the cast to uint8_t keeps bytes above 127 from turning negative.
    for (int k = 3; k >= 0; --k) jsonLength = (jsonLength << 8) | static_cast<uint8_t>(glb[12 + static_cast<size_t>(k)]);
    const nlohmann::json j = nlohmann::json::parse(glb.substr(20, jsonLength));
    bool blend = false;
    for (const auto& m : j["materials"])
        if (m["name"] == "Trans-Red") blend = m.value("alphaMode", "") == "BLEND" && m["pbrMetallicRoughness"]["baseColorFactor"][3] == 0.5;
    EXPECT_TRUE(blend);
    // Node 0 is the model; the parts follow in file order, 30 units = 12 mm apart.
    EXPECT_FALSE(j["nodes"][1].contains("translation")) << "a part at the origin";
    EXPECT_EQ(j["nodes"][2]["translation"], nlohmann::json::parse("[0.012, 0, 0]"));
    EXPECT_FALSE(j["nodes"][2].contains("matrix"));
}

// ---- the shared models ----

// The triangles drawing the model walks through (quadrilaterals as two), and the part
// references placed: references to the file's .ldr / .mpd sections count as models, walked.
struct DrawnCount {
    int64_t triangles = 0, parts = 0;
};

// top stays true while the path from the model has led through .ldr or .mpd files alone. A part
// reached that way counts once; the files inside it, such as its studs, add their triangles but no
// further part. A hidden reference drops everything below it.
void countDrawn(const ElementList& model, bool top, DrawnCount& n) {
    for (const ElementPtr& e : model.elements()) {
        if (!e || e->hidden) continue;
        if (e->type == TYPE_TRIANGLE) n.triangles += 1;
        if (e->type == TYPE_QUAD) n.triangles += 2;
        if (e->type != TYPE_PART || !e->definition) continue;
        const std::string name = upperAscii(e->definition->name());
        const bool subModel = name.ends_with(".LDR") || name.ends_with(".MPD");
        if (top && !subModel) ++n.parts;
        countDrawn(*e->definition, top && subModel, n);
    }
}

std::string run(const std::string& args) {
    std::string out;
    EXPECT_EQ(runCommand("'" + cliPath().string() + "' " + args, &out), 0) << args;
    return out;
}

// The number after "key: " in the command's output.
int64_t reported(const std::string& out, const std::string& key) {
    // Gives -1 when the key is missing, which no real count can equal. Otherwise stoll reads from
    // just after the colon and space and stops at the first character that is not part of the
    // number.
    const size_t at = out.find(key + ": ");
    return at == std::string::npos ? -1 : std::stoll(out.substr(at + key.size() + 2));
}

// Holds three sources against each other: the elements walked in the loaded document, the size
// reported by the info command, and the file written by the mesh command together with its own
// report.
TEST(MeshSharedModelsTest, XwingAndFllReadBackAsDrawnAndMeasured) {
    TALVO_REQUIRE_SHARED();
    TempDir out;
    const std::string library = " --library '" + sharedLibrary().string() + "'";
    for (const char* name : {"7140-1-X-wingFighter.mpd", "fll_full.mpd"}) {
        const std::filesystem::path file = sharedModels() / name;
        LibraryContext lib{sharedLibrary()};
        CVornCADDoc doc;
        ASSERT_TRUE(doc.readDocument(readFile(file), file.string()));
        DrawnCount drawn;
        countDrawn(*doc.models().modelAt(0), true, drawn);
        const nlohmann::json info = nlohmann::json::parse(run("info '" + file.string() + "' --json" + library));
        const auto& size = info["models"][0]["size"];
        const auto& centre = info["models"][0]["centre"];
        Box box;
        for (int a = 0; a < 3; ++a) {
            // The command gives centre and size, so each end lies half a size from the centre:
            // centre 15 and size 50 give -10 and 40.
            box.lo[a] = centre[a].get<double>() - size[a].get<double>() / 2;
            box.hi[a] = centre[a].get<double>() + size[a].get<double>() / 2;
        }
        for (MeshFormat format : {MeshFormat::Glb, MeshFormat::Stl, MeshFormat::Obj}) {
            const std::filesystem::path exported = out / (std::string("model") + meshFormatEnding(format));
            const std::string report = run("mesh '" + file.string() + "' -o '" + exported.string() + "'" + library);
            const std::string what = std::string(name) + " as " + exported.filename().string();
            const ReadBack r = readBack(exported);
            EXPECT_EQ(static_cast<int64_t>(r.triangles.size()), drawn.triangles) << what;
            EXPECT_EQ(reported(report, "triangles"), drawn.triangles) << what;
            EXPECT_EQ(reported(report, "part references"), drawn.parts) << what;
            // Both tolerances are the same real length, since 0.01 mm is 0.00001 m.
            expectBox(r, box, format, format == MeshFormat::Stl ? 1e-2 : 1e-5, what);
            if (format == MeshFormat::Glb) {
                EXPECT_EQ(r.meshNodes, drawn.parts) << what;
            }
        }
    }
}

}  // namespace
}  // namespace talvo::test

#else

// Keeps the suite visible as skipped in a build without assimp, instead of having its tests vanish
// from the list.
TEST(MeshReadBackTest, SkippedWithoutAssimp) {
    GTEST_SKIP() << "assimp was not found when the build was configured: the 3D files are not read back";
}

#endif
