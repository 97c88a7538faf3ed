/*
 * Checks what AppSettings reads and writes, using in-memory registries for the "Settings" section
 * and temporary folders for the library and the colour file TALVO.cfg. The fixture's loaded()
 * gives a fresh object its colour folder and registry and only then calls load, so stored values,
 * defaults and colours all pass through one path. The colour table is shared state: the fixture's
 * context hands it to the code under test, and tests alter or inspect it directly. Key names,
 * defaults, write order and number format are spelled out literally, so adding or renaming a
 * setting means changing the lists in more than one test.
 */
#include "app/settings.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>
#include <vector>

#include "app/color_file.h"
#include "app/registry.h"
#include "color/color_table.h"
#include "common/context.h"
#include "mini_library.h"
#include "test_support.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Remembers the order in which keys are written.
class RecordingRegistry : public MemoryRegistry {
public:
    // Both overrides note the key before forwarding, so `written` holds the calls in order and a
    // key written twice appears twice. The section is not recorded.
    bool setInt(std::string_view section, std::string_view key, int32_t value) override {
        written.emplace_back(key);
        return MemoryRegistry::setInt(section, key, value);
    }
    bool setString(std::string_view section, std::string_view key, std::string_view value) override {
        written.emplace_back(key);
        return MemoryRegistry::setString(section, key, value);
    }
    std::vector<std::string> written;
};

// Switches the working directory for as long as the object lives and then switches back. The
// directory belongs to the whole process, so the guard has to end before the temporary folder it
// entered is removed.
class WorkingFolder {
public:
    // The old directory is saved in the initializer list, before the body changes it; the other
    // way round the destructor would return to the wrong place.
    explicit WorkingFolder(const fs::path& p) : saved_(fs::current_path()) { fs::current_path(p); }
    ~WorkingFolder() { fs::current_path(saved_); }

private:
    fs::path saved_;
};

// Each test gets its own user interface, default colour table and configuration folder.
class SettingsTest : public ::testing::Test {
protected:
    // The context holds pointers to ui and colors. Both are declared before scope_, so they are
    // built before it and destroyed after it; keep that order when adding members.
    SettingsTest() : scope_(Context{&ui, nullptr, &colors, nullptr, nullptr}) {}

    // The registry is passed by address and the returned object goes on using it, so `reg` must
    // outlive the result. Without a prompt there is nobody to ask about an invalid base folder. A
    // failed load is reported but does not stop the test.
    AppSettings loaded(Registry& reg, const BasePathPrompt& prompt = {}) {
        AppSettings s = withConfig();
        s.setRegistry(&reg);
        EXPECT_TRUE(s.load(prompt));
        return s;
    }
    // The second argument allows the colour file to be written; with false, save succeeds without
    // creating one.
    AppSettings withConfig() {
        AppSettings s;
        s.setColorFolder(config.path().string(), true);
        return s;
    }
    fs::path userColorFile() const { return config / "TALVO.cfg"; }

    // Counts messages and questions, which lets a test show that the code stayed silent.
    ScriptedUi ui;
    ColorTable colors;
    TempDir config;
    ScopedContext scope_;
};

