// talvo-cli parts and thumbnail on a small library of the test's own.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/current_options.h"
#include "cli_helpers.h"
#include "ldraw/part_cache.h"
#include "library_fixture.h"
#include "render/model_preview.h"
#include "render/renderer.h"

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

// A library whose Parts.lst holds a brick, its printed variant, a lower-case plate, a tile and a
// moved part, and a model in its models folder.
struct PartsLibrary {
    // This has to stand before base, whose initialiser uses it; members are initialised in the
    // order they are declared.
    TempDir dir;
    fs::path base = dir / "lib";
    PartsLibrary() {
        for (const char* d : {"p", "parts", "models"}) fs::create_directories(base / d);
        writeFile(base / "p" / "stud.dat", "0 Stud\n");
        // The printed variant comes before the plain brick, and the listings below expect that
        // order within group 1. Output sorted by file name would put 3001.dat first and fail.
        const char* parts[][2] = {{"3001p01.dat", "Brick  2 x  4 with Pattern"}, {"3001.dat", "Brick  2 x  4"},
                                  {"3024.dat", "plate  1 x  1"},                  {"3070b.dat", "Tile  1 x  1"},
                                  {"3069.dat", "~Moved to 3069b"}};
        std::string list;
        for (const auto& p : parts) {
            list += std::string(p[0]) + " " + p[1] + "\n";
            // The first line repeats the description from Parts.lst. The second is one
            // quadrilateral in colour 16, the colour inherited from whoever places the part, so a
            // thumbnail of it depends on the preview colour.
            writeFile(base / "parts" / p[0], std::string("0 ") + p[1] + "\n4 16 -10 -10 0 -10 10 0 10 10 0 10 -10 5\n");
        }
        writeFile(base / "Parts.lst", list);
        // The title holds 3001 while the file name does not, which lets the find test tell a
        // search in descriptions from one in file names.
        writeFile(base / "models" / "car.dat", "0 Car with 3001\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n");
    }
    std::string option() const { return "--library " + shellQuote(base.string()); }
};

TEST(CliPartsTest, ListsTheTreeInItsOrderAGroupOrWhatTheFilterLeaves) {
    PartsLibrary lib;
    CliResult r = runCli(lib.dir, "parts " + lib.option());
    EXPECT_EQ(r.status, 0) << r.err;
    // The columns are group number, group name, file name and description, separated by tabs.
    // Groups follow the tree and not their numbers: Models is 7 but comes after 36. The lower-case
    // "plate" still lands in group 6, and only the model's description gets a prefix.
    EXPECT_EQ(r.out,
              "1\tBrick\t3001p01.dat\tBrick  2 x  4 with Pattern\n"
              "1\tBrick\t3001.dat\tBrick  2 x  4\n"
              "6\tPlate\t3024.dat\tplate  1 x  1\n"
              "29\tOther Parts\\T\t3070b.dat\tTile  1 x  1\n"
              "36\tOther Parts\\Other\t3069.dat\t~Moved to 3069b\n"
              "7\tModels\tcar.dat\tModel\\Car with 3001\n");
    r = runCli(lib.dir, "parts --group 6 " + lib.option());
    EXPECT_EQ(r.out, "6\tPlate\t3024.dat\tplate  1 x  1\n");
    // Lower case and single spaces in the filter still match "Brick  2 x  4", which has a capital
    // and double spaces.
    r = runCli(lib.dir, "parts --filter 'brick 2 x 4' --json " + lib.option());
    EXPECT_EQ(r.out,
              "{\"group\": 1, \"group_name\": \"Brick\", \"name\": \"3001p01.dat\", \"description\": \"Brick  2 x  4 with "
              "Pattern\"}\n"
              "{\"group\": 1, \"group_name\": \"Brick\", \"name\": \"3001.dat\", \"description\": \"Brick  2 x  4\"}\n");
    // Group 7 holds only the car, whose description has no "pattern". A selection that leaves
    // nothing is a success with empty output, not an error.
    r = runCli(lib.dir, "parts --filter 'PATTERN 3001' --group 7 " + lib.option());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
}

