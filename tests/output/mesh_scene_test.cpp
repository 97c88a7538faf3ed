/*
 * Checks how a loaded model becomes the scene that the 3D writers work from, and what those
 * writers and the material table make of it. The fixture fills a temporary library, reads model
 * text into a document and passes its model to buildScene, which yields a tree of nodes pointing
 * at shared meshes. Tests then look at counts, names and boxes directly, measure winding through
 * facing(), or hand the scene to the glTF and MTL writers. Saving to disk goes through exportMesh,
 * and the STL layout is tested on a scene put together by hand. Part files a test adds itself have
 * to be written before the model that uses them is loaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "library_fixture.h"
#include "color/color_table.h"
#include "color/library_colors.h"
#include "edit/document.h"
#include "geometry/element_list.h"
#include "mesh_fixture.h"
#include "output/mesh_export.h"
#include "output/mesh_files.h"
#include "output/mesh_materials.h"
#include "output/mesh_scene.h"

namespace talvo::test {
namespace {

Vec3 unitOf(const Vec3& v) { return normalized(v); }

class MeshSceneTest : public ::testing::Test {
protected:
    MeshSceneTest() { writeMeshLibrary(dir.path()); }

    ElementList& load(const std::string& text, const std::string& name = "model.ldr") {
        EXPECT_TRUE(doc.readDocument(text, (dir / name).string()));
        return doc.models().activeModel();
    }
    Scene scene(const std::string& text, SceneOptions options = {}) { return buildScene(load(text), options); }

    TempDir dir;
    LibraryContext lib{dir.path()};
    CVornCADDoc doc;
};

// Of every one-sided placed triangle, how many face away from the centre of the part that
// placed it (the node's position) and how many towards it.
struct Facing {
    int out = 0, in = 0, twoSided = 0;
};
// Takes the node's position as the part's centre, which holds because the box parts are centred on
// their own origin. A mirroring placement (det below 0) reverses the winding, so two corners are
// swapped before the normal is taken. A face whose plane passes through the centre would count as
// facing in.
Facing facing(const Scene& s) {
    Facing f;
    forEachPlacedMesh(s, [&](const SceneNode& node, const Mat3& m, const Vec3& t, int det) {
        for (const MeshGroup& g : s.meshes[static_cast<size_t>(node.mesh)].groups) {
            // Corners come in threes without an index list. Adding 2 to k, instead of subtracting
            // from the size, keeps the test right for an empty group, where an unsigned
            // subtraction would wrap round.
            for (size_t k = 0; k + 2 < g.corners.size(); k += 3) {
                if (g.twoSided) {
                    ++f.twoSided;
                    continue;
                }
                const Vec3 a = m * g.corners[k] + t, b = m * g.corners[k + 1] + t, c = m * g.corners[k + 2] + t;
                const Vec3 n = det < 0 ? faceNormal(a, c, b) : faceNormal(a, b, c);
                const Vec3 centre = (a + b + c) * (1.0 / 3);
                (dot(n, centre - t) > 0 ? f.out : f.in) += 1;
            }
        }
    });
    return f;
}

TEST_F(MeshSceneTest, CertifiedFacesFaceOutWhateverWindingInversionOrMirror) {
    // Each part alone, then all of them in one model.
    const std::string parts[] = {placed("plain.dat", 0, 4), placed("mirror.dat", 0, 1), placed("invert.dat", 0, 2),
                                 placed("clockwise.dat", 0, 14), placed("plain.dat", 0, 4, "-1 0 0 0 1 0 0 0 1"),
                                 "0 BFC INVERTNEXT\n" + placed("inside.dat", 0, 4), facingModel()};
    for (const std::string& text : parts) {
        const Facing f = facing(scene(text));
        // Without this, a scene with no one-sided triangles would pass the next check for nothing.
        EXPECT_GT(f.out, 0) << text;
        EXPECT_EQ(f.in, 0) << text;
    }
    EXPECT_EQ(facing(scene(placed("loose.dat", 0, 4))).twoSided, 12) << "an uncertified part is two-sided";
    EXPECT_EQ(facing(scene(placed("inside.dat", 0, 4))).out, 0) << "a part made inside out stays so";
}

TEST_F(MeshSceneTest, MeshesAreSharedByEveryReferenceOfAPartInAColourAndFacing) {
    const Scene s = scene(facingModel() + placed("plain.dat", 800, 1));
    // Children of the root in file order: plain 0, mirror, invert, clockwise, plain mirrored 400,
    // inside, ghosted plain 700, loose, plain in colour 1.
    const std::vector<int>& c = s.root().children;
    // An ASSERT, because the lookups below index the children up to 8.
    ASSERT_EQ(c.size(), 9u);
    auto meshOf = [&](size_t k) { return s.nodes[static_cast<size_t>(c[k])].mesh; };
    EXPECT_EQ(meshOf(0), meshOf(4)) << "a mirroring placement shares the part's mesh";
    EXPECT_EQ(meshOf(0), meshOf(6)) << "ghosted parts are exported";
    EXPECT_NE(meshOf(0), meshOf(8)) << "another colour is another mesh";
    // Nine references need seven meshes: the plain part in colour 4 serves three of them (at 0,
    // 400 and 700), and the other six references have one each.
    EXPECT_EQ(s.meshes.size(), 7u);
    EXPECT_EQ(s.partReferences, 9);
    EXPECT_EQ(s.triangles, 9 * 12) << "quadrilaterals as two triangles, lines left out";
    EXPECT_EQ(s.nodes[static_cast<size_t>(c[1])].name, "mirror.dat");
    EXPECT_EQ(s.meshes[static_cast<size_t>(meshOf(0))].groups.at(0).colour, 4) << "16 inherits the reference's colour";
}

TEST_F(MeshSceneTest, ColoursSixteenAndTwentyFourResolveAsDrawn) {
    writeFile(dir / "parts" / "colours.dat",
              "0 BFC CERTIFY CCW\n3 16 0 0 0 1 0 0 0 0 1\n3 24 0 0 0 1 0 0 0 0 1\n3 2 0 0 0 1 0 0 0 0 1\n");
    // The options are the last step to include (-1 for all of them), whether studs are kept, and
    // the main colour. The part's three triangles have the same corners, so nothing but their
    // colours can tell the groups apart.
    const Scene s = scene(placed("colours.dat", 0, 4) + "3 16 0 0 0 1 0 0 0 1 0\n", SceneOptions{-1, true, 7});
    ASSERT_EQ(s.meshes.size(), 2u);
    std::set<int32_t> colours;
    // Gathered in a set, so the order of the groups does not matter.
    for (const MeshGroup& g : s.meshes[0].groups) colours.insert(g.colour);
    EXPECT_EQ(colours, (std::set<int32_t>{4, static_cast<int32_t>(ColorTable::builtIn()[4].edge), 2}));
    EXPECT_EQ(s.meshes[1].groups.at(0).colour, 7) << "16 of the model itself is the main colour";
    EXPECT_TRUE(s.meshes[1].groups.at(0).twoSided) << "faces of the model are not culled";
    EXPECT_EQ(s.root().mesh, 1) << "the model's own faces are its node's mesh";
}

TEST_F(MeshSceneTest, HiddenStepsStudsAndSubModels) {
    const std::string steps = placed("plain.dat", 0, 4) + "0 STEP\n" + placed("studded.dat", 100, 4) + "0 STEP\n";
    ElementList& m = load(steps);
    // Step 1 ends at the first STEP line, so the plain part is in and the studded one, which comes
    // after it, is not.
    EXPECT_EQ(buildScene(m, SceneOptions{1, true, 0}).partReferences, 1) << "to the end of step 1";
    // Two boxes of 12 triangles and the stud, which in this library is a single triangle.
    EXPECT_EQ(buildScene(m, {}).triangles, 12 + 12 + 1);
    EXPECT_EQ(buildScene(m, SceneOptions{-1, false, 0}).triangles, 24) << "without studs";
    // Changes the loaded model itself. The next buildScene walks it afresh and finds the studded
    // part alone.
    m.at(0)->hidden = 1;
    EXPECT_EQ(buildScene(m, {}).partReferences, 1) << "hidden parts are left out";

    const std::string mpd = "0 FILE main.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 sub.ldr\n1 1 0 50 0 1 0 0 0 1 0 0 0 1 sub.ldr\n"
                            "0 FILE sub.ldr\n" + placed("plain.dat", 0, 16) + placed("plain.dat", 30, 2);
    EXPECT_TRUE(doc.readDocument(mpd, (dir / "main.mpd").string()));
    // Takes the first section of the file explicitly rather than the active model.
    const Scene s = buildScene(*doc.models().modelAt(0), {});
    // A sub-model stays a node with children of its own, which is why the root has two children
    // although four parts are placed.
    ASSERT_EQ(s.root().children.size(), 2u);
    const SceneNode& sub = s.nodes[static_cast<size_t>(s.root().children[1])];
    EXPECT_EQ(sub.name, "sub.ldr");
    EXPECT_EQ(sub.position, Vec3(0, 50, 0));
    EXPECT_EQ(sub.children.size(), 2u);
    EXPECT_EQ(s.partReferences, 4);
    // The sub-model's part in 16 takes the colour of each reference, 4 and 1, while the one in 2
    // looks the same both times and is shared.
    EXPECT_EQ(s.meshes.size(), 3u) << "plain in 4, in 1 and in 2";
    const Box box = sceneBox(s);
    // The box joins all placements: x runs from -10 to 30 + 10, y from -10 to 50 + 10, and z stays
    // within the parts' own 10 units either way.
    EXPECT_EQ(box.lo, Vec3(-10, -10, -10));
    EXPECT_EQ(box.hi, Vec3(40, 60, 10));

    // A section whose header says it is a part is one mesh, as a library part would be.
    const std::string inlined = "0 FILE main.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 inl.dat\n1 4 50 0 0 1 0 0 0 1 0 0 0 1 inl.dat\n"
                                "0 FILE inl.dat\n0 Name: inl.dat\n0 !LDRAW_ORG Unofficial_Part\n0 BFC CERTIFY CCW\n" +
                                placed("plain.dat", 0, 16);
    EXPECT_TRUE(doc.readDocument(inlined, (dir / "inlined.mpd").string()));
    const Scene withPart = buildScene(*doc.models().modelAt(0), {});
    // The plain part inside the section is not counted again, because the section itself is the
    // part. Both references use colour 4, so one mesh serves them.
    EXPECT_EQ(withPart.partReferences, 2);
    EXPECT_EQ(withPart.meshes.size(), 1u);
    EXPECT_EQ(withPart.triangles, 2 * 12);
    EXPECT_EQ(facing(withPart).in, 0);
}

TEST_F(MeshSceneTest, ColoursAreNamedAndPaintedByTheTableOfTheFileThatUsesThem) {
    // The part and the model both define colour 100, differently; what the part draws, in 100 or
    // inheriting it, is painted by the part's table, as drawn; the model's own face by the model's.
    writeFile(dir / "parts" / "own.dat", "0 COLOR 100 Mine 0 10 200 30 255 10 200 30 255\n0 BFC CERTIFY CCW\n"
                                         "3 100 0 0 0 1 0 0 0 0 1\n3 16 0 0 0 1 0 0 0 0 1\n");
    ElementList& m = load("0 COLOR 100 Other 0 200 10 30 255 200 10 30 255\n" + placed("own.dat", 0, 100) +
                          "3 100 0 0 0 1 0 0 0 1 0\n");
    const std::string gltf = gltfFile(buildScene(m, {}));
    EXPECT_NE(gltf.find("\"name\":\"Mine\""), std::string::npos);
    EXPECT_NE(gltf.find("\"name\":\"Other\""), std::string::npos);
    const std::string mtl = mtlFile(buildScene(m, {}));
    // The line end is part of the search, so a longer name that merely starts with Mine would not
    // match.
    EXPECT_NE(mtl.find("newmtl Mine\n"), std::string::npos) << mtl;
    EXPECT_NE(mtl.find("newmtl Other\n"), std::string::npos) << mtl;
    // The part is placed in 100, so its face in 16 resolves to 100 as well and joins the face that
    // names 100 outright.
    EXPECT_EQ(buildScene(m, {}).meshes.at(0).groups.size(), 1u) << "100 and 16 under 100 are one colour";
}

TEST_F(MeshSceneTest, MaterialsFollowTheColourTable) {
    const ColorTable& t = ColorTable::builtIn();
    const MeshMaterial red = meshMaterial(t, 4, false);
    EXPECT_EQ(red.name, "Red");
    EXPECT_FALSE(red.transparent);
    EXPECT_DOUBLE_EQ(red.rgb[0], 204 / 255.0);
    const MeshMaterial glass = meshMaterial(t, 36, true);
    EXPECT_EQ(glass.name, "Trans-Red");
    EXPECT_TRUE(glass.transparent);
    EXPECT_DOUBLE_EQ(glass.alpha, kAlphaTransparent);
    EXPECT_TRUE(glass.twoSided);
    EXPECT_TRUE(meshMaterial(t, 0x3FF0000, false).transparent) << "direct see-through colours";
    // The red values 34 and 255 average 144.5, which divided by 255 is the fraction written here.
    EXPECT_DOUBLE_EQ(meshMaterial(t, 256 + 0x0F, false).rgb[0], (34 + 255) / 510.0) << "mixed colours averaged";

    LibraryColors library = LibraryColors::parse(
        "0 !COLOUR Chrome_Silver CODE 383 VALUE #CECECE EDGE #9C9C9C CHROME\n"
        "0 !COLOUR Flat_Silver CODE 179 VALUE #898788 EDGE #575757 METAL\n"
        "0 !COLOUR Pearl_White CODE 183 VALUE #F2F3F2 EDGE #333333 PEARLESCENT\n");
    Context c;
    c.libraryColors = &library;
    // The calls below still pass the built-in table; the library's colours reach them through the
    // context made current here. The colours and the context are declared first, so they outlive
    // the scope that uses them.
    ScopedContext scope(c);
    EXPECT_EQ(meshMaterial(t, 383, false).metallic, 1.0);
    EXPECT_LT(meshMaterial(t, 383, false).roughness, meshMaterial(t, 179, false).roughness);
    EXPECT_EQ(meshMaterial(t, 179, false).name, "Flat_Silver");
    EXPECT_EQ(colourFinish(t, 183), ColorFinish::Pearlescent);
    EXPECT_EQ(colourFinish(t, 4), ColorFinish::Plain);
}

TEST_F(MeshSceneTest, FormatsByEndingAndFailedWritesKeepTheOldFile) {
    EXPECT_EQ(meshFormatFor("a/b.GLB"), MeshFormat::Glb);
    EXPECT_EQ(meshFormatFor("b.gltf"), MeshFormat::Gltf);
    EXPECT_EQ(meshFormatFor("b.Stl"), MeshFormat::Stl);
    EXPECT_EQ(meshFormatFor("b.obj"), MeshFormat::Obj);
    EXPECT_EQ(meshFormatFor("b.ldr"), std::nullopt);
    // A bare name without a dot has no ending, even if it spells one.
    EXPECT_EQ(meshFormatFor("glb"), std::nullopt);

    ElementList& m = load(placed("plain.dat", 0, 4));
    // The format comes from the file name alone, so an unknown ending fails the export.
    EXPECT_FALSE(exportMesh(m, dir / "x.ply", {}).ok);
    // The export does not create missing folders, and its message has to name the file that could
    // not be written.
    const MeshExportResult missingFolder = exportMesh(m, dir / "none" / "x.stl", {});
    EXPECT_FALSE(missingFolder.ok);
    EXPECT_NE(missingFolder.error.find("x.stl"), std::string::npos);
    writeFile(dir / "old.obj", "old");
    std::filesystem::create_directory(dir / "old.mtl");  // the MTL cannot be written: the OBJ stays
    EXPECT_FALSE(exportMesh(m, dir / "old.obj", {}).ok);
    // An OBJ goes with its material file, so failing on the second must leave the first as it was;
    // a new model beside missing materials would be half an export.
    EXPECT_EQ(readFile(dir / "old.obj"), "old");
}

TEST_F(MeshSceneTest, NormalsAreSmoothAcrossOptionalLinesOnly) {
    // Two faces bent 30 degrees along x = 0, joined there by an optional line or not; a third
    // face bent 90 degrees beyond the second, joined by an optional line too.
    const std::string faces = "4 16 -10 0 0 0 0 0 0 0 10 -10 0 10\n4 16 0 0 0 8.66 -5 0 8.66 -5 10 0 0 10\n"
                              "4 16 8.66 -5 0 8.66 5 -5 8.66 5 5 8.66 -5 10\n";
    // Each line names the two ends of a joint and then one control point on either side of it. The
    // first runs along x = 0, the second along x = 8.66.
    const std::string smooth = "5 24 0 0 0 0 0 10 -10 0 0 8.66 -5 0\n5 24 8.66 -5 0 8.66 -5 10 0 0 0 8.66 5 -5\n";
    struct Case {
        const char* what;  // also the part's name
        std::string part;
        bool joined;
    };
    const Case cases[] = {{"joined", faces + smooth, true}, {"apart", faces, false}};
    for (const Case& c : cases) writeFile(dir / "parts" / (std::string(c.what) + ".dat"), "0 BFC CERTIFY CCW\n" + c.part);
    for (const Case& c : cases) {
        const Scene s = scene(placed((std::string(c.what) + ".dat").c_str(), 0, 4));
        ASSERT_EQ(s.meshes.size(), 1u);
        const PartMesh& mesh = s.meshes[0];
        const std::vector<Vec3> n = cornerNormals(mesh, mesh.groups.at(0));
        // Three quadrilaterals, each split into two triangles, give 18 corners in file order: 0 to
        // 5 belong to the first face, 6 to 11 to the second and 12 to 17 to the third.
        ASSERT_EQ(n.size(), 18u);
        const Vec3 flat = unitOf(faceNormal(mesh.groups[0].corners[0], mesh.groups[0].corners[1], mesh.groups[0].corners[2]));
        // Corner 1 of the first face lies on the joint; corner 0 away from it.
        EXPECT_NEAR(dot(n[0], flat), 1, 1e-9) << c.what;
        const double atJoint = dot(n[1], flat);
        // The mean of two unit normals 30 degrees apart lies 15 degrees from each, so the product
        // is cos 15, about 0.966. The tolerance is wider here because 8.66 is itself a rounded
        // coordinate.
        if (c.joined) EXPECT_NEAR(atJoint, std::cos(15 * M_PI / 180), 1e-3) << c.what << ": halfway";
        else EXPECT_NEAR(atJoint, 1, 1e-9) << c.what;
        // Averaging shortens a vector, so this shows that the blended normals are brought back to
        // length 1.
        for (const Vec3& v : n) EXPECT_NEAR(std::sqrt(dot(v, v)), 1, 1e-9) << c.what;
        // The second face's normal at x = 8.66 keeps away from the third face, 90 degrees off.
        const Vec3 second = unitOf(faceNormal(mesh.groups[0].corners[6], mesh.groups[0].corners[7], mesh.groups[0].corners[8]));
        // Corner 7 lies on the second joint, yet it keeps its own face's normal even in the case
        // where an optional line runs there.
        EXPECT_NEAR(dot(n[7], second), 1, 1e-9) << c.what;
    }
}

TEST(MeshFilesTest, Base64AndStlLayout) {
    EXPECT_EQ(base64(""), "");
    // One byte left over is padded with two signs, two bytes with one, and a full group of three
    // with none.
    EXPECT_EQ(base64("f"), "Zg==");
    EXPECT_EQ(base64("fo"), "Zm8=");
    EXPECT_EQ(base64("foo"), "Zm9v");
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    // The bytes split into the six-bit values 63, 48, 0 and 16, which are /, w, A and Q.
    EXPECT_EQ(base64(std::string("\xff\x00\x10", 3)), "/wAQ");

    // The smallest scene the writer can take: one node placed at the origin, one mesh with one
    // triangle, and a triangle total set by hand to agree with it.
    Scene s;
    s.colours = &ColorTable::builtIn();
    s.nodes.push_back(SceneNode{"m", Mat3(), Vec3(), 0, {}});
    s.meshes.push_back(PartMesh{"p", {MeshGroup{4, false, {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(0, -10, 0)}, nullptr}}, {}});
    s.triangles = 1;
    const std::string stl = stlFile(s);
    // A binary STL is an 80-byte header, a four-byte triangle count and 50 bytes a triangle:
    // twelve floats and two attribute bytes.
    ASSERT_EQ(stl.size(), 80u + 4 + 50);
    EXPECT_NE(stl.substr(0, 5), "solid") << "readers take a header starting with solid for a text file";
    EXPECT_EQ(stl[80], 1);
    float v[12];
    // The first triangle starts at byte 84 with its normal in v[0] to v[2], followed by three
    // corners of three floats. So v[6] is the second corner's x and v[11] the third corner's z.
    // Copying the bytes avoids reading floats through a character pointer.
    std::memcpy(v, stl.data() + 84, sizeof v);
    // LDraw (10, 0, 0) is 4 mm along x; (0, -10, 0), up in LDraw, is 4 mm up on z.
    EXPECT_FLOAT_EQ(v[6], 4);
    EXPECT_FLOAT_EQ(v[11], 4);
    EXPECT_FLOAT_EQ(v[1], -1) << "the face's normal, seen from the front, points towards -y";
}

}  // namespace
}  // namespace talvo::test