TEST_F(SettingsTest, FirstStartWritesEveryKeyWithItsAbsentValueAndTheColorFile) {
    TempDir dir;
    test::makeMiniLibrary(dir.path());
    MemoryRegistry reg;
    {
        WorkingFolder cwd(dir.path());  // an absent VornPath is the working folder
        loaded(reg);
    }
    const std::string base = dir.path().string();
    using V = RegistryValue;
    // The stored type counts as well as the value, because RegistryValue is a variant: DefStepX is
    // the text "10" and would not equal the integer 10, while DevRotX is the integer 23.
    const std::vector<std::pair<std::string, V>> expected = {
        {"VornPath", V(base)}, {"SavePath", V(base + "/Models")}, {"Author", V("Talvo")},
        {"ScreenSelection", V(1)}, {"RegFileTypes", V(1)}, {"Favorites", V("")}, {"ShowWarnings", V(1)},
        {"EditOnLoad", V(0)}, {"SmallPreview", V(1)}, {"StudMode", V(2)}, {"ViewLT", V(4)}, {"ViewRT", V(2)},
        {"ViewLB", V(0)}, {"ViewRB", V(6)}, {"DrawToSelection", V(0)}, {"APVT", V(1)}, {"AutoPartUpgrade", V(1)},
        {"DevRotX", V(23)}, {"DevRotY", V(45)}, {"DevRotZ", V(0)}, {"GridType", V(0)},
        {"DefStepX", V("10")}, {"DefStepY", V("8")}, {"DefStepZ", V("10")},
        {"MidStepX", V("5")}, {"MidStepY", V("4")}, {"MidStepZ", V("5")},
        {"OffStepX", V("1")}, {"OffStepY", V("1")}, {"OffStepZ", V("1")},
        {"DefRotAngle", V("90")}, {"MidRotAngle", V("45")}, {"OffRotAngle", V("15")},
        {"DefaultColor", V(0)}, {"PreviewColor", V(7)}, {"UsePrevColor", V(1)}, {"UsePrevPos", V(0)},
        {"UseDefMatrix", V(0)}, {"PrintModel", V(1)}, {"PrintSteps", V(1)}, {"MultiSteps", V(1)},
        {"PrintPL", V(1)}, {"PrintPLPP", V(1)}, {"PrintHQ", V(1)}, {"PrintSubModel", V(1)},
        {"PrintSubList", V(1)}, {"PrintHeader", V(1)}, {"PrintFooter", V(1)}, {"Shading", V(1)},
        {"EnableBFC", V(0)}, {"BackgroundColor", V(15)}, {"LibraryColors", V(1)}, {"InstructionsFade", V(1)}, {"VisibleEdges", V(1)},
        {"UndoMemory", V(256)},
        {"PrimitiveBudget", V(200000000)}, {"PlaceOnStuds", V(1)},
    };
    // An ASSERT, since the next line would throw if the section were missing. The size comparison
    // then catches an extra key, which the loop over the expected ones could not notice.
    ASSERT_EQ(reg.data().count("Settings"), 1u);
    EXPECT_EQ(reg.data().at("Settings").size(), expected.size());
    for (const auto& [key, value] : expected) {
        const RegistryValue* got = reg.find("Settings", key);
        ASSERT_NE(got, nullptr) << key;
        EXPECT_EQ(*got, value) << key;
    }
    EXPECT_EQ(fs::file_size(userColorFile()), 14400u);
    EXPECT_FALSE(fs::exists(dir / "TALVO.cfg")) << "nothing is written into the library";
    EXPECT_EQ(ui.messages + ui.questions, 0);
}

TEST_F(SettingsTest, SaveWritesTheKeysInItsOrder) {
    RecordingRegistry reg;
    AppSettings s;
    s.setRegistry(&reg);
    s.save();
    // Order matters here, unlike in the first-start test, which looks keys up by name. The
    // comparison of whole vectors fails on a missing, extra, repeated or moved key.
    const std::vector<std::string> order = {
        "VornPath", "BackgroundColor", "Shading", "EnableBFC", "SavePath", "Author", "Favorites",
        "ScreenSelection", "RegFileTypes", "ShowWarnings", "EditOnLoad", "SmallPreview", "ViewLT", "ViewRT",
        "ViewLB", "ViewRB", "StudMode", "DevRotX", "DevRotY", "DevRotZ", "GridType", "DefStepX", "DefStepY",
        "DefStepZ", "MidStepX", "MidStepY", "MidStepZ", "OffStepX", "OffStepY", "OffStepZ", "DefRotAngle",
        "MidRotAngle", "OffRotAngle", "DefaultColor", "PreviewColor", "UsePrevColor", "UseDefMatrix",
        "UsePrevPos", "APVT", "AutoPartUpgrade", "DrawToSelection", "PrintSubModel", "PrintSubList",
        "PrintModel", "PrintSteps", "MultiSteps", "PrintPL", "PrintPLPP", "PrintHQ", "PrintHeader",
        "PrintFooter", "LibraryColors", "InstructionsFade", "VisibleEdges", "UndoMemory", "PrimitiveBudget", "PlaceOnStuds"};
    EXPECT_EQ(reg.written, order);
}

