// talvo-cli colors, and the editor's colours in the pictures of talvo-cli render.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <sstream>

#include "app/color_file.h"
#include "cli_helpers.h"
#include "mini_library.h"
#include "render/dib_image.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::outputLines;
using test::runCli;
using test::shellQuote;
using test::TempDir;

// Codes 1, 4, 47 and 71 replace entries of the 256-colour table, while 320 lies past its end and
// gets a row of its own. The edges come in two forms, #RRGGBB and the plain colour number 72,
// which the listing keeps apart. The last line is no !COLOUR statement, and the runs must succeed
// with it in the file.
constexpr const char* kLdConfig =
    "0 !COLOUR Light_Bluish_Grey CODE 71 VALUE #969696 EDGE #333333\n"
    "0 !COLOUR Blue CODE 1 VALUE #1E5AA8 EDGE #333333\n"
    "0 !COLOUR Red CODE 4 VALUE #B40000 EDGE #333333\n"
    "0 !COLOUR Trans_Clear CODE 47 VALUE #FCFCFC EDGE #C9C9C9 ALPHA 128\n"
    "0 !COLOUR Dark_Red CODE 320 VALUE #720012 EDGE 72\n"
    "0 broken !COLOUR line\n";

// A library with an LDConfig.ldr, and the configuration folder the runs take as the user's.
struct ColorsFixture {
    TempDir dir;
    // The user folder starts out empty, so a run finds no TALVO.cfg or TALVO.conf until the test
    // writes one.
    ColorsFixture() {
        test::makeMiniLibrary(library());
        test::writeFile(library() / "LDConfig.ldr", kLdConfig);
        fs::create_directories(userFolder());
    }
    fs::path library() const { return dir / "ldraw"; }
    // Has to stay below dir/config, which runCli hands to the program as XDG_CONFIG_HOME;
    // otherwise the files the tests write here would not count.
    fs::path userFolder() const { return dir / "config" / "Kestrand"; }
    // The command, --library of the fixture, then the rest.
    test::CliResult run(const std::string& command, const std::string& rest = "") const {
        // rest goes into the shell line as it is, so callers quote the paths in it and can pass
        // several options at once.
        return runCli(dir, command + " --library " + shellQuote(library().string()) + " " + rest);
    }
};

// The 257 rows are the 256 of the table, where row and colour number agree, plus one at index 256
// for code 320.
TEST(CliColors, TheTableThenTheLibrarysColoursOneALine) {
    ColorsFixture f;
    const test::CliResult r = f.run("colors");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> out = outputLines(r.out);
    ASSERT_EQ(out.size(), 257u);
    // Splitting at white space keeps the column widths out of the comparison; it needs names
    // without blanks, as the compared rows have.
    auto words = [](const std::string& line) {
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string s; in >> s;) w.push_back(s);
        return w;
    };
    using W = std::vector<std::string>;
    EXPECT_EQ(words(out[0]), (W{"0", "Black", "8", "#222222/255", "#222222/255", "solid", "builtin"}));
    // An edge given as #333333 is listed as 0x02000000 plus the RGB value, hence 0x02333333.
    EXPECT_EQ(words(out[1]), (W{"1", "Blue", "0x02333333", "#1E5AA8/255", "#1E5AA8/255", "solid", "library"}));
    // ALPHA 128 makes the entry transparent but does not show up as a number: the primary stays at
    // 255 and the secondary is #7F7F7F with alpha 0, the same pattern as the built-in 46.
    EXPECT_EQ(words(out[47]),
              (W{"47", "Trans_Clear", "0x02C9C9C9", "#FCFCFC/255", "#7F7F7F/0", "transparent", "library"}));
    EXPECT_EQ(words(out[46]), (W{"46", "Trans-Yellow", "8", "#F0C400/255", "#7F7F7F/0", "transparent", "builtin"}));
    EXPECT_EQ(words(out[71]),
              (W{"71", "Light_Bluish_Grey", "0x02333333", "#969696/255", "#969696/255", "solid", "library"}));
    EXPECT_EQ(words(out[72]), (W{"72", "unused", "0", "#7F7F7F/255", "#7F7F7F/0", "transparent", "builtin"}));
    // EDGE 72 is a colour number, so it is listed as 72 without the 0x02000000 that marks an RGB
    // edge.
    EXPECT_EQ(words(out[256]), (W{"320", "Dark_Red", "72", "#720012/255", "#720012/255", "solid", "library"}));

    const test::CliResult j = f.run("colors", "--json");
    ASSERT_EQ(j.status, 0) << j.err;
    const std::vector<std::string> json = outputLines(j.out);
    ASSERT_EQ(json.size(), 257u);
    // JSON has the edge in decimal: 0x02333333 is 33554432 + 3355443 = 36909875.
    EXPECT_EQ(json[71],
              "{\"number\": 71, \"name\": \"Light_Bluish_Grey\", \"edge\": 36909875, \"primary\": \"#969696\", "
              "\"primaryAlpha\": 255, \"secondary\": \"#969696\", \"secondaryAlpha\": 255, \"kind\": \"solid\", "
              "\"source\": \"library\"}");
    EXPECT_NE(json[256].find("\"number\": 320"), std::string::npos);
}

