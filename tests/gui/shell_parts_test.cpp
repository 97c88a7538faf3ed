// Small parts of the shell: version text, About box, lock indicators, the screenshot option.
#include <gtest/gtest.h>

#include <QImage>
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
}

}  // namespace
}  // namespace talvo