TEST(CliPartsTest, FindListsWhatARepeatedFindAgainVisits) {
    PartsLibrary lib;
    // With --number the file names are searched, so the car is not found although its description
    // contains 3001.
    CliResult r = runCli(lib.dir, "parts --find 3001 --number " + lib.option());
    EXPECT_EQ(r.out, "1\tBrick\t3001p01.dat\tBrick  2 x  4 with Pattern\n1\tBrick\t3001.dat\tBrick  2 x  4\n");
    r = runCli(lib.dir, "parts --find 3001 " + lib.option());  // descriptions: the model's
    EXPECT_EQ(r.out, "7\tModels\tcar.dat\tModel\\Car with 3001\n");
    // The only description with this word spells it in lower case, so the exact search finds
    // nothing and the next one, without --match-case, finds the plate.
    r = runCli(lib.dir, "parts --find PLATE --match-case " + lib.option());
    EXPECT_EQ(r.out, "");
    r = runCli(lib.dir, "parts --find PLATE " + lib.option());
    EXPECT_EQ(r.out, "6\tPlate\t3024.dat\tplate  1 x  1\n");
}

TEST(CliPartsTest, Errors) {
    PartsLibrary lib;
    struct Case {
        std::string args;
        int status;
        const char* message;
    };
    // Status 2 stands for a wrong command line, 1 for a correct one whose library or part cannot
    // be used. The fourth case names the folder above the library, since the fixture puts
    // Parts.lst in lib below it.
    const Case cases[] = {
        {"parts --number " + lib.option(), 2, "--number and --match-case go with --find"},
        {"parts --find x --group 1 " + lib.option(), 2, "--find excludes --filter and --group"},
        {"parts --group 0 " + lib.option(), 2, "--group takes a number from 1 to 36"},
        {"parts --library " + shellQuote(lib.dir.path().string()), 1, "library folder"},
        {"thumbnail nothere.dat -o out.png " + lib.option(), 1, "nothere.dat: the part cannot be loaded"},
        {"thumbnail 3001.dat -o out.gif " + lib.option(), 2, "must end in .bmp or .png"},
        {"thumbnail 3001.dat -o out.png --size 4 " + lib.option(), 2, "--size takes a number from 8"},
    };
    for (const Case& c : cases) {
        const CliResult r = runCli(lib.dir, c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
    // The cases give out.png without a folder, so a picture written by mistake is looked for in
    // the test's own working directory.
    EXPECT_FALSE(fs::exists(fs::current_path() / "out.png"));
}

TEST(CliThumbnailTest, DrawsTheCellAsTheGridDoesInTheEditorsPreviewColour) {
    PartsLibrary lib;
    const fs::path out = lib.dir / "cell.bmp";
    const fs::path conf = lib.dir / "config" / "Kestrand" / "TALVO.conf";
    struct Case {
        const char* conf;  // the editor's settings file, null: none
        const char* option;
        int32_t colour;
    };
    // A setting that is not a number, as in the last row, counts as no setting and gives 7 again.
    const Case cases[] = {
        {nullptr, "", 7},                                  // light grey without a setting
        {"[Settings]\nPreviewColor=14\n", "", 14},        // the editor's setting
        {"[Settings]\nPreviewColor=14\n", "--color 4", 4},  // the option wins
        {"[Settings]\nPreviewColor=x\n", "", 7},
    };
    LibraryContext context(lib.base);
    ElementList* part = partCache().acquire("3024.dat");
    ASSERT_NE(part, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conf ? c.conf : "no settings");
        // The file of the row before must go, or a row without settings would still find it.
        fs::remove(conf);
        if (c.conf) {
            fs::create_directories(conf.parent_path());
            writeFile(conf, c.conf);
        }
        const CliResult r = runCli(lib.dir, "thumbnail 3024.dat -o " + shellQuote(out.string()) + " --size 60 " +
                                                c.option + " " + lib.option());
        ASSERT_EQ(r.status, 0) << r.err;
        // Only the colour is replaced. The rest of the look comes from the settings of this
        // context, so a difference in the bytes points to the colour or to the drawing.
        PreviewLook look = thumbnailLook(context.settings);
        look.colour = c.colour;
        Renderer cell;
        // Orientation 6 matches the group in which the first test lists 3024.dat, and 60 is the
        // value given to --size above.
        ASSERT_TRUE(drawThumbnail(cell, *part, context.settings.orientation(6), 60, look));
        const std::vector<uint8_t> bytes = cell.image().bmpBytes();
        EXPECT_EQ(readFile(out), std::string(bytes.begin(), bytes.end()));
    }
    // Cleared only after the loop, because part came from the cache and is drawn in each row.
    context.cache.clearAll();
}

}  // namespace
}  // namespace talvo::test
