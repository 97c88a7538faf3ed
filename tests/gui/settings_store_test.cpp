// The settings through the QSettings file: the registry the core writes into, a first start,
// hand-edited values, a run that stores nothing, and the library a start chooses.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

#include "app/color_file.h"
#include "app/settings.h"
#include "color/color_table.h"
#include "common/context.h"
#include "gui_test_support.h"
#include "library/base_path.h"
#include "library_setup.h"
#include "mini_library.h"
#include "qt_registry.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::TempStore;

// Declaration order matters here: the registry refers to settings.store, and the context holds
// pointers to ui and colors, so these must be built first. Destruction runs in reverse, which ends
// the context before the objects it points to are gone. The library folder is filled in the
// constructor body, after the members exist.
struct SettingsFixture {
    TempStore settings;
    TempDir library;
    QtRegistry registry{settings.store};
    ScriptedUi ui;
    ColorTable colors;
    ScopedContext scope{Context{&ui, nullptr, &colors, nullptr, nullptr}};
    SettingsFixture() { test::makeMiniLibrary(library.path()); }
    QString iniFile() const { return settings.store.fileName(); }
};

TEST(QtRegistry, KeepsIntegersAndTextsInTheSectionsOfTheFile) {
    SettingsFixture f;
    EXPECT_TRUE(f.registry.setInt("Settings", "GridType", 2));
    EXPECT_TRUE(f.registry.setString("Export", "PostProc1", "convert %1, %2 \"x\""));
    // A slash separates groups in a QSettings key, so a key that contains one could not be told
    // from a nested group; the registry refuses it and returns false. An empty section name is
    // refused in the same way.
    EXPECT_FALSE(f.registry.setInt("Settings", "a/b", 1));
    EXPECT_FALSE(f.registry.setString("", "Key", "v"));
    EXPECT_TRUE(f.registry.commit());

    // Plain QSettings looks at the same file without the registry's help, which pins the stored
    // form: section, slash, key. The percent signs and quotes of the text have to survive the INI
    // escaping.
    QSettings file(f.iniFile(), QSettings::IniFormat);
    EXPECT_EQ(file.value("Settings/GridType").toInt(), 2);
    EXPECT_EQ(file.value("Export/PostProc1").toString(), "convert %1, %2 \"x\"");

    // Read back from the file, where every value is text: an integer is an integer again, a
    // text that is no whole number reads as the absent value, a missing key as well.
    ProfileStore again(f.iniFile());
    QtRegistry reread(again);
    // The stored 2 can be asked for either way: getInt gives 2 and getString gives "2", so neither
    // call falls back to its absent value.
    EXPECT_EQ(reread.getInt("Settings", "GridType", 0), 2);
    EXPECT_EQ(reread.getString("Settings", "GridType", "none"), "2");
    // The absent value is -7 because a failed toInt() yields 0; with 0 as the absent value the two
    // outcomes would look alike.
    EXPECT_EQ(reread.getInt("Export", "PostProc1", -7), -7);
    EXPECT_EQ(reread.getString("Export", "PostProc1", ""), "convert %1, %2 \"x\"");
    EXPECT_EQ(reread.getString("Settings", "Missing", "absent"), "absent");
    EXPECT_FALSE(reread.contains("Settings", "Missing"));
}

TEST(QtRegistry, AFirstStartWritesEveryKey) {
    SettingsFixture f;
    AppSettings s;
    s.setRegistry(&f.registry);
    // The library path has to be in the registry before load(), so that the settings find the mini
    // library there. The keys checked below, apart from this one, are put there by load() itself.
    f.registry.setString("Settings", "VornPath", f.library.path().string());
    ASSERT_TRUE(s.load());

    QSettings file(f.iniFile(), QSettings::IniFormat);
    file.beginGroup("Settings");
    for (const char* key : {"VornPath", "BackgroundColor", "SavePath", "Author", "DefStepX", "DefStepY", "DefStepZ",
                            "OffRotAngle", "PreviewColor", "APVT", "PrintFooter"})
        EXPECT_TRUE(file.contains(key)) << key;
    // SavePath is derived from the library folder by modelsFolder(), so it differs with each
    // temporary folder and cannot be compared with a fixed text.
    EXPECT_EQ(file.value("SavePath").toString().toStdString(), AppSettings::modelsFolder(f.library.path().string()));
    EXPECT_EQ(file.value("DefStepX").toString(), "10");
    EXPECT_EQ(file.value("PreviewColor").toInt(), 7) << "light grey: a new user's thumbnails are readable";
}

TEST(QtRegistry, HandEditedValuesReadAsTheSettingsSay) {
    SettingsFixture f;
    {
        // The text goes into the file directly, so the values arrive as a person would type them.
        // Leaving the block closes the QFile and flushes it before a store opens the same file.
        QFile ini(f.iniFile());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[Settings]\nVornPath=" + f.library.path().string() +
                   "\nBackgroundColor=40\nDefStepX=12.5\nMidStepY=abc\nDevRotX=30\n"
                   "Favorites=3001.dat,3002.dat\nShading= 0 \n")
                      .c_str());
    }
    // A new store is made after the file has been written; the fixture's own store and registry
    // take no part in the loading here.
    ProfileStore store(f.iniFile());
    QtRegistry registry(store);
    AppSettings s;
    s.setRegistry(&registry);
    ASSERT_TRUE(s.load());
    // Odd values do not make load() fail, they are replaced: 40 comes back as the colour 15, and
    // the text "abc" further down as a step of 0. The fractional 12.5 is kept as it is.
    EXPECT_EQ(s.backgroundColor, 15);
    EXPECT_DOUBLE_EQ(s.defStep.x, 12.5);
    EXPECT_DOUBLE_EQ(s.midStep.y, 0);
    EXPECT_DOUBLE_EQ(s.devRotX, 30);
    // QSettings reads an unquoted value with commas as a list of strings, so the store has to join
    // the parts again to give back the text that was typed.
    EXPECT_EQ(s.favorites, "3001.dat,3002.dat");
    EXPECT_EQ(s.shading, 0);
}

