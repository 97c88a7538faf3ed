/*
 * Looks up library files by the names LDraw files use, in any case and with either slash.
 * referenceKey brings a name into one form, and LibraryFiles answers from a table filled by its
 * constructor or by scan, so later changes on disk stay unseen until the next scan. findPathNoCase
 * needs no such table and resolves a path from a given start folder. Expected paths carry the
 * spelling on disk, which is what a lookup must return.
 */
#include "library/library_files.h"

#include <gtest/gtest.h>

#include "mini_library.h"
#include "test_support.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(LibraryNames, ReferenceKeys) {
    const std::pair<const char*, const char*> cases[] = {
        {"S\\3001S01.DAT", "s/3001s01.dat"},
        {"48/4-4cyli.dat", "48/4-4cyli.dat"},
        {"\\\\parts//s\\\\x.dat\\", "parts/s/x.dat"},
        {".\\P\\.\\Stud.dat", "p/stud.dat"},
        {"..\\up.dat", "../up.dat"},
        {"", ""},
        {"\xc3\x84.DAT", "\xc3\x84.dat"},  // only ASCII letters change case
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(referenceKey(name), key) << name;
    EXPECT_TRUE(equalsNoCase("3001.DAT", "3001.dat"));
    // A name that is just the beginning of the other is not equal to it.
    EXPECT_FALSE(equalsNoCase("3001.dat", "3001.da"));
}

TEST(LibraryFiles, ResolvesAnyCaseAndEitherSeparatorInSearchOrder) {
    TempDir dir;
    test::makeMiniLibrary(dir.path());
    const LibraryFiles files(dir.path());
    const fs::path& b = dir.path();
    const std::pair<const char*, fs::path> found[] = {
        {"stud.dat", b / "P/Stud.DAT"},
        {"STUD.DAT", b / "P/Stud.DAT"},
        {"48\\4-4cyli.dat", b / "P/48/4-4Cyli.dat"},
        {"48/4-4CYLI.DAT", b / "P/48/4-4Cyli.dat"},
        {"s\\3001s01.dat", b / "parts/S/3001s01.DAT"},
        {"3001.dat", b / "bfc/Parts/3001.dat"},        // BFC\Parts before Parts
        {"both.dat", b / "P/both.dat"},                 // P before Parts
        {"late.dat", b / "parts/late.dat"},             // Parts before Models
        {"car.dat", b / "Models/Car.dat"},
        {"PARTS/3001.DAT", b / "parts/3001.dat"},      // below the base folder itself
        {"p\\48\\4-4cyli.dat", b / "P/48/4-4Cyli.dat"},
    };
    for (const auto& [name, path] : found) {
        const std::optional<fs::path> got = files.resolve(name);
        ASSERT_TRUE(got.has_value()) << name;
        EXPECT_EQ(*got, path) << name;
    }
    // The file 4-4cyli.dat lies in P/48 and needs its "48" prefix. "P" is a folder and no file,
    // and a name that climbs out of the base with ".." finds nothing, even where it would lead to
    // a real file.
    for (const char* missing : {"nothere.dat", "", "\\", "4-4cyli.dat", "..\\P\\stud.dat", "P"})
        EXPECT_FALSE(files.resolve(missing).has_value()) << missing;

    // resolveIn looks in the one folder named: "parts" gives its own 3001.dat, although resolve
    // prefers the one in bfc/Parts.
    EXPECT_EQ(files.resolveIn("parts", "3001.DAT"), b / "parts/3001.dat");
    EXPECT_EQ(files.resolveIn("BFC\\Parts", "3001.DAT"), b / "bfc/Parts/3001.dat");
    EXPECT_FALSE(files.resolveIn("Models", "3001.dat").has_value());
    // This number belongs to makeMiniLibrary and changes with the files it writes.
    EXPECT_EQ(files.fileCount(), 10u);
}

TEST(LibraryFiles, ListsOnceAndKnowsNothingAddedLaterUntilScannedAgain) {
    TempDir dir;
    test::makeMiniLibrary(dir.path());
    LibraryFiles files(dir.path());
    test::writeFile(dir / "parts" / "3003.dat", "0 Brick 2 x 2\n");
    EXPECT_FALSE(files.resolve("3003.dat").has_value()) << "no disk access per lookup";
    files.scan(dir.path());
    EXPECT_TRUE(files.resolve("3003.dat").has_value());
    files.clear();
    EXPECT_FALSE(files.resolve("3003.dat").has_value());
}

