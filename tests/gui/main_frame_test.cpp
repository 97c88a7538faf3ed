/*
 * Checks the main window as built from empty or prepared settings, without showing it. Each test
 * makes a frame on a settings file and a command chain of its own; commands go through the frame's
 * actions or straight into the chain, and a recording target put in front of the chain plays the
 * shell or the document. After such a target is added, updateStates() must run before the actions
 * show its states, and the target must be removed before it is destroyed.
 */
#include "main_frame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <memory>

#include "color_bar.h"
#include "color_swatch.h"
#include "cvc_splitter_wnd.h"
#include "element_list_view.h"
#include "gui_test_support.h"
#include "icons.h"
#include "part_preview_view.h"
#include "part_tree_view.h"

namespace talvo {
namespace {

using test::TempStore;

struct FrameFixture {
    // The frame is built on the settings and the chain; being declared last, it is destroyed
    // first, while both still exist.
    TempStore settings;
    CommandChain chain;
    std::unique_ptr<CMainFrame> frame;
    FrameFixture() { frame = std::make_unique<CMainFrame>(settings.store, chain, false); }
};

TEST(MainFrame, BuildsTheNestedSplittersAndPanes) {
    FrameFixture f;
    CMainFrame& w = *f.frame;
    CVCSplitterWnd* main = w.mainSplitter();
    ASSERT_EQ(w.centralWidget(), main);
    EXPECT_EQ(main->rowCount(), 1);
    EXPECT_EQ(main->columnCount(), 2);
    EXPECT_EQ(main->pane(0, 0), w.leftSplitter());
    EXPECT_EQ(main->pane(0, 1), w.rightSplitter());

    EXPECT_EQ(w.leftSplitter()->rowCount(), 2);
    EXPECT_EQ(w.leftSplitter()->columnCount(), 1);
    EXPECT_NE(dynamic_cast<CVCTreeView*>(w.leftSplitter()->pane(0, 0)), nullptr);
    EXPECT_NE(dynamic_cast<CPartFormView*>(w.leftSplitter()->pane(1, 0)), nullptr);

    EXPECT_NE(dynamic_cast<CListFormView*>(w.rightSplitter()->pane(0, 0)), nullptr);
    EXPECT_EQ(w.rightSplitter()->pane(1, 0), w.viewsSplitter());

    CVCSplitterWnd* views = w.viewsSplitter();
    EXPECT_EQ(views->rowCount(), 2);
    EXPECT_EQ(views->columnCount(), 2);
    struct Cell {
        int row, col;
        PanePosition pos;
        int viewType;  // as the settings give it when nothing is stored
    };
    for (Cell c : {Cell{0, 0, PanePosition::LeftTop, 4}, Cell{0, 1, PanePosition::RightTop, 2},
                   Cell{1, 0, PanePosition::LeftBottom, 0}, Cell{1, 1, PanePosition::RightBottom, 6}}) {
        auto* v = dynamic_cast<CVornCADView*>(views->pane(c.row, c.col));
        ASSERT_NE(v, nullptr) << c.row << "," << c.col;
        // Both ways must lead to one object, through the grid cell and through the position.
        EXPECT_EQ(v, w.modelView(c.pos));
        EXPECT_EQ(v->position(), c.pos);
        EXPECT_EQ(v->viewType(), c.viewType);
    }
}

TEST(MainFrame, ModelViewsTakeTheirViewFromTheSettings) {
    TempStore settings;
    settings.store.setInt(kSettingsSection, "ViewLT", 6);
    settings.store.setInt(kSettingsSection, "ViewRB", 42);  // out of range: the default
    CommandChain chain;
    CMainFrame w(settings.store, chain, false);
    EXPECT_EQ(w.modelView(PanePosition::LeftTop)->viewType(), 6);
    // Nothing usable is stored here, so 6 is this pane's default, while the 6 above is the stored
    // value in place of the default 4.
    EXPECT_EQ(w.modelView(PanePosition::RightBottom)->viewType(), 6);
    // Nothing is stored for this pane; its default 2 is named Left.
    EXPECT_EQ(viewTypeName(w.modelView(PanePosition::RightTop)->viewType()), "Left");
}

TEST(MainFrame, ToolbarsCarryTheirButtonsWithIconsAndTips) {
    FrameFixture f;
    for (const ToolbarInfo& info : toolbars()) {
        QToolBar* tb = f.frame->toolbarFor(info.toggle);
        ASSERT_NE(tb, nullptr) << info.title;
        EXPECT_EQ(tb->windowTitle().toStdString(), info.title);
        EXPECT_EQ(f.frame->toolBarArea(tb), Qt::TopToolBarArea);
        std::vector<int> buttons;
        for (QAction* a : tb->actions()) {
            // A separator counts as 0, so one comparison covers the order of the buttons and the
            // gaps between the groups.
            buttons.push_back(a->isSeparator() ? 0 : a->data().toInt());
            if (a->isSeparator()) continue;
            EXPECT_FALSE(a->icon().isNull()) << a->data().toInt();
            EXPECT_FALSE(a->toolTip().isEmpty()) << a->data().toInt();
            EXPECT_FALSE(a->statusTip().isEmpty()) << a->data().toInt();
        }
        EXPECT_EQ(buttons, info.buttons) << info.title;
    }
    EXPECT_EQ(f.frame->dockWidgetArea(f.frame->colorBar()), Qt::RightDockWidgetArea);
    EXPECT_EQ(f.frame->colorBar()->slot(0)->objectName(), "swatch1064");
    // The names count up with the slots: 1064 + 15 = 1079.
    EXPECT_EQ(f.frame->colorBar()->slot(15)->objectName(), "swatch1079");
}

TEST(MainFrame, MenuShowsEveryCommandAndOnlyTheShellsOwnAreEnabled) {
    FrameFixture f;
    test::RecordingTarget shell({cmd::FileNew, cmd::FileOpen});
    f.chain.prepend(&shell);
    f.frame->commands().updateStates();

    QStringList titles;
    for (QAction* top : f.frame->menuBar()->actions()) titles << top->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Mode", "&Navigate", "M&ultipart", "E&xtras",
                                   "&Settings", "&Help"}));

    // The first two come from the recording target, the others from the frame itself; a menu
    // command outside this set has no target and must be grey.
    const std::set<int> enabled = {cmd::FileNew,    cmd::FileOpen,    cmd::AppExit,   cmd::About,
                                   cmd::ColorBar,   cmd::EditBar,     cmd::ElementBar, cmd::ExpertBar,
                                   cmd::ModificationBar, cmd::MovementBar, cmd::StatusBar, cmd::ToolBar,
                                   cmd::ViewBar,    cmd::ZoomBar};
    for (int id : mainMenuCommands()) {
        QAction* a = f.frame->commands().action(id);
        ASSERT_NE(a, nullptr) << id;
        EXPECT_EQ(a->isEnabled(), enabled.count(id) == 1) << id << " " << a->text().toStdString();
    }
    EXPECT_FALSE(f.frame->commands().action(cmd::Undo)->isEnabled());
    EXPECT_EQ(f.frame->commands().action(cmd::MoveXRight)->text(), "X ->");
    EXPECT_TRUE(f.frame->commands().action(cmd::ToolBar)->isChecked());
    f.chain.remove(&shell);
}

