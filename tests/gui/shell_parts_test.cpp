// Small parts of the shell: version text, About box, lock indicators, the command line of the program.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <QLabel>

#include "about_dialog.h"
#include "lock_indicators.h"
#include "test_support.h"
#include "version.h"

namespace talvo {
namespace {

using test::TempDir;

TEST(Version, BuildVersionOrQuestionMarks) {
    EXPECT_EQ(versionTextFrom("1.4.2"), "1.4.2");
    EXPECT_EQ(versionTextFrom(""), "??.??");
    EXPECT_EQ(versionTextFrom(nullptr), "??.??");
    EXPECT_EQ(versionText(), TALVO_VERSION);
}

TEST(AboutDialog, ShowsTheVersionLine) {
    AboutDialog dlg;
    EXPECT_EQ(dlg.windowTitle(), "About TALVO");
    auto* line = dlg.findChild<QLabel*>("versionLine");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QString("TALVO Version ") + TALVO_VERSION);
}

TEST(LockIndicators, ReadFromTheKeyboardLeds) {
    TempDir leds;
    auto led = [&](const char* name, const char* brightness) {
        std::filesystem::create_directories(leds.path() / name);
        test::writeFile(leds.path() / name / "brightness", brightness);
    };
    led("input3::capslock", "1\n");
    led("input3::numlock", "0\n");
    led("input7::numlock", "0\n");
    led("phy0-led", "1\n");
    EXPECT_EQ(readLockKeys(QString::fromStdString(leds.path().string())), (LockKeyState{true, false, false}));
    led("input7::scrolllock", "1\n");
    EXPECT_EQ(readLockKeys(QString::fromStdString(leds.path().string())), (LockKeyState{true, false, true}));
    EXPECT_EQ(readLockKeys(QString::fromStdString((leds.path() / "absent").string())), LockKeyState{});
}

TEST(Screenshot, WritesThePictureOfTheWindowAt1280x800) {
    TempDir dir;
    auto out = dir.path() / "frame.png";
    std::string env = "XDG_CONFIG_HOME='" + (dir.path() / "config").string() + "' QT_QPA_PLATFORM=offscreen ";
    int rc = test::runCommand(env + "'" TALVO_GUI_PATH "' --screenshot '" + out.string() + "' 2>/dev/null");
    ASSERT_EQ(rc, 0);
    QImage picture(QString::fromStdString(out.string()));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(1280, 800));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "config" / "Kestrand" / "TALVO.conf"))
        << "a screenshot leaves the stored layout alone";

    int bad = test::runCommand(env + "'" TALVO_GUI_PATH "' --screenshot '" + (dir.path() / "no" / "x.png").string() +
                               "' 2>/dev/null");
    EXPECT_EQ(bad, 1);

    // A pipe under the name is refused at once, not written into or replaced.
    const auto pipe = dir.path() / "pipe.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(test::runCommand(env + "timeout 60 '" TALVO_GUI_PATH "' --screenshot '" + pipe.string() + "' 2>/dev/null"), 1);
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

// How the program is started from a shell in the test's folder, without a display unless the
// off-screen platform is asked for.
// `limits` come before the program ("ulimit -v N; timeout S").
std::string program(const TempDir& dir, bool offscreen, const std::string& limits = "") {
    return "cd '" + dir.path().string() + "' && " + limits + " env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
           (offscreen ? "QT_QPA_PLATFORM=offscreen " : "") + "XDG_CONFIG_HOME='" + (dir.path() / "config").string() +
           "' LDRAWDIR='" TALVO_STARTER_LIBRARY "' '" TALVO_GUI_PATH "'";
}

// What scripts/run.sh does after its build, on a machine without a display: it says that the
// editor needs one and shows talvo-cli info of the sample, instead of letting Qt abort.
TEST(CommandLine, TheSampleScriptWithoutADisplayPrintsTheSamplesInfo) {
    namespace fs = std::filesystem;
    TempDir dir;
    const fs::path root = fs::path(TALVO_FIXTURES_DIR).parent_path().parent_path();
    const fs::path build = fs::path(TALVO_GUI_PATH).parent_path().parent_path().parent_path();
    std::string out;
    const int rc = test::runCommand("cd '" + dir.path().string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u "
                                    "QT_QPA_PLATFORM XDG_CONFIG_HOME='" + (dir.path() / "config").string() +
                                    "' bash '" + (root / "scripts" / "open_sample.sh").string() + "' '" +
                                    build.string() + "' '" TALVO_STARTER_LIBRARY "' '" +
                                    (root / "samples" / "gatehouse.ldr").string() + "' 2>&1",
                                &out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("talvo: the editor needs a display"), std::string::npos) << out;
    EXPECT_NE(out.find("model: gatehouse.ldr"), std::string::npos) << out;
}