TEST_F(SettingsTest, ValuesSurviveASaveAndALoad) {
    TempDir dir;
    test::makeMiniLibrary(dir.path());
    MemoryRegistry reg;
    AppSettings a;
    a.setRegistry(&reg);
    a.vornPath = dir.path().string();
    a.savePath = "/somewhere/else";
    // The quotes here and the comma in the favourites must come back unchanged from the stored
    // text.
    a.author = "Ann \"the builder\"";
    a.favorites = "3001.dat,3003.dat";
    a.studMode = 3;
    a.viewRB = 5;
    a.apvt = 2;
    a.devRotX = -30.7;
    a.devRotY = 30.7;
    a.gridType = 2;
    // These three survive being written with six significant digits, so they can be compared
    // exactly after the load; 1e-7 also takes the path through exponent notation.
    a.midStep = {2.5, 0.125, 1e-7};
    a.offRotAngle = 7.5;
    // Far above the limit that load puts on BackgroundColor: DefaultColor has to come back uncut.
    a.defaultColor = 0x2FF0000;
    a.previewColor = 4;
    a.usePrevPos = 1;
    a.enableBFC = 1;
    a.backgroundColor = 31;
    a.save();

    // A fresh object, so whatever matches `a` can only have come through the registry.
    const AppSettings b = loaded(reg);
    EXPECT_EQ(b.vornPath, a.vornPath);
    EXPECT_EQ(b.savePath, a.savePath);
    EXPECT_EQ(b.author, a.author);
    EXPECT_EQ(b.favorites, a.favorites);
    EXPECT_EQ(b.studMode, 3);
    EXPECT_EQ(b.viewRB, 5);
    EXPECT_EQ(b.apvt, 2);
    EXPECT_EQ(b.devRotX, -30) << "whole degrees, cut towards zero";
    EXPECT_EQ(b.devRotY, 30);
    EXPECT_EQ(b.gridType, 2);
    EXPECT_EQ(b.midStep, Vec3(2.5, 0.125, 1e-7));
    EXPECT_EQ(b.offRotAngle, 7.5);
    EXPECT_EQ(b.defaultColor, 0x2FF0000);
    EXPECT_EQ(b.previewColor, 4);
    EXPECT_EQ(b.usePrevPos, 1);
    EXPECT_EQ(b.enableBFC, 1);
    EXPECT_EQ(b.backgroundColor, 31);
    EXPECT_EQ(reg.getString("Settings", "MidStepZ", ""), "1e-07");
    // The registry itself holds -30, so the fraction of -30.7 is already dropped when saving, not
    // first when loading.
    EXPECT_EQ(reg.getInt("Settings", "DevRotX", 0), -30);
}