TEST(MainFrame, BarToggleHidesAndShowsItsBarWithACheckMark) {
    FrameFixture f;
    QAction* zoom = f.frame->commands().action(cmd::ZoomBar);
    QToolBar* bar = f.frame->toolbarFor(cmd::ZoomBar);
    // isHidden() is used because the frame is never shown, where isVisible() would be false for
    // every bar.
    ASSERT_FALSE(bar->isHidden());
    zoom->trigger();
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(zoom->isChecked());
    zoom->trigger();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(zoom->isChecked());

    // The same kind of toggle run through the chain, without an action, must work on the bars too.
    f.chain.execute(cmd::StatusBar);
    EXPECT_TRUE(f.frame->statusBar()->isHidden());
    f.chain.execute(cmd::ColorBar);
    EXPECT_TRUE(f.frame->colorBar()->isHidden());
    EXPECT_FALSE(f.chain.shownState(cmd::ColorBar).checked);
}

TEST(MainFrame, ContextMenuListsTheBarToggles) {
    FrameFixture f;
    // The caller owns the menu createPopupMenu() returns, so it is kept in a unique_ptr.
    std::unique_ptr<QMenu> menu(f.frame->createPopupMenu());
    std::vector<int> ids;
    // A separator would appear as 0, so the list also shows that there is none.
    for (QAction* a : menu->actions()) ids.push_back(a->data().toInt());
    EXPECT_EQ(ids, (std::vector<int>{32914, 32804, 32805, 32941, 32966, 32806, 59393, 59392, 32884, 32940}));
    // The bars start visible, so each toggle starts checked.
    for (QAction* a : menu->actions()) EXPECT_TRUE(a->isChecked()) << a->data().toInt();
}

TEST(MainFrame, MoreButtonOfTheColorBarFollowsThePartColorCommand) {
    FrameFixture f;
    // No target knows the colour command yet, so the button has nothing to run.
    EXPECT_FALSE(f.frame->colorBar()->moreButton()->isEnabled());
    test::RecordingTarget doc({cmd::PartColor});
    f.chain.prepend(&doc);
    f.frame->commands().updateStates();
    EXPECT_TRUE(f.frame->colorBar()->moreButton()->isEnabled());
    f.frame->colorBar()->moreButton()->click();
    // Exactly one entry: the click runs the command once, through the chain.
    EXPECT_EQ(doc.ran, std::vector<int>{cmd::PartColor});
    f.chain.remove(&doc);
}

}  // namespace
}  // namespace talvo
