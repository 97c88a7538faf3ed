#include <gtest/gtest.h>

#include <QStatusBar>
#include <QToolBar>
#include <memory>

#include "color_bar.h"
#include "cvc_splitter_wnd.h"
#include "gui_test_support.h"
#include "layout_values.h"
#include "main_frame.h"

namespace talvo {
namespace {

using test::settle;
using test::TempStore;

std::unique_ptr<CMainFrame> openFrame(TempStore& s, CommandChain& chain) {
    auto f = std::make_unique<CMainFrame>(s.store, chain, false);
    f->showAsPlaced();
    settle();
    return f;
}

QString stored(TempStore& s, const char* key) { return s.store.getString(kSettingsSection, key); }

TEST(LayoutValues, PlacementAndSplitterTextsNeedExactlyTheirNumbers) {
    WindowPlacement p{2, 3, -1, -1, -1, -1, 10, 20, 910, 620};
    EXPECT_EQ(formatWindowPlacement(p), "2,3,-1,-1,-1,-1,10,20,910,620");
    EXPECT_EQ(parseWindowPlacement("2,3,-1,-1,-1,-1,10,20,910,620"), p);
    EXPECT_EQ(parseWindowPlacement(" 2, 3,-1,-1,-1,-1,10,20,910,620 "), p);
    for (const char* bad : {"", "1,2,3,4,5,6,7,8,9", "1,2,3,4,5,6,7,8,9,10,11", "1,2,3,4,5,6,7,8,9,x",
                            "1;2;3;4;5;6;7;8;9;10", "-1,1,0,0,0,0,0,0,10,10", "1,1,0,0,0,0,0,0,99999999999,1"})
        EXPECT_FALSE(parseWindowPlacement(bad)) << bad;

    SplitterPositions s{200, 700, 200, 400, 900, 150, 450, 260};
    EXPECT_EQ(parseSplitterPositions(formatSplitterPositions(s)), s);
    EXPECT_FALSE(parseSplitterPositions("200,700,200,400,900,150,450"));
    EXPECT_FALSE(parseSplitterPositions("200,700,200,400,900,150,450,260,1"));
    for (unsigned minimised : {2u, 6u, 7u}) {
        p.showCmd = minimised;
        EXPECT_TRUE(p.isMinimized()) << minimised;
    }
}

TEST(FrameLayout, GeometryAndSplitterPositionsComeBackAfterClosing) {
    TempStore s;
    CommandChain chain;
    SplitterPositions before{};
    {
        auto f = openFrame(s, chain);
        f->setGeometry(130, 90, 1000, 700);
        settle();
        f->leftSplitter()->setRowInfo(0, 333, 50);
        f->leftSplitter()->recalcLayout();
        f->viewsSplitter()->setColumnInfo(0, 250, 20);
        f->viewsSplitter()->setRowInfo(0, 180, 20);
        f->viewsSplitter()->recalcLayout();
        before = f->splitterPositions();
        EXPECT_EQ(before[3], 333);
        EXPECT_EQ(before[6], 250);
        f->close();
    }
    EXPECT_EQ(stored(s, "WindowPos"), "0,1,-1,-1,-1,-1,130,90,1130,790");
    EXPECT_EQ(stored(s, "SplitterPos").toStdString(), formatSplitterPositions(before));

    auto g = openFrame(s, chain);
    ASSERT_TRUE(g->restoredPlacement());
    EXPECT_EQ(g->geometry(), QRect(130, 90, 1000, 700));
    EXPECT_EQ(g->splitterPositions(), before);
}

TEST(FrameLayout, ClosedMaximisedOpensMaximisedWithTheSameNormalRectangle) {
    TempStore s;
    CommandChain chain;
    {
        CMainFrame f(s.store, chain, false);
        f.setGeometry(100, 80, 900, 640);
        f.showMaximized();
        settle();
        f.close();
    }
    auto p = parseWindowPlacement(stored(s, "WindowPos").toStdString());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->flags, kRestoreToMaximized);
    EXPECT_EQ(p->showCmd, kShowMaximized);
    EXPECT_EQ(QRect(QPoint(p->left, p->top), QPoint(p->right - 1, p->bottom - 1)), QRect(100, 80, 900, 640));

    auto g = openFrame(s, chain);
    EXPECT_TRUE(g->isMaximized());
    EXPECT_EQ(g->normalGeometry(), QRect(100, 80, 900, 640));
}

TEST(FrameLayout, MinimisedOrMalformedPlacementIsIgnored) {
    for (const char* value : {"0,2,-1,-1,-1,-1,100,100,900,700", "2,7,-1,-1,-1,-1,100,100,900,700",
                              "0,1,100,100", "0,1,-1,-1,-1,-1,500,500,100,100", "rubbish"}) {
        TempStore s;
        s.store.setString(kSettingsSection, "WindowPos", value);
        CommandChain chain;
        CMainFrame f(s.store, chain, false);
        EXPECT_FALSE(f.restoredPlacement()) << value;
    }
}

TEST(FrameLayout, SplitterValueWithSevenNumbersGivesTheDefaultQuarters) {
    TempStore s;
    s.store.setString(kSettingsSection, "SplitterPos", "300,600,300,100,900,300,100");
    CommandChain chain;
    CMainFrame f(s.store, chain, false);
    f.resize(1100, 760);
    f.show();
    settle();
    CVCSplitterWnd* views = f.viewsSplitter();
    // Quarters: the first column and row take half of the four-view area (less a divider).
    EXPECT_NEAR(views->columnWidth(0), views->width() / 2, 4);
    EXPECT_NEAR(views->rowHeight(0), views->height() / 2, 4);
    EXPECT_NEAR(views->columnWidth(0), views->columnWidth(1), 8);
    EXPECT_EQ(f.leftSplitter()->rowHeight(0), views->height() - 100);
    EXPECT_EQ(f.mainSplitter()->columnWidth(0), 200);
}

TEST(FrameLayout, HiddenBarsStayHiddenAndABrokenLayoutFallsBackToTheDefaults) {
    TempStore s;
    CommandChain chain;
    {
        auto f = openFrame(s, chain);
        chain.execute(cmd::ZoomBar);
        chain.execute(cmd::StatusBar);
        f->close();
    }
    {
        auto g = openFrame(s, chain);
        EXPECT_TRUE(g->toolbarFor(cmd::ZoomBar)->isHidden());
        EXPECT_TRUE(g->statusBar()->isHidden());
        EXPECT_FALSE(g->toolbarFor(cmd::ToolBar)->isHidden());
        EXPECT_FALSE(g->colorBar()->isHidden());
    }
    s.store.setBinary(kSettingsSection, "WindowStates", QByteArray("not a bar layout"));
    auto h = openFrame(s, chain);
    EXPECT_FALSE(h->toolbarFor(cmd::ZoomBar)->isHidden());
    EXPECT_FALSE(h->statusBar()->isHidden());
    EXPECT_EQ(h->dockWidgetArea(h->colorBar()), Qt::RightDockWidgetArea);
    EXPECT_FALSE(h->restoreBarLayout(QByteArray("TLVS") + char(99) + char(1) + h->saveState(99)));
}

TEST(FrameLayout, NoLayoutIsWrittenWhenSavingIsOff) {
    TempStore s;
    CommandChain chain;
    auto f = openFrame(s, chain);
    f->setSaveLayoutOnClose(false);
    f->close();
    EXPECT_FALSE(s.store.contains(kSettingsSection, "WindowPos"));
    EXPECT_FALSE(s.store.contains(kSettingsSection, "SplitterPos"));
}

}  // namespace
}  // namespace talvo
