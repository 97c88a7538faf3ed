/*
 * Checks the splash window on a real main frame: while it is up, a key or mouse press only closes
 * it, and without input it goes when its time is over. ShownFrame puts a recording target on the
 * command chain, so doc.ran tells whether a press reached a command. The input tests press once
 * with the splash and once after it, which shows that the first press alone is swallowed.
 */
#include "splash_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <memory>

#include "gui_test_support.h"
#include "main_frame.h"

namespace talvo {
namespace {

using test::settle;

struct ShownFrame {
    test::TempStore settings;
    CommandChain chain;
    test::RecordingTarget doc{{cmd::FileNew, cmd::PartColor}};
    std::unique_ptr<CMainFrame> frame;
    explicit ShownFrame(bool splash) {
        chain.append(&doc);
        frame = std::make_unique<CMainFrame>(settings.store, chain, splash);
        frame->show();
        QApplication::setActiveWindow(frame.get());
        settle();
        frame->commands().updateStates();
    }
    ~ShownFrame() {
        // The current splash is shared by all tests, so one left open would still be there in the
        // next.
        if (SplashWindow::current()) SplashWindow::current()->close();
        settle();
    }
};

// "C" is the key of the part colour command.
TEST(Splash, AKeyPressClosesItAndHasNoOtherEffect) {
    {
        // The control run proves that the key reaches the command; without it an empty doc.ran
        // below would mean little.
        ShownFrame control(false);
        QTest::keyClick(control.frame.get(), Qt::Key_C);
        ASSERT_EQ(control.doc.ran, std::vector<int>{cmd::PartColor}) << "the key works without a splash";
    }
    ShownFrame f(true);
    ASSERT_NE(SplashWindow::current(), nullptr);
    EXPECT_TRUE(SplashWindow::current()->isVisible());
    EXPECT_EQ(SplashWindow::showCentredOn(QRect()), SplashWindow::current());  // at most one
    QTest::keyClick(f.frame.get(), Qt::Key_C);
    settle();
    EXPECT_EQ(SplashWindow::current(), nullptr);
    EXPECT_TRUE(f.doc.ran.empty());
    QTest::keyClick(f.frame.get(), Qt::Key_C);
    EXPECT_EQ(f.doc.ran, std::vector<int>{cmd::PartColor});
}

TEST(Splash, AMousePressClosesItAndIsSwallowed) {
    ShownFrame f(true);
    ASSERT_NE(SplashWindow::current(), nullptr);
    QWidget* newButton = f.frame->toolbarFor(cmd::ToolBar)->widgetForAction(f.frame->commands().action(cmd::FileNew));
    ASSERT_NE(newButton, nullptr);
    QTest::mouseClick(newButton, Qt::LeftButton);
    settle();
    EXPECT_EQ(SplashWindow::current(), nullptr);
    EXPECT_TRUE(f.doc.ran.empty());
    QTest::mouseClick(newButton, Qt::LeftButton);
    EXPECT_EQ(f.doc.ran, std::vector<int>{cmd::FileNew});
}

TEST(Splash, ClosesItselfAfterItsTime) {
    ShownFrame f(true);
    ASSERT_NE(SplashWindow::current(), nullptr);
    // The extra 300 ms leave the timer some room on a slow machine.
    QTest::qWait(SplashWindow::kTimeoutMs + 300);
    EXPECT_EQ(SplashWindow::current(), nullptr);
}

}  // namespace
}  // namespace talvo
