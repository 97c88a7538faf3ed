/*
 * Models built by hand or read from LDraw text are written out, and the resulting bytes are
 * compared with what is expected. Some tests use writeModel, which fills a string with "\n" line
 * ends; others use saveModelFile, which puts the same lines on disk with "\r\n". The save tests
 * work in a temporary folder and look at the target, its mode and its neighbours after success and
 * after failure. The round-trip tests install a ScriptedUi through ScopedContext before they call
 * the reader.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/context.h"
#include "geometry/element_list.h"
#include "geometry/meta_elements.h"
#include "geometry/primitive_elements.h"
#include "ldraw/reader.h"
#include "ldraw/writer.h"
#include "test_support.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

// An element without a file form: its write fails, as the base's does.
class Unwritable : public ModelElement {
public:
    Unwritable() : ModelElement(TYPE_LINE) {}
};

// Gives lines + 1 elements: one step, then the lines. With lines = 1 the text is "0 STEP" and "2
// 24 0 0 0 0 0.5 0", which the expectations below spell out, so a change here must be made there
// too.
void fillModel(ElementList& m, int lines) {
    m.append(std::make_unique<StepElement>());
    for (int i = 0; i < lines; ++i) {
        auto l = std::make_unique<LineElement>();
        l->colour = 24;
        // The minus works on the int, so the first line gets a plain 0 and not a negative zero
        // that could print as "-0".
        l->points[1] = Vec3(i, 0.5, -i);
        m.append(std::move(l));
    }
}

std::vector<std::string> folderEntries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // The order of a directory_iterator is unspecified; sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WriterTest, FailingElementStopsTheWrite) {
    ElementList m;
    fillModel(m, 1);
    m.append(std::make_unique<Unwritable>());
    // Had the writer gone on after the failure, this step would show up as a second "0 STEP" in
    // the output.
    m.append(std::make_unique<StepElement>());
    std::string out;
    EXPECT_FALSE(writeModel(m, out));
    EXPECT_EQ(out, "0 STEP\n2 24 0 0 0 0 0.5 0\n");  // what came before stays; no closing line
}

TEST(WriterTest, ModelOfCommentsKeepsItsOwnColours) {
    // Colours go before the first element that is no comment; a model of comments alone has
    // none, and writes its private colours after the comments instead of losing them.
    ScriptedUi ui;
    ScopedContext ctx({&ui});
    ElementList m;
    ASSERT_TRUE(readModel(m, "0 Palette\n0 COLOR 64 MyBlue 0 0 0 255 255 0 0 255 255\n", "p"));
    std::string out;
    ASSERT_TRUE(writeModel(m, out));
    EXPECT_EQ(out, "0 Palette\n0 COLOR 64 MyBlue 0 0 0 255 255 0 0 255 255\n0\n");

    // The first model is still alive here, so its colour 64 would show in this output if private
    // colours were shared between models.
    ElementList plain;
    ASSERT_TRUE(readModel(plain, "0 Only a comment\n", "c"));
    out.clear();
    ASSERT_TRUE(writeModel(plain, out));
    EXPECT_EQ(out, "0 Only a comment\n0\n");
}

TEST(WriterTest, SaveWritesCrLfAndReplacesTheFile) {
    TempDir dir;
    const fs::path target = dir / "model.ldr";
    writeFile(target, "old contents\n");
    ::chmod(target.c_str(), 0640);
    ElementList m;
    fillModel(m, 1);
    std::string error;
    ASSERT_TRUE(saveModelFile(m, target, &error)) << error;
    // At 31 bytes this file is longer than the 12 bytes saved through the link below, so remains
    // of it after the second save would be noticed.
    EXPECT_EQ(readFile(target), "0 STEP\r\n2 24 0 0 0 0 0.5 0\r\n0\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"model.ldr"});  // no temporary left

    // Through a symbolic link the link stays and the file it names is replaced.
    const fs::path link = dir / "link.ldr";
    fs::create_symlink(target, link);
    ElementList small;
    small.append(std::make_unique<ClearElement>());
    ASSERT_TRUE(saveModelFile(small, link, &error)) << error;
    // is_symlink looks at the link itself. A save that renamed its new file over the link would
    // fail here and leave the target with the old model.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(target), "0 CLEAR\r\n0\r\n");
}

TEST(WriterTest, FailedSaveLeavesThePreviousFileIntact) {
    TempDir dir;
    const fs::path target = dir / "model.ldr";
    const std::string old = "0 previous\r\n0\r\n";
    ElementList good;
    fillModel(good, 3);

    // An element without a file form: nothing is touched.
    {
        writeFile(target, old);
        ElementList bad;
        fillModel(bad, 1);
        bad.append(std::make_unique<Unwritable>());
        std::string error;
        EXPECT_FALSE(saveModelFile(bad, target, &error));
        EXPECT_NE(error.find(target.string()), std::string::npos) << error;
        EXPECT_EQ(readFile(target), old);
    }
    // A folder that does not exist, and a target that is a folder.
    for (const fs::path& p : {dir / "no-such-folder" / "m.ldr", dir.path()}) {
        std::string error;
        EXPECT_FALSE(saveModelFile(good, p, &error)) << p;
        EXPECT_NE(error.find(p.string()), std::string::npos) << error;
    }
    // The disk fills up in the middle of the write (a file size limit stands in for it).
    {
        writeFile(target, old);
        ElementList big;
        // Each line takes at least 20 bytes with its line end, so the model needs over 400,000
        // bytes and must run into the 4096 byte limit.
        fillModel(big, 20000);
        struct rlimit saved {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write call return an error that the save can report.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // The soft limit alone is lowered; with the hard limit untouched, an ordinary process may
        // raise it again afterwards.
        small.rlim_cur = 4096;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        std::string error;
        // The result is kept and checked later, because the limit holds for the whole process,
        // including test output that goes to a file.
        const bool saved_ok = saveModelFile(big, target, &error);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_FALSE(saved_ok);
        EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
        EXPECT_EQ(readFile(target), old);
        EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"model.ldr"});
    }
    // A folder that may not be written (permissions do not stop root).
    if (::geteuid() != 0) {
        writeFile(target, old);
        // Read and execute still let files be found and read, but no file can be created, renamed
        // or deleted in the folder.
        fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
        std::string error;
        EXPECT_FALSE(saveModelFile(good, target, &error));
        fs::permissions(dir.path(), fs::perms::owner_all);
        EXPECT_EQ(readFile(target), old);
    }
}

// Reading what was written and writing again gives the same bytes.
void expectIdempotent(const std::string& text, const std::string& name) {
    ScriptedUi ui;
    ScopedContext ctx({&ui});
    // The given text is not compared with the output, since reading may normalise it, for instance
    // its spacing. The first and second output must agree.
    ElementList first;
    readModel(first, text, name);
    std::string once;
    ASSERT_TRUE(writeModel(first, once)) << name;
    ElementList second;
    readModel(second, once, name);
    std::string twice;
    ASSERT_TRUE(writeModel(second, twice)) << name;
    EXPECT_EQ(once, twice) << name;
    EXPECT_EQ(first.count(), second.count()) << name;
}

TEST(WriterTest, WritingIsIdempotent) {
    expectIdempotent(test::readFile(test::fixturesDir() / "../../samples/house.ldr"), "house.ldr");
    expectIdempotent("0 WRITE  spaced\n0 BACKGROUND \"a b.bmp\"\n0 GHOST 0 STEP\n0 GHOST 2 -1 1e-7 2e+30 3 0 0 0\n"
                     "0 BFC CW\n0 ROTSTEP 1 2 3 foo\n0 BUFEXCHG h RETRIEVE\n0 COLOUR 255 Last 0x10 1 2 3 4 5 6 7 8\n",
                     "mixed");
}

TEST(WriterTest, BfcStatementsAndNumbersAreWrittenBackLineForLine) {
    ScriptedUi ui;
    ScopedContext ctx({&ui});
    // The coordinates have up to seven significant digits and the first ROTSTEP angle has eight;
    // all must survive. The closing "0" is already in the text and must not be doubled.
    const std::string text =
        "0 BFC CERTIFY CCW\n"
        "3 16 -1212.641 -328.5116 0.5 20 -1 1e-05 1.234567e+06 0.0001 0\n"
        "0 BFC INVERTNEXT\n"
        "4 16 0 0 0 1 0 0 1 1 0 0 1 0\n"
        "0 BFC NOCLIP\n"
        "0 BFC CLIP CW\n"
        "0 BFC NOWIND\n"
        "0 ROTSTEP 12.345678 -0.5 90 ABS\n"
        "0\n";
    ElementList m;
    ASSERT_TRUE(readModel(m, text, "bfc.ldr"));
    std::string out;
    ASSERT_TRUE(writeModel(m, out));
    EXPECT_EQ(out, text);
}

TEST(WriterTest, WritingTheSharedLibraryIsIdempotent) {
    TALVO_REQUIRE_SHARED();
    int files = 0;
    for (const char* sub : {"p", "parts/s"}) {
        for (const auto& e : fs::directory_iterator(test::sharedLibrary() / sub)) {
            if (!e.is_regular_file()) continue;
            expectIdempotent(readFile(e.path()), e.path().string());
            ++files;
            // An ASSERT in expectIdempotent leaves that function but not this loop, so the failure
            // is looked up here to stop at the first bad file.
            if (HasFailure()) return;
        }
    }
    // Without this, two empty folders would let the test pass having compared nothing.
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace talvo
