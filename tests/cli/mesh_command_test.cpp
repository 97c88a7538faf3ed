// talvo-cli mesh: the 3D files on the command line, its report and its refusals.
#include <gtest/gtest.h>

#include "../output/mesh_fixture.h"
#include "cli_helpers.h"

namespace talvo::test {
namespace {

// Runs talvo-cli mesh on a model of two placed parts and compares its exit status, report and
// error text with fixed expectations. The constructor writes a small library and parts.ldr into
// the temporary folder, and each test then calls mesh() with the options that vary, using out()
// for quoted paths in the same folder. The expected figures follow from that one model, so a
// change to its parts, positions or steps changes the numbers in both tests.
class CliMeshTest : public ::testing::Test {
protected:
    CliMeshTest() {
        writeMeshLibrary(dir / "lib");
        writeFile(dir / "parts.ldr", placed("plain.dat", 0, 4) + "0 STEP\n" + placed("studded.dat", 100, 1) + "0 STEP\n");
    }
    CliResult mesh(const std::string& args) {
        return runCli(dir, "mesh " + shellQuote((dir / "parts.ldr").string()) + " --library " +
                               shellQuote((dir / "lib").string()) + " " + args);
    }
    std::string out(const std::string& name) { return shellQuote((dir / name).string()); }
    TempDir dir;
};

// The fixture's two parts lie 100 units apart and each is 20 wide, so the row spans 120 units of
// 0.4 mm: 48 mm, or 0.048 m.
TEST_F(CliMeshTest, WritesTheFileAndReportsWhatItHolds) {
    const CliResult r = mesh("-o " + out("m.obj"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "written: " + (dir / "m.obj").string() + "\nmaterials: " + (dir / "m.mtl").string() +
                         "\ntriangles: 25\npart references: 2\nmeshes: 2\nsize: 0.048 0.008 0.008 m\n");
    EXPECT_NE(readFile(dir / "m.obj").find("mtllib m.mtl\n"), std::string::npos);
    EXPECT_NE(readFile(dir / "m.mtl").find("newmtl Red\n"), std::string::npos);

    struct Case {
        const char* file;
        const char* options;
        const char* expected;  // the lines after "written:"
    };
    // STL reports millimetres, the other formats metres. The triangles add up as 12 for plain.dat,
    // shown alone by --step 1, and 13 for studded.dat: 25 in all, or 24 once --no-studs takes one
    // away. X.STL shows that the ending is matched in either case.
    const Case cases[] = {
        {"X.STL", "", "triangles: 25\npart references: 2\nmeshes: 2\nsize: 48 8 8 mm\n"},
        {"x.glb", "--step 1", "triangles: 12\npart references: 1\nmeshes: 1\nsize: 0.008 0.008 0.008 m\n"},
        {"x.gltf", "--no-studs", "triangles: 24\npart references: 2\nmeshes: 2\nsize: 0.048 0.008 0.008 m\n"},
        {"x.stl", "--model studded.dat", "triangles: 13\npart references: 2\nmeshes: 2\nsize: 8 8 8 mm\n"},
    };
    for (const Case& c : cases) {
        const CliResult run = mesh("-o " + out(c.file) + " " + c.options);
        ASSERT_EQ(run.status, 0) << c.file << " " << c.options << ": " << run.err;
        EXPECT_EQ(run.out, "written: " + (dir / c.file).string() + "\n" + c.expected) << c.file << " " << c.options;
    }
}

TEST_F(CliMeshTest, RefusesWhatCannotWork) {
    struct Case {
        std::string args;
        int status;
        const char* message;
    };
    // Status 2 answers a faulty command line, status 1 a well-formed one whose work fails. The
    // closing STEP line of parts.ldr opens no third step, hence 2 steps.
    const Case cases[] = {
        {"-o " + out("x.ply"), 2, "ends in .glb, .gltf, .stl or .obj"},
        {"", 2, "no output file given"},
        {"-o " + out("x.glb") + " --step 3", 1, "step 3 is beyond the 2 steps"},
        {"-o " + out("x.glb") + " --model nothing.dat", 1, "no part of the library has that name"},
        {"-o " + out("none/x.glb"), 1, "could not be written"},
    };
    for (const Case& c : cases) {
        const CliResult r = mesh(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
    const CliResult missing = runCli(dir, "mesh " + out("absent.ldr") + " -o " + out("x.glb"));
    EXPECT_EQ(missing.status, 1);
    // The step 3 and nothing.dat cases above named x.glb too, so this also shows that they left no
    // file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.glb"));
    const CliResult help = runCli(dir, "mesh --help");
    EXPECT_NE(help.out.find("--no-studs"), std::string::npos);
}

}  // namespace
}  // namespace talvo::test