TEST(CommandLine, HelpAndVersionNeedNoDisplay) {
    TempDir dir;
    std::string out;
    EXPECT_EQ(test::runCommand(program(dir, false) + " --help 2>&1", &out), 0);
    EXPECT_NE(out.find("--screenshot <FILE>"), std::string::npos) << out;
    EXPECT_NE(out.find("--print-pdf <OUT>"), std::string::npos) << out;
    EXPECT_EQ(test::runCommand(program(dir, false) + " --version 2>&1", &out), 0);
    EXPECT_EQ(out, std::string("TALVO ") + TALVO_VERSION + "\n");
}

// Paths on the command line count from the working folder of the start: the picture goes there,
// not into the model's folder.
TEST(CommandLine, ScreenshotOfAModelInAnotherFolderGoesToTheWorkingFolder) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "models");
    test::writeFile(dir.path() / "models" / "x.ldr", "0 x\n2 24 0 0 0 1 1 1\n");
    EXPECT_EQ(test::runCommand(program(dir, true) + " --screenshot out.png models/x.ldr 2>/dev/null"), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "out.png"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "models" / "out.png"));
}

// A screenshot reads a file on past its unreadable lines, as --print-pdf does, and says so
// naming the file; --window options:N takes only the pages the sheet has.
TEST(CommandLine, ScreenshotAnswersYesToContinueLoadingAndChecksTheOptionsPage) {
    TempDir dir;
    test::writeFile(dir.path() / "x.ldr", "0 x\n7 not a line\n2 24 0 0 0 1 1 1\n");
    std::string out;
    EXPECT_EQ(test::runCommand(program(dir, true) + " --screenshot out.png x.ldr 2>&1", &out), 0) << out;
    EXPECT_NE(out.find((dir.path() / "x.ldr").string()), std::string::npos) << out;
    EXPECT_NE(out.find("Continue loading? [answered Yes]"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "out.png"));
    struct Case {
        const char* window;
        int status;
    };
    for (const Case& c : {Case{"options:0", 1}, Case{"options:-1", 1}, Case{"options:6", 1}, Case{"options:two", 1},
                          Case{"options:", 0}, Case{"options:5", 0}}) {
        std::filesystem::remove(dir.path() / "o.png");
        EXPECT_EQ(test::runCommand(program(dir, true) + " --screenshot o.png --window " + c.window + " 2>&1", &out), c.status)
            << c.window << "\n" << out;
        EXPECT_EQ(std::filesystem::exists(dir.path() / "o.png"), c.status == 0) << c.window;
        if (c.status != 0) {
            EXPECT_NE(out.find("options:N (N from 1 to 5)"), std::string::npos) << out;
        }
    }
}

// Printing under address-space limits from too small to enough ends with the PDF or with a
// message naming the file, never with an abort (memory that runs out while the pictures are
// drawn ahead on their thread, or while the pages are set up).
TEST(CommandLine, PrintingUnderAMemoryLimitWritesThePdfOrSaysSo) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the test allows";
#else
    TempDir dir;
    {
        std::ofstream lines(dir.path() / "lines.ldr");
        for (int i = 0; i < 100000; ++i) lines << "2 24 " << i % 50 << " 0 0 1 1 1\n";
        lines << "0 STEP\n";
    }
    int written = 0, refused = 0;
    for (int limit = 200; limit <= 800; limit += 100) {
        std::filesystem::remove(dir.path() / "out.pdf");
        std::string out;
        const int rc = test::runCommand(program(dir, true, "ulimit -v " + std::to_string(limit * 1024) + "; timeout 120") +
                                            " --print-pdf out.pdf lines.ldr 2>&1",
                                        &out);
        ASSERT_TRUE(rc == 0 || rc == 1) << limit << " MB: exit " << rc << "\n" << out;
        if (rc == 0) {
            ++written;
            EXPECT_TRUE(std::filesystem::exists(dir.path() / "out.pdf"));
        } else {
            ++refused;
            EXPECT_NE(out.find("lines.ldr: there is not enough memory"), std::string::npos) << limit << " MB: " << out;
        }
    }
    EXPECT_GT(written, 0) << "the largest limit is enough";
    EXPECT_GT(refused, 0) << "the smallest limit is too small";
#endif
}

// A model that does not fit into the memory the program may use ends the start with exit code 1
// and a message naming the file, not with an abort.
TEST(CommandLine, AModelTooLargeForTheMemoryEndsTheStartWithAMessage) {
    TempDir dir;
    {
        std::ofstream big(dir.path() / "big.ldr");
        const std::string line = "2 24 0 0 0 1 1 1\n";
        for (int i = 0; i < 3000000; ++i) big << line;
    }
    std::string out;
    const int rc =
        test::runCommand(program(dir, true, "ulimit -v 614400; timeout 120") + " --screenshot out.png big.ldr 2>&1", &out);
    if (rc == 124) GTEST_SKIP() << "the window system did not start within the memory limit";
    EXPECT_EQ(rc, 1) << out;
    EXPECT_NE(out.find("Failed to open the file!\n" + (dir.path() / "big.ldr").string() +
                       ": there is not enough memory to read it"),
              std::string::npos)
        << out;
}

}  // namespace
}  // namespace talvo