TEST(ProfileStore, ARunThatStoresNothingKeepsItsChangesInMemory) {
    TempStore settings;
    settings.store.setString("Settings", "Author", "Ann");
    settings.store.sync();
    // Ann is synced before the store turns read-only, so the file holds a value that the later
    // changes could damage.
    settings.store.setReadOnly(true);
    settings.store.setString("Settings", "Author", "Bob");
    settings.store.setInt("Settings", "GridType", 1);
    // The removal has to hide the key in memory although the file still has it: contains() answers
    // false below, while a second store still reads "Ann".
    settings.store.remove("Settings", "Author");
    settings.store.setInt("Settings", "StudMode", 3);
    EXPECT_FALSE(settings.store.contains("Settings", "Author"));
    EXPECT_EQ(settings.store.getInt("Settings", "StudMode", 0), 3);
    // sync() reports success although nothing is written, so a caller need not treat a read-only
    // run as an error.
    EXPECT_TRUE(settings.store.sync());

    ProfileStore file(settings.store.fileName());
    EXPECT_EQ(file.getString("Settings", "Author"), "Ann");
    EXPECT_FALSE(file.contains("Settings", "StudMode"));
}

TEST(LibrarySetup, ALibraryNamedByLdrawDirWinsAndAFirstStartLooksInTheUsualPlaces) {
    TempDir home;
    test::makeMiniLibrary(home.path() / "ldraw");
    TempDir other;
    test::makeMiniLibrary(other.path());
    const std::string homeDir = home.path().string();
    const std::string named = other.path().string();
    const std::string homeLibrary = (home.path() / "ldraw").string();
    const std::string nothing = (other.path() / "parts").string();  // a folder that is no library
    // stored says whether a library folder is already in the settings, and chosen is empty when
    // the lookup leaves the decision to others.
    struct Case {
        bool stored;
        std::string ldrawDir;
        std::optional<std::string> chosen;
    };
    // A valid LDRAWDIR wins even over a stored folder, and its trailing slash is dropped. If it is
    // empty or names no library, the stored flag decides: without a stored folder the search
    // reaches ~/ldraw, with one the result is nullopt.
    for (const Case& c : {Case{false, named, named}, Case{true, named + "/", named},
                          Case{false, nothing, homeLibrary}, Case{false, "", homeLibrary},
                          Case{true, "", std::nullopt}, Case{true, nothing, std::nullopt}})
        EXPECT_EQ(presetLibraryFolder(c.stored, c.ldrawDir, homeDir), c.chosen)
            << "stored " << c.stored << ", LDRAWDIR '" << c.ldrawDir << "'";

    // Without a library in the home folder a first start goes on to /usr/share/ldraw, or asks.
    TempDir bare;
    // The result depends on the machine: a system library may be installed or not. Both outcomes
    // pass, but a folder that is chosen must be the system one.
    const auto chosen = presetLibraryFolder(false, "", bare.path().string());
    if (chosen) {
        EXPECT_EQ(*chosen, "/usr/share/ldraw");
    }
    EXPECT_EQ(libraryCandidates("/x", "/home/ann"), (std::vector<std::string>{"/x", "/home/ann/ldraw", "/usr/share/ldraw"}));
}

TEST(LibrarySetup, AFirstStartThatFindsNoLibrarySaysWhereItLooked) {
    TempDir home;
    test::makeMiniLibrary(home.path() / "ldraw");
    TempDir bare;
    const std::string bareHome = bare.path().string();
    EXPECT_TRUE(foldersSearchedInVain(false, "", home.path().string()).empty());  // ~/ldraw is one
    EXPECT_TRUE(foldersSearchedInVain(true, "/nowhere", bareHome).empty());       // the stored folder stays
    // The list is filled just when the whole search fails, so this check makes sense on a machine
    // without a system library.
    if (validateBasePath("/usr/share/ldraw").status != kBasePathOk) {
        EXPECT_EQ(foldersSearchedInVain(false, "/nowhere", bareHome),
                  (std::vector<std::string>{"/nowhere", bareHome + "/ldraw", "/usr/share/ldraw"}));
    }

    EXPECT_EQ(libraryNotFoundText({}), "");
    EXPECT_EQ(libraryNotFoundText({"/h/ldraw", "/usr/share/ldraw"}),
              "No LDraw library was found in /h/ldraw or /usr/share/ldraw. Debian's ldraw-parts package installs "
              "one in /usr/share/ldraw.");
    // rfind() with position 0 can match at the start alone, so this tests the beginning of the
    // text: three folders are joined by a comma and a final "or".
    EXPECT_EQ(libraryNotFoundText({"/x", "/h/ldraw", "/usr/share/ldraw"}).rfind(
                  "No LDraw library was found in /x, /h/ldraw or /usr/share/ldraw. ", 0),
              0u);
}

}  // namespace
}  // namespace talvo