// Each source overrides the ones before it: built-in table, library, the user's TALVO.cfg, the
// model. Colour 4 shows cfg over library, colour 1 the model over the library's Blue.
TEST(CliColors, TheUsersTableAndSettingAndAModelsOwnColours) {
    ColorsFixture f;
    ColorTable own;
    std::strcpy(own[4].name, "MyRed");
    test::writeFile(f.userFolder() / "TALVO.cfg", encodeColorFile(own, defaultColorBar()));
    // The model's own COLOR and !COLOUR lines; the user's TALVO.cfg wins over the library (4).
    test::writeFile(f.dir / "m.ldr", "0 COLOR 64 MyBlue 0 0 0 255 255 0 0 255 255\n1 64 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n"
                                     "0 !COLOUR My_Green CODE 1 VALUE #00FF00 EDGE 0\n"
                                     "0 !COLOUR My_Far CODE 500 VALUE #010203 EDGE 0 ALPHA 10\n");
    const test::CliResult r = f.run("colors", "--json --model " + shellQuote((f.dir / "m.ldr").string()));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> json = outputLines(r.out);
    // 256 table rows, then 320 from the library and 500 from the model.
    ASSERT_EQ(json.size(), 258u);
    EXPECT_NE(json[4].find("\"name\": \"MyRed\""), std::string::npos);
    EXPECT_NE(json[4].find("\"source\": \"cfg\""), std::string::npos);
    EXPECT_NE(json[64].find("\"name\": \"MyBlue\""), std::string::npos);
    EXPECT_NE(json[64].find("\"source\": \"model\""), std::string::npos);
    // The model's entry replaces the library's Blue as a whole, edge included: 0 here instead of
    // 0x02333333.
    EXPECT_EQ(json[1],
              "{\"number\": 1, \"name\": \"My_Green\", \"edge\": 0, \"primary\": \"#00FF00\", \"primaryAlpha\": 255, "
              "\"secondary\": \"#00FF00\", \"secondaryAlpha\": 255, \"kind\": \"solid\", \"source\": \"model\"}");
    EXPECT_NE(json[256].find("\"number\": 320"), std::string::npos);
    EXPECT_NE(json[257].find("\"name\": \"My_Far\""), std::string::npos);
    EXPECT_NE(json[257].find("\"kind\": \"transparent\", \"source\": \"model\""), std::string::npos);

    // "Colours from the library" turned off in the editor: the table alone.
    test::writeFile(f.userFolder() / "TALVO.conf", "[General]\nLibraryColors=1\n[Settings]\nLibraryColors=0\n");
    // Only the key under [Settings] counts; the 1 under [General] must not switch the library back
    // on. Code 320 goes with the library's colours, which leaves 256 rows.
    const std::vector<std::string> off = outputLines(f.run("colors").out);
    ASSERT_EQ(off.size(), 256u);
    EXPECT_NE(off[71].find("unused"), std::string::npos);
    // The two files are the TALVO.cfg and TALVO.conf written above; a third would come from one of
    // the runs.
    EXPECT_EQ(std::distance(fs::directory_iterator(f.userFolder()), fs::directory_iterator()), 2) << "nothing written";
}