TEST_F(SettingsTest, StoredValuesAreReadAsTheLoadReadsThem) {
    struct Case {
        const char* key;
        // The alternative held here decides whether the value is stored with setInt or setString,
        // so a case can put a text where a number is usual.
        RegistryValue stored;
        double expected;
    };
    // BackgroundColor falls back to 15 for -1, 32 and 40 but keeps 31; the switches turn 5 and -1
    // into 1. Step texts are read as far as they form a number, so "  7.5e1xyz" gives 75, while
    // "abc", "nan" and "inf" give 0. An empty text counts as absent and gives the default 10.
    // DevRotX accepts the text "30", but StudMode falls back to its default for a text that is no
    // number.
    const Case cases[] = {
        {"BackgroundColor", 40, 15},      {"BackgroundColor", 32, 15}, {"BackgroundColor", -1, 15},
        {"BackgroundColor", 31, 31},      {"Shading", 5, 1},           {"EnableBFC", -1, 1},
        {"ShowWarnings", 0, 0},           {"DevRotX", 30, 30},         {"DevRotX", "30", 30},
        {"DefStepX", "12.5", 12.5},       {"DefStepX", "abc", 0},      {"DefStepX", "  7.5e1xyz", 75},
        {"DefStepX", "+3", 3},            {"DefStepX", "", 10},        {"DefStepX", "nan", 0},
        {"DefStepX", "inf", 0},           {"DefRotAngle", "-22.5", -22.5},
        {"StudMode", "not a number", 2},  // a text where an integer belongs: the absent value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " case");
        MemoryRegistry reg;
        // No such folder exists. With no prompt the load keeps the path and still succeeds, so
        // these cases need no library on disk.
        reg.setString("Settings", "VornPath", "/no/such/library");
        if (const int32_t* n = std::get_if<int32_t>(&c.stored))
            reg.setInt("Settings", c.key, *n);
        else
            reg.setString("Settings", c.key, std::get<std::string>(c.stored));
        const AppSettings s = loaded(reg);
        const std::string key = c.key;
        // The last branch serves StudMode but would also take any key not named above it, so a
        // case with a new key needs its own branch.
        const double got = key == "BackgroundColor" ? s.backgroundColor
                           : key == "Shading"       ? s.shading
                           : key == "EnableBFC"     ? s.enableBFC
                           : key == "ShowWarnings"  ? s.showWarnings
                           : key == "DevRotX"       ? s.devRotX
                           : key == "DefStepX"      ? s.defStep.x
                           : key == "DefRotAngle"   ? s.defRotAngle
                                                    : s.studMode;
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(SettingsTest, NumbersAreWrittenInTheShortGeneralForm) {
    MemoryRegistry reg;
    AppSettings s;
    s.setRegistry(&reg);
    // Six significant digits, as printf's %g gives them: 0.1 + 0.2 loses its rounding error and
    // becomes "0.3", but 1234567 is shortened to "1.23457e+06" and does not read back as the same
    // number.
    const std::pair<double, const char*> cases[] = {
        {10, "10"}, {12.5, "12.5"}, {0.1 + 0.2, "0.3"}, {-0.5, "-0.5"}, {1234567, "1.23457e+06"}, {1e-7, "1e-07"}};
    for (const auto& [value, text] : cases) {
        s.writeNumber("N", value);
        EXPECT_EQ(reg.getString("Settings", "N", ""), text);
    }
    reg.setString("Settings", "V", "");
    reg.setString("Settings", "VY", "2");
    reg.setString("Settings", "VZ", "z");
    // The components are read independently: the first keeps its default 7, VY gives 2, and the
    // "z" in VZ is no number and gives 0 rather than the default 9.
    EXPECT_EQ(s.readVector("V", {7, 8, 9}), Vec3(7, 2, 0));
    EXPECT_EQ(s.readNumber("Absent", 4.5), 4.5);
}

TEST_F(SettingsTest, DefaultCommandKeepsTheBaseFolderAndRestoresEverythingElse) {
    TempDir dir;
    test::makeMiniLibrary(dir.path());
    // With the folder renamed, a fixed "/Models" would no longer match: the default save path has
    // to use the spelling found on disk.
    fs::rename(dir / "Models", dir / "models");
    MemoryRegistry reg;
    AppSettings s = withConfig();
    s.setRegistry(&reg);
    s.vornPath = dir.path().string();
    s.savePath = "/elsewhere";
    s.libraryColors = 0;
    s.favorites = "3001.dat";
    s.previewColor = 0;
    s.backgroundColor = 3;
    s.rotateViaOrigin = false;
    s.devRotX = 80;
    // Brings the cached matrix in line with the 80 degrees, so the check of view 6 below passes
    // only if the reset recomputes it as well as restoring the angles.
    s.recomputeOrientation();
    s.colorBar[2] = 40;
    // This is the fixture's table, not a member of `s`; the reset reaches it through the context.
    colors[4].edge = 99;

    s.resetDefaults(true);
    EXPECT_EQ(s.vornPath, dir.path().string());
    EXPECT_EQ(s.savePath, dir.path().string() + "/models") << "the library's own folder name";
    EXPECT_EQ(s.favorites, "");
    EXPECT_EQ(s.previewColor, 7);
    EXPECT_EQ(s.backgroundColor, 15);
    EXPECT_TRUE(s.rotateViaOrigin);
    EXPECT_EQ(s.orientation(6), fromAngles(23, 45, 0));
    EXPECT_EQ(s.colorBar, defaultColorBar());
    EXPECT_EQ(colors[4].edge, 12u);
    EXPECT_EQ(s.libraryColors, 1);
    EXPECT_EQ(reg.getInt("Settings", "PreviewColor", -1), 7) << "saved";
    EXPECT_EQ(reg.getString("Settings", "SavePath", ""), s.savePath);
    EXPECT_EQ(fs::file_size(userColorFile()), 14400u) << "the colour folder is kept";

    // Without saving nothing reaches the registry.
    MemoryRegistry other;
    s.setRegistry(&other);
    s.resetDefaults(false);
    EXPECT_TRUE(other.data().empty());
}

TEST_F(SettingsTest, AnInvalidBaseFolderAsksForAnother) {
    TempDir lib, notLib;
    test::makeMiniLibrary(lib.path());
    MemoryRegistry reg;
    reg.setString("Settings", "VornPath", notLib.path().string());

    std::string asked;
    AppSettings cancelled;
    cancelled.setRegistry(&reg);
    // An empty optional is the prompt's answer for a cancel. It makes load return false, and the
    // invalid path stays in the registry, which the next load in this test depends on.
    EXPECT_FALSE(cancelled.load([&](const std::string& stored) {
        asked = stored;
        return std::optional<std::string>();
    }));
    EXPECT_EQ(asked, notLib.path().string());
    EXPECT_EQ(reg.getString("Settings", "SavePath", "none"), "none") << "a cancelled load saves nothing";

    // The trailing slash must be gone both from vornPath and from the value written back to the
    // registry.
    const AppSettings chosen = loaded(reg, [&](const std::string&) { return lib.path().string() + "/"; });
    EXPECT_EQ(chosen.vornPath, lib.path().string());
    EXPECT_EQ(reg.getString("Settings", "VornPath", ""), lib.path().string());

    // Without anyone to ask the folder is kept.
    reg.setString("Settings", "VornPath", notLib.path().string());
    // The load before this one stored the valid folder, so the invalid one had to be put back
    // first. With an empty prompt, load succeeds and leaves it as it is.
    const AppSettings kept = loaded(reg);
    EXPECT_EQ(kept.vornPath, notLib.path().string());
    EXPECT_FALSE(fs::exists(notLib / "TALVO.cfg"));
}

TEST_F(SettingsTest, TheUsersColorFileIsReadElseTheLibrarysIsTakenOverElseTheBuiltInColors) {
    ColorTable custom;
    // Entry 64 is named "unused" in the built-in table and slot 0 of the default bar holds 0, so
    // these two changes show separately whether the table and the bar came from the file.
    std::strcpy(custom[64].name, "MyBlue");
    ColorBarSlots bar = defaultColorBar();
    bar[0] = 64;
    const std::string good = encodeColorFile(custom, bar);

    struct Case {
        const char* what;
        std::optional<std::string> user;  // the user's TALVO.cfg
        const char* libraryName;          // the library's, by this name
        std::string library;
        // True when "MyBlue" and slot value 64 are expected after the load, false when the
        // built-in colours are.
        bool custom;
    };
    const Case cases[] = {
        {"the user's", good, nullptr, "", true},
        {"the user's before the library's", good, "TALVO.cfg", encodeColorFile(ColorTable(), defaultColorBar()), true},
        {"the library's when the user has none", std::nullopt, "TALVO.cfg", good, true},
        {"the library's in another case", std::nullopt, "talvo.cfg", good, true},
        {"a short one of the user's is not mended from the library", good.substr(0, 14000), "TALVO.cfg", good, false},
        {"a short one of the library's", std::nullopt, "TALVO.cfg", good.substr(0, 14000), false},
        {"none", std::nullopt, nullptr, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        test::makeMiniLibrary(dir.path());
        // The configuration folder belongs to the fixture and is shared by all the cases, so the
        // file written by the previous round's load has to go first.
        fs::remove(userColorFile());
        if (c.user) test::writeFile(userColorFile(), *c.user);
        if (c.libraryName) test::writeFile(dir / c.libraryName, c.library);
        // Taken after the library's colour file is in place and before the load, so a difference
        // can only come from the code under test.
        const std::string before = test::treeListing(dir.path());
        colors[64].edge = 77;  // shows whether the table was replaced
        MemoryRegistry reg;
        reg.setString("Settings", "VornPath", dir.path().string());
        const AppSettings s = loaded(reg);
        EXPECT_STREQ(colors[64].name, c.custom ? "MyBlue" : "unused");
        // Zero in every case, since the custom table left this edge at its default. A remaining 77
        // would mean that the load never replaced the table.
        EXPECT_EQ(colors[64].edge, 0u);
        EXPECT_EQ(s.colorBar[0], c.custom ? 64 : 0);
        // The expected bytes are encoded from the state in memory, so after a load that found a
        // file cut to 14000 bytes a complete one must be there again.
        EXPECT_EQ(test::readFile(userColorFile()), encodeColorFile(colors, s.colorBar)) << "written afresh";
        EXPECT_EQ(test::treeListing(dir.path()), before) << "the library is not written";
        EXPECT_EQ(std::distance(fs::directory_iterator(config.path()), fs::directory_iterator()), 1)
            << "one colour file, no temporary left";
    }
}

TEST_F(SettingsTest, AReadOnlyLibraryWithItsOwnColorFileIsNeverWritten) {
    TempDir dir;
    test::makeMiniLibrary(dir.path());
    test::writeFile(dir / "TALVO.cfg", encodeColorFile(ColorTable(), defaultColorBar()));
    test::writeFile(dir / "Parts.lst", "3001.dat  Brick  2 x  4\n");
    const std::string before = test::treeListing(dir.path());
    {
        test::ReadOnlyTree readOnly(dir.path());
        MemoryRegistry reg;
        reg.setString("Settings", "VornPath", dir.path().string());
        AppSettings s = loaded(reg);
        // Gives the save a colour bar that differs from the library's file. Load, save and reset
        // all run inside the block, while the tree is read-only.
        s.colorBar[3] = 71;
        s.save();
        s.resetDefaults(true);
    }
    EXPECT_EQ(test::treeListing(dir.path()), before);
    EXPECT_TRUE(fs::exists(userColorFile()));
}

TEST_F(SettingsTest, AColorFileThatCannotBeWrittenFailsTheSaveWithoutAMessage) {
    MemoryRegistry reg;
    AppSettings s = withConfig();
    s.setRegistry(&reg);
    const fs::path file = userColorFile();

    // A folder in the file's place: nothing can replace it, and the save says so.
    fs::create_directory(file);
    EXPECT_FALSE(s.save());
    EXPECT_TRUE(fs::is_directory(file));
    // PrintFooter comes late in the save's order, so finding it shows that the failed colour file
    // did not keep the settings out of the registry.
    EXPECT_TRUE(reg.has("Settings", "PrintFooter"));
    fs::remove(file);

    // A file the user made read-only is left alone.
    test::writeFile(file, "old");
    fs::permissions(file, fs::perms::owner_read);
    // Unlike the folder in the way above, a read-only file does not count as a failure: save
    // returns true and the old content stays.
    EXPECT_TRUE(s.save());
    EXPECT_TRUE(test::readFile(file) == "old");
    fs::permissions(file, fs::perms::owner_all);
    // Removed so that the check below that no file exists can fail only through a new write.
    fs::remove(file);

    // A run that leaves the stored settings alone writes none, and without a colour folder
    // there is nowhere to write.
    s.setColorFolder(config.path().string(), false);
    EXPECT_TRUE(s.save());
    s.setColorFolder("", true);
    EXPECT_TRUE(s.save());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ui.messages + ui.questions, 0);

    // A configuration folder not made yet is made.
    s.setColorFolder((config / "deep" / "Kestrand").string(), true);
    EXPECT_TRUE(s.save());
    EXPECT_EQ(fs::file_size(config / "deep" / "Kestrand" / "TALVO.cfg"), 14400u);
}

TEST_F(SettingsTest, TheUsersConfigurationFolderFollowsTheEnvironment) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // A relative XDG_CONFIG_HOME is ignored in favour of HOME, a trailing slash on HOME is not
    // doubled, and with neither variable set the result is empty.
    const Case cases[] = {
        {"/x/config", "/home/ann", "/x/config/Kestrand"},
        {nullptr, "/home/ann", "/home/ann/.config/Kestrand"},
        {"relative", "/home/ann/", "/home/ann/.config/Kestrand"},
        {nullptr, nullptr, ""},
    };
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied into strings because the pointers from getenv may become invalid once setenv or
    // unsetenv changes the environment.
    const std::optional<std::string> xdg = savedXdg ? std::optional<std::string>(savedXdg) : std::nullopt;
    const std::optional<std::string> home = savedHome ? std::optional<std::string>(savedHome) : std::nullopt;
    // A null value removes the variable, so the same helper sets up the cases and afterwards
    // restores a variable that was not set before.
    auto set = [](const char* name, const char* value) { value ? ::setenv(name, value, 1) : ::unsetenv(name); };
    for (const Case& c : cases) {
        set("XDG_CONFIG_HOME", c.xdg);
        set("HOME", c.home);
        // EXPECT, not ASSERT: after a failure the loop still finishes and the environment is put
        // back for the tests that follow.
        EXPECT_EQ(AppSettings::userConfigFolder(), c.expected) << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
    }
    set("XDG_CONFIG_HOME", xdg ? xdg->c_str() : nullptr);
    set("HOME", home ? home->c_str() : nullptr);
}

TEST_F(SettingsTest, OrientationOfEachViewCode) {
    AppSettings s;
    // Code 6 is left out because its matrix comes from the devRot angles and is checked separately
    // below. The codes 7, -1 and 1000 show that numbers outside the known views give the identity
    // instead of failing.
    const std::pair<int, Mat3> fixed[] = {
        {0, Mat3(1, 0, 0, 0, 0, -1, 0, 1, 0)}, {1, Mat3(1, 0, 0, 0, 0, 1, 0, -1, 0)},
        {2, Mat3(0, 0, -1, 0, 1, 0, 1, 0, 0)}, {3, Mat3(0, 0, 1, 0, 1, 0, -1, 0, 0)},
        {4, Mat3::identity()},                 {5, Mat3(-1, 0, 0, 0, 1, 0, 0, 0, -1)},
        {7, Mat3::identity()},                 {-1, Mat3::identity()},
        {1000, Mat3::identity()},
    };
    for (const auto& [code, m] : fixed) EXPECT_EQ(s.orientation(code), m) << code;
    EXPECT_EQ(s.orientation(6), fromAngles(23, 45, 0));
    s.devRotX = 10;
    EXPECT_EQ(s.orientation(6), fromAngles(23, 45, 0)) << "until recomputed";
    s.recomputeOrientation();
    EXPECT_EQ(s.orientation(6), fromAngles(10, 45, 0));
}

}  // namespace
}  // namespace talvo
