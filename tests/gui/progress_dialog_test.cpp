/*
 * Checks the progress dialog through the calls a long job makes: open it on an owner window, set
 * range and position, ask whether to stop, close. While it is open the owner is disabled, and
 * closing or destroying the dialog gives the owner back the state it had. Cancel and Escape only
 * raise a flag that the job has to ask for.
 */
#include "progress_dialog.h"

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "gui_test_support.h"

namespace talvo {
namespace {

TEST(ProgressDialog, PercentageFollowsThePosition) {
    QWidget owner;
    owner.show();
    ProgressDialog d;
    d.open(&owner);
    EXPECT_EQ(d.percentText(), " 0 %");
    struct Case {
        int lower, upper, pos;
        const char* shown;
    };
    // 50 in 1..101 is 49 of 100 steps. One past the end, 101 in 0..100, shows 1%, and the empty
    // range 7..7 shows 0% instead of dividing by zero.
    for (Case c : {Case{1, 101, 50, "49%"}, Case{0, 100, 100, "100%"}, Case{0, 100, 101, "1%"}, Case{7, 7, 7, "0%"}}) {
        d.setRange(c.lower, c.upper);
        d.setPos(c.pos);
        EXPECT_EQ(d.percentText(), c.shown) << c.lower << ".." << c.upper << " @" << c.pos;
    }
    d.setRange(0, 100);
    d.setPos(45);
    d.setStep(10);
    d.stepOnce();
    EXPECT_EQ(d.position(), 55);
    EXPECT_EQ(d.bar()->value(), 55);
    EXPECT_EQ(d.percentText(), "55%");
    d.setText("Writing step 3");
    EXPECT_EQ(d.lineText(), "Writing step 3");
}

TEST(ProgressDialog, CancelSetsTheFlagWhileTheOwnerTakesNoInput) {
    QWidget owner;
    owner.show();
    ProgressDialog d;
    d.open(&owner);
    EXPECT_FALSE(owner.isEnabled());
    ASSERT_TRUE(d.cancelButton()->isEnabled());
    EXPECT_FALSE(d.cancelled());
    // The press waits in the queue; asking for the flag lets it be handled.
    QMetaObject::invokeMethod(d.cancelButton(), "click", Qt::QueuedConnection);
    EXPECT_TRUE(d.cancelled());
    d.close();
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_FALSE(d.isOpen());
}

TEST(ProgressDialog, EscapeCountsAsCancelAndKeepsTheDialogOpen) {
    QWidget owner;
    owner.show();
    ProgressDialog d;
    d.open(&owner);
    QTest::keyClick(d.cancelButton()->window(), Qt::Key_Escape);
    EXPECT_TRUE(d.cancelled());
    EXPECT_TRUE(d.isOpen());
    EXPECT_TRUE(d.cancelButton()->window()->isVisible());
}

TEST(ProgressDialog, AnOwnerThatWasDisabledStaysDisabled) {
    QWidget owner;
    owner.show();
    // Closing must not enable an owner that was already disabled when the dialog opened.
    owner.setEnabled(false);
    {
        ProgressDialog d;
        d.open(&owner);
        d.close();
    }
    EXPECT_FALSE(owner.isEnabled());
}

TEST(ProgressDialog, ClosingWithTheObjectGivesTheOwnerBack) {
    QWidget owner;
    owner.show();
    {
        ProgressDialog d("Export");
        d.open(&owner);
        EXPECT_EQ(d.cancelButton()->window()->windowTitle(), "Export");
    }
    EXPECT_TRUE(owner.isEnabled());
}

}  // namespace
}  // namespace talvo