TEST(LibraryFiles, OfNamesDifferingOnlyInCaseTheFirstByNameIsKept) {
    TempDir dir;
    // Capital letters sort before small ones in byte order, so X.dat beats x.dat. The folder is
    // compared before the file: P/q.dat beats p/Q.dat although "Q" comes before "q". This needs a
    // file system that tells case apart.
    for (const char* file : {"parts/x.dat", "parts/X.dat", "parts/s/b.dat", "parts/S/b.dat", "parts/S/B.dat",
                             "p/Q.dat", "P/q.dat"}) {
        fs::create_directories((dir / file).parent_path());
        test::writeFile(dir / file, "0 x\n");
    }
    const LibraryFiles files(dir.path());
    EXPECT_EQ(files.resolve("x.dat"), dir / "parts/X.dat");
    EXPECT_EQ(files.resolve("s\\b.dat"), dir / "parts/S/B.dat");
    EXPECT_EQ(files.resolve("q.dat"), dir / "P/q.dat");
}

TEST(LibraryFiles, FolderLinksInsideTheLibraryAreNotFollowed) {
    TempDir dir;
    test::makeMiniLibrary(dir.path());
    // The link points to the folder it lies in, so a scan that followed it would go round in
    // circles.
    fs::create_directory_symlink(dir / "parts", dir / "parts" / "loop");
    const LibraryFiles files(dir.path());
    EXPECT_FALSE(files.resolve("loop\\3001.dat").has_value());
    EXPECT_TRUE(files.resolve("s\\3001s01.dat").has_value());
}

TEST(LibraryFiles, TheLibraryFoldersThemselvesMayBeLinks) {
    TempDir library, linked;
    test::makeMiniLibrary(library.path());
    for (const char* folder : {"P", "parts", "Models", "bfc"})
        fs::create_directory_symlink(library / folder, linked / folder);
    const LibraryFiles files(linked.path());
    // The result runs through the link as given and is not resolved to the folder behind it.
    EXPECT_EQ(files.resolve("3001.dat"), linked / "bfc" / "Parts" / "3001.dat");
    EXPECT_TRUE(files.resolve("stud.dat").has_value());
    EXPECT_TRUE(files.resolve("s\\3001s01.dat").has_value());
}

TEST(LibraryFiles, PathsRelativeToAFolderIgnoreCase) {
    TempDir dir;
    fs::create_directories(dir / "Sub" / "Deeper");
    test::writeFile(dir / "Sub" / "Deeper" / "Model.LDR", "0 x\n");
    test::writeFile(dir / "top.dat", "0 x\n");
    const std::pair<std::string, fs::path> found[] = {
        {"sub\\deeper\\model.ldr", dir / "Sub/Deeper/Model.LDR"},
        {"SUB/DEEPER/MODEL.LDR", dir / "Sub/Deeper/Model.LDR"},
        {"Sub/./Deeper/../../TOP.DAT", dir / "Sub/Deeper/../../top.dat"},
        {(dir / "SUB" / "deeper" / "model.ldr").string(), dir / "Sub/Deeper/Model.LDR"},  // absolute
    };
    for (const auto& [name, path] : found) {
        // The start folder itself holds ".." steps and amounts to dir. For the absolute name in
        // the table it plays no part.
        const std::optional<fs::path> got = findPathNoCase(dir / "Sub" / "Deeper" / ".." / "..", name);
        ASSERT_TRUE(got.has_value()) << name;
        // The result may still contain ".." steps, so the files are compared and not the
        // spellings; the file name is checked separately for its case.
        EXPECT_TRUE(fs::equivalent(*got, path)) << name;
        EXPECT_EQ(fs::weakly_canonical(*got).filename(), path.filename()) << "the name as it is on disk";
    }
    // A missing file, an empty name and a missing start folder all give an empty result, not an
    // exception.
    EXPECT_FALSE(findPathNoCase(dir.path(), "sub/none.ldr").has_value());
    EXPECT_FALSE(findPathNoCase(dir.path(), "").has_value());
    EXPECT_FALSE(findPathNoCase(dir / "absent", "x").has_value());
}

TEST(LibraryFiles, SharedLibrary) {
    TALVO_REQUIRE_SHARED();
    const fs::path base = test::sharedLibrary();
    const LibraryFiles files(base);
    // A lower bound, as the exact number depends on the library installed.
    EXPECT_GT(files.fileCount(), 6000u);
    const std::pair<const char*, fs::path> found[] = {
        {"s\\3001s01.dat", base / "parts/s/3001s01.dat"},
        {"48\\4-4CYLI.DAT", base / "p/48/4-4cyli.dat"},
        {"8\\4-4cyli.dat", base / "p/8/4-4cyli.dat"},
        {"STUD.DAT", base / "p/stud.dat"},
        {"3001.DAT", base / "parts/3001.dat"},
        {"PARTS/3001.DAT", base / "parts/3001.dat"},
        {"car.dat", base / "models/car.dat"},
    };
    // Comparing whole optionals makes a name that is not found a plain failure, with no empty
    // value dereferenced.
    for (const auto& [name, path] : found) EXPECT_EQ(files.resolve(name), std::optional<fs::path>(path)) << name;
}

}  // namespace
}  // namespace talvo