// The shared library's colours as every LDraw program shows them; with the setting off, the
// built-in table exactly.
TEST(CliColors, TheSharedLibrarysColoursForEveryCodeAndTheTableAloneWithTheSettingOff) {
    TALVO_REQUIRE_SHARED();
    ColorsFixture f;
    // Passed to runCli directly because f.run would add the mini library's --library; the user
    // folder is still the fixture's.
    const std::string library = " --library " + shellQuote(test::sharedLibrary().string()) + " --json";
    const std::vector<std::string> on = outputLines(runCli(f.dir, "colors" + library).out);
    ASSERT_GT(on.size(), 256u);
    const std::pair<int, const char*> expected[] = {{1, "#1E5AA8"}, {0, "#1B2A34"}, {4, "#B40000"}, {14, "#FAC80A"}};
    for (const auto& [n, rgb] : expected) {
        EXPECT_NE(on[static_cast<size_t>(n)].find(std::string("\"primary\": \"") + rgb + "\""), std::string::npos) << on[n];
        EXPECT_NE(on[static_cast<size_t>(n)].find("\"source\": \"library\""), std::string::npos) << on[n];
    }
    test::writeFile(f.userFolder() / "TALVO.conf", "[Settings]\nLibraryColors=0\n");
    const std::vector<std::string> off = outputLines(runCli(f.dir, "colors" + library).out);
    ASSERT_EQ(off.size(), 256u);
    const ColorTable& table = ColorTable::builtIn();
    for (int n = 0; n < 256; ++n) {
        // The text is 20 characters and its terminator, so 32 bytes hold it.
        char primary[32];
        std::snprintf(primary, sizeof primary, "\"primary\": \"#%02X%02X%02X\"", table[n].primary.r, table[n].primary.g,
                      table[n].primary.b);
        EXPECT_NE(off[static_cast<size_t>(n)].find(std::string("\"name\": \"") + table[n].name + "\""), std::string::npos) << n;
        EXPECT_NE(off[static_cast<size_t>(n)].find(primary), std::string::npos) << off[static_cast<size_t>(n)];
        EXPECT_NE(off[static_cast<size_t>(n)].find("\"source\": \"builtin\""), std::string::npos) << n;
    }
}

// Input that cannot be read gives status 1, an option without its value status 2.
TEST(CliColors, ALibraryOrModelThatCannotBeReadFails) {
    ColorsFixture f;
    // Does not go through f.run, which would name the fixture's valid library first.
    EXPECT_EQ(runCli(f.dir, "colors --library " + shellQuote((f.dir / "none").string())).status, 1);
    const test::CliResult missing = f.run("colors", "--model " + shellQuote((f.dir / "none.ldr").string()));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.ldr"), std::string::npos);
    EXPECT_EQ(runCli(f.dir, "colors --model").status, 2);
}

TEST(CliColors, RenderDrawsTheLibrarysColoursSolid) {
    ColorsFixture f;
    test::writeFile(f.dir / "q.ldr", "4 71 -20 -20 0 -20 20 0 20 20 0 20 -20 0\n");
    const std::string out = (f.dir / "q.bmp").string();
    // Renders q.ldr anew with the settings of the moment and returns two neighbouring pixels from
    // the middle of the quad. The checks are EXPECT because ASSERT returns without a value, which
    // a lambda with a result cannot do.
    auto centre = [&] {
        const test::CliResult r =
            f.run("render", shellQuote((f.dir / "q.ldr").string()) + " -o " + shellQuote(out) +
                                " --view front --edit --size 64x64 --no-shading");
        EXPECT_EQ(r.status, 0) << r.err;
        DibImage image;
        EXPECT_TRUE(image.readBmp(out));
        return std::make_pair(image.pixel(32, 32), image.pixel(33, 32));
    };
    const auto [a, b] = centre();
    // #969696 is 150 in each channel, and a solid colour gives both neighbours the same value.
    EXPECT_EQ((std::array<int, 6>{a.r, a.g, a.b, b.r, b.g, b.b}), (std::array<int, 6>{150, 150, 150, 150, 150, 150}));
    test::writeFile(f.userFolder() / "TALVO.conf", "[Settings]\nLibraryColors=0\n");
    const auto [c, d] = centre();
    // Without the library, 71 is an unused entry of the transparent kind, whose neighbouring
    // pixels differ; one pixel alone would not show that.
    EXPECT_NE(c.r, d.r) << "without the library: the see-through grey of an unused entry";
}

}  // namespace
}  // namespace talvo
