// The model panes: their commands, the selection frames, the drags on the grid, the camera
// drags and the reactions to the document's notifications.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDragMoveEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QDropEvent>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>

#include "drag_record.h"
#include "geometry/element.h"
#include "geometry/element_list.h"
#include "geometry/part_element.h"
#include "gui_editor_fixture.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;

// The editor on the frames fixture (a line and three bricks), in edit mode, window shown.
struct PaneFixture : test::EditorFixture {
    PaneFixture() : EditorFixture(std::string(TALVO_STARTER_LIBRARY)) {
        options.file = QString::fromStdString((fs::path(TALVO_FIXTURES_DIR) / "editor" / "frames.ldr").string());
        EXPECT_TRUE(startShown());
        doc().setEditMode(kPlaceMode);
        test::settle();
    }
    CVornCADView* pane(PanePosition p) { return frame().modelView(p); }
    CVornCADView* top() { return pane(PanePosition::LeftBottom); }
    CVornCADView* threeD() { return pane(PanePosition::RightBottom); }
    void select(std::initializer_list<int> positions) {
        doc().clearSelection();
        for (int p : positions) doc().addToSelection(p);
        doc().notifyViews(HintSelection);
        for (PanePosition p : {PanePosition::LeftTop, PanePosition::RightTop, PanePosition::LeftBottom})
            pane(p)->repaint();
    }
    PartElement* part(int position) { return dynamic_cast<PartElement*>(doc().activeModel().at(position)); }
};

TEST(ModelView, WireframeAndOutlineAreNeverOnTogether) {
    PaneFixture f;
    CVornCADView* v = f.top();
    struct Step {
        int command;
        bool wire, outline;
    };
    // Each step holds the flags expected after its command, and the steps build on one another.
    // The third switches from outline straight back to wireframe; the fourth repeats the command
    // that is already on, which turns it off and leaves both off.
    for (const Step& s : {Step{cmd::Wireframe, true, false}, Step{cmd::Outline, false, true},
                          Step{cmd::Wireframe, true, false}, Step{cmd::Wireframe, false, false},
                          Step{cmd::Outline, false, true}, Step{cmd::Outline, false, false}}) {
        EXPECT_TRUE(v->execute(s.command));
        EXPECT_EQ(v->wireframe(), s.wire);
        EXPECT_EQ(v->outline(), s.outline);
        EXPECT_EQ(v->state(cmd::Wireframe)->checked, s.wire);
        EXPECT_EQ(v->state(cmd::Outline)->checked, s.outline);
        // Either switch changes how the whole picture is drawn, so an incremental redraw would not
        // be enough here.
        EXPECT_TRUE(v->lastRedrawFull());
    }
}

TEST(ModelView, ZoomCommandsWorkInEditModeOnlyAndStayInTheirRange) {
    PaneFixture f;
    CVornCADView* v = f.top();
    ASSERT_TRUE(v->state(cmd::ZoomIn)->enabled);
    for (int k = 0; k < 30; ++k) v->execute(cmd::ZoomIn);
    EXPECT_EQ(v->camera().zoom, kZoomMax);
    for (int k = 0; k < 40; ++k) v->execute(cmd::ZoomOut);
    EXPECT_EQ(v->camera().zoom, kZoomMin);
    v->execute(cmd::ZoomFit);
    const double fitted = v->camera().zoom;
    EXPECT_GT(fitted, kZoomMin);
    EXPECT_EQ(v->camera().panX, truncToPixel(-v->camera().centreX * fitted));

    // The window-wide zoom goes to every pane; a pane already at the percentage keeps its picture.
    ASSERT_TRUE(f.editor->shell().chain().execute(cmd::Zoom300 + 3));  // 100 %
    EXPECT_EQ(v->camera().zoom, 1.0);
    const int redraws = v->redrawCount();
    f.editor->shell().chain().execute(cmd::Zoom300 + 3);
    EXPECT_EQ(v->redrawCount(), redraws);

    // "Set...": a value out of 0.0001 to 1000 keeps the dialog open; one inside is taken as it is.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        auto* field = d->findChild<QLineEdit*>("zoom");
        bool saysItsRange = false;  // the label names the range that is taken
        for (auto* l : d->findChildren<QLabel*>()) saysItsRange |= l->text().contains("0.0001 to 1000");
        EXPECT_TRUE(saysItsRange);
        test::grabIfAsked(*d, "zoom_dialog");
        field->setText("2000");
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
        });
        QMetaObject::invokeMethod(d->findChild<QDialogButtonBox*>(), "accepted");
        EXPECT_TRUE(d->isVisible());
        field->setText("2500");
        for (auto* b : d->findChildren<QPushButton*>())
            if (b->text() == "Default") b->click();
        EXPECT_EQ(field->text(), "1");
        field->setText("0.0002");
        QMetaObject::invokeMethod(d->findChild<QDialogButtonBox*>(), "accepted");
    });
    v->execute(cmd::ZoomSet);
    EXPECT_EQ(v->camera().zoom, 0.0002);
    EXPECT_TRUE(f.ui.shownMessage("Please enter a number between 0.0001 and 1000."));

    f.doc().setViewMode();
    EXPECT_FALSE(v->state(cmd::ZoomIn)->enabled);
    EXPECT_FALSE(f.editor->shell().chain().shownState(cmd::Zoom300).enabled);
}

TEST(ModelView, AViewTypeCommandTurnsThePaneAndIsRememberedInTheSettings) {
    PaneFixture f;
    CVornCADView* v = f.pane(PanePosition::RightTop);
    // Commands sent through the shell's chain reach the active pane, so this pane must be made
    // active before its view can be checked or changed.
    f.frame().setActiveView(v);
    EXPECT_TRUE(f.editor->shell().chain().shownState(cmd::ViewLeft).checked);
    EXPECT_TRUE(f.editor->shell().chain().execute(cmd::ViewBack));
    EXPECT_EQ(v->viewType(), VIEW_BACK);
    EXPECT_EQ(f.editor->settings().viewRT, VIEW_BACK);
    EXPECT_TRUE(f.editor->shell().chain().shownState(cmd::ViewBack).checked);
    EXPECT_FALSE(f.editor->shell().chain().shownState(cmd::ViewLeft).checked);
}

TEST(ModelView, SelectionFramesMarkPartsAndTheVerticesOfASinglePrimitive) {
    PaneFixture f;
    CVornCADView* top = f.top();
    f.select({2});
    ASSERT_EQ(top->frames().frames.size(), 1u);
    EXPECT_FALSE(top->frames().vertexMode);
    const SelectionFrame one = top->frames().frames[0];
    EXPECT_EQ(top->frames().hitTest(one.x, one.y), -1);
    EXPECT_EQ(top->frames().hitTest(one.left - 1, one.y), 0);

    f.select({2, 3});
    ASSERT_EQ(top->frames().frames.size(), 3u) << "two parts and the frame around both";
    const SelectionFrame& all = top->frames().frames[2];
    EXPECT_LT(all.left, std::min(top->frames().frames[0].left, top->frames().frames[1].left));
    EXPECT_EQ(top->frames().centreX, all.left + (all.right - all.left) / 2);

    f.select({1});  // the line
    ASSERT_TRUE(top->frames().vertexMode);
    ASSERT_EQ(top->frames().frames.size(), 3u) << "two vertex handles and the frame around them";
    const SelectionFrame& second = top->frames().frames[1];
    EXPECT_EQ(top->frames().hitTest(second.x, second.y), 2);
    EXPECT_EQ(top->frames().hitTest(top->frames().frames[0].x, top->frames().frames[0].y), 1);

    // The 3D pane marks the selection while parts are placed on studs; without it, and in view
    // mode, there are no frames.
    f.threeD()->repaint();
    EXPECT_TRUE(f.threeD()->frames().any());
    settings().placeOnStuds = 0;
    f.threeD()->repaint();
    EXPECT_FALSE(f.threeD()->frames().any());
    settings().placeOnStuds = 1;
    f.doc().setViewMode();
    top->repaint();
    EXPECT_FALSE(top->frames().any());
}

TEST(ModelView, DragDeltasSnapToTheGridOfTheViewAndOfARotatedPart) {
    PaneFixture f;
    CVornCADView* top = f.top();
    f.select({2});
    const double zoom = top->camera().zoom;
    // Pixels for k grid steps of 10 units.
    auto steps = [zoom](double k) { return static_cast<int>(k * 10 * zoom); };
    // Right by 2.5 grid steps is 2 steps along x; down by 2.5 is 2 steps along -z.
    auto right = top->snappedDelta(QPoint(steps(2.5), 0), false);
    // Part steps are dropped, not rounded up: 2.5 steps are 25 units and give 20, and 3.5 steps
    // below give 30.
    EXPECT_EQ(right.model.x, 20);
    EXPECT_EQ(right.model.z, 0);
    EXPECT_EQ(right.pixels.y(), 0);
    auto down = top->snappedDelta(QPoint(0, steps(2.5)), false);
    EXPECT_EQ(down.model.x, 0);
    // Pixel rows grow downwards while z grows up the Top pane, so the same drag has a negative z
    // in the model and a positive y in pixels.
    EXPECT_EQ(down.model.z, -20);
    EXPECT_GT(down.pixels.y(), 0);
    // Half a step on both axes is less than one grid step each way, so nothing would move.
    EXPECT_TRUE(top->snappedDelta(QPoint(steps(0.5), steps(0.5)), false).isZero());

    // A part turned about Y has its grid turned with it; a vertex drag counts grid steps.
    f.select({4});
    auto turned = top->snappedDelta(QPoint(steps(3.5), 0), false);
    EXPECT_EQ(turned.model.x, 30);
    f.select({1});
    auto vertex = top->snappedDelta(QPoint(steps(3.5), 0), true);
    // 3, where the same drag of a part gives 30. Code that uses this delta must know which of the
    // two it asked for.
    EXPECT_EQ(vertex.model.x, 3);
}

// Runs a selection drag with events: moves over the pane, then drops with the keys given.
void dragSelection(CVornCADView* pane, QPoint from, QPoint to, Qt::KeyboardModifiers mods) {
    test::dragPaneSelection(pane, from, to, mods,
                            [mods](CVornCADView& source, const QDragEnterEvent& enter, const QDragMoveEvent& move) {
                                EXPECT_TRUE(enter.isAccepted());
                                EXPECT_TRUE(move.isAccepted());
                                EXPECT_EQ(move.dropAction(),
                                          mods & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction);
                                EXPECT_NE(source.frameOffset(), QPoint());
                            });
}

TEST(ModelView, DraggingTheSelectionMovesItAndWithCtrlMovesACopy) {
    PaneFixture f;
    CVornCADView* top = f.top();
    f.select({3});
    const SelectionFrame frame = top->frames().frames[0];
    // Pixels of one grid step, cut to an integer. At a zoom of 1.27 that is 12, so the target lies
    // 12 * 5 / 2 = 30 pixels away, which is 23.6 units and snaps to 20.
    const int step = static_cast<int>(10 * top->camera().zoom);
    const QPoint from(frame.x, frame.y), to = from + QPoint(step * 5 / 2, 0);
    const Vec3 before = f.part(3)->position;
    dragSelection(top, from, to, Qt::NoModifier);
    EXPECT_EQ(f.part(3)->position.x, before.x + 20);
    EXPECT_TRUE(f.doc().isModified());

    f.select({3});
    const size_t count = f.doc().activeModel().count();
    // The frame is read again because the part has moved since; the old centre might miss it.
    dragSelection(top, QPoint(top->frames().frames[0].x, top->frames().frames[0].y),
                  QPoint(top->frames().frames[0].x, top->frames().frames[0].y + step * 3 / 2), Qt::ControlModifier);
    ASSERT_EQ(f.doc().activeModel().count(), count + 1);
    EXPECT_EQ(f.part(3)->position.x, before.x + 20) << "the selected part itself stays";
    // The selection passes to the copy, so the copy is found there while position 3 still holds
    // the original.
    auto* copy = dynamic_cast<PartElement*>(f.doc().activeModel().selection.front());
    ASSERT_NE(copy, nullptr);
    // One and a half steps down the screen snap to one step, and down is towards negative z.
    EXPECT_EQ(copy->position.z, before.z - 10);
}

TEST(ModelView, DraggingAVertexHandleMovesThatVertexOnly) {
    PaneFixture f;
    CVornCADView* top = f.top();
    f.select({1});
    const SelectionFrame handle = top->frames().frames[1];
    const int step = static_cast<int>(10 * top->camera().zoom);
    ModelElement* line = f.doc().activeModel().at(1);
    // The points are copied before the drag because the element is changed in place and the
    // pointer stays the same.
    const Vec3 first = line->points[0], second = line->points[1];
    dragSelection(top, QPoint(handle.x, handle.y), QPoint(handle.x + step * 3 / 2, handle.y), Qt::NoModifier);
    EXPECT_EQ(line->points[0].x, first.x);
    EXPECT_EQ(line->points[1].x, second.x + 10);
}

// The pixel of a model point in the Top pane.
QPoint topPixel(CVornCADView* top, double x, double z) {
    // Uses the pane's own projection, so the tests hold at any zoom. z is negated as rows grow
    // downwards: with scales of 2 and an origin at (100, 50), the point x = 60, z = 10 lies at (60
    // * 2 + 100, -10 * 2 + 50) = (220, 30).
    const Projection p = top->editProjection();
    return QPoint(static_cast<int>(x * p.sx + p.ox), static_cast<int>(-z * p.sy + p.oy));
}

TEST(ModelView, AClickPicksThePartUnderTheCursorAndCtrlAddsToTheSelection) {
    PaneFixture f;
    CVornCADView* top = f.top();
    EXPECT_EQ(top->elementAt(topPixel(top, 60, 0)), 3);
    QTest::mouseClick(top, Qt::LeftButton, Qt::NoModifier, topPixel(top, 60, 0));
    EXPECT_EQ(f.doc().activeModel().selection, (std::vector<ModelElement*>{f.part(3)}));
    QTest::mouseClick(top, Qt::LeftButton, Qt::ControlModifier, topPixel(top, -30, 10));
    // The selection keeps the order of the clicks, not that of the model: part 3 was picked first
    // and stays in front.
    EXPECT_EQ(f.doc().activeModel().selection, (std::vector<ModelElement*>{f.part(3), f.part(2)}));
    // A click without Ctrl replaces the whole selection, here both parts at once.
    QTest::mouseClick(top, Qt::LeftButton, Qt::NoModifier, topPixel(top, 0, 100));
    EXPECT_EQ(f.doc().activeModel().selection, (std::vector<ModelElement*>{f.part(4)}));
}

TEST(ModelView, ARubberBandSelectsWhatItCoversWhicheverWayItIsDrawn) {
    PaneFixture f;
    CVornCADView* top = f.top();
    // Over the two bricks at z = 0, not the turned one at z = 80.
    const QPoint a = topPixel(top, -50, 30), b = topPixel(top, 110, -30);
    auto band = [&](QPoint from, QPoint to) {
        QTest::mousePress(top, Qt::LeftButton, Qt::NoModifier, from);
        EXPECT_EQ(top->mode(), kBandDrag);
        QTest::mouseMove(top, to);
        QTest::mouseRelease(top, Qt::LeftButton, Qt::NoModifier, to);
        test::settle();
        // Compared as sorted positions, since the order in which a band picks its elements is not
        // what the test is about.
        std::vector<int> picked;
        for (ModelElement* e : f.doc().activeModel().selection) picked.push_back(f.doc().indexOfElement(e));
        std::sort(picked.begin(), picked.end());
        return picked;
    };
    f.doc().clearSelection();
    const std::vector<int> forwards = band(a, b);
    EXPECT_EQ(forwards, (std::vector<int>{1, 2, 3}));
    // Cleared again so that the second band cannot pass on what the first one left selected.
    f.doc().clearSelection();
    EXPECT_EQ(band(b, a), forwards);
    EXPECT_EQ(top->mode(), kPlaceMode);
}


TEST(ModelView, TheThreeDPaneTurnsHalfRoundForADragOverItsWholeHeight) {
    PaneFixture f;
    CVornCADView* v = f.threeD();
    const Mat3 start = v->camera().matrix;
    const int x = v->width() / 2;
    // The drag keeps its x and runs from the top edge to the bottom one, so it turns about one
    // axis only and its length is the full height of the pane.
    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, QPoint(x, 0));
    EXPECT_EQ(v->mode(), kRotateDrag);
    QTest::mouseMove(v, QPoint(x, v->height()));
    EXPECT_TRUE(v->lastRedrawFast()) << "parts are drawn as boxes while turning";
    QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, QPoint(x, v->height()));
    // The turn is multiplied on the left of the matrix the drag began with; the other order
    // generally gives a different view. The small tolerance is for the sine of 180 degrees, which
    // is not exactly 0 in floating point.
    const Mat3 expected = fromAngles(180, 0, 0) * start;
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(v->camera().matrix[k], expected[k], 1e-9) << k;
    EXPECT_FALSE(v->lastRedrawFast());
    EXPECT_EQ(v->mode(), kPlaceMode);

    // The 3D command brings back the view of the settings.
    f.frame().setActiveView(v);
    // Only the drag has changed the camera since the start, so the view of the settings is the
    // matrix saved at the top.
    f.editor->shell().chain().execute(cmd::View3D);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(v->camera().matrix[k], start[k], 1e-9) << k;
}

TEST(ModelView, ATurnOfTheThreeDPaneIsNotCarriedIntoTheNextFile) {
    PaneFixture f;
    CVornCADView* v = f.threeD();
    const Mat3 start = v->camera().matrix;
    const std::string file = (fs::path(TALVO_FIXTURES_DIR) / "editor" / "frames.ldr").string();
    struct Case {
        const char* name;
        std::function<bool()> next;
    };
    for (const Case& c : {Case{"open", [&] { return f.doc().openFile(file); }},
                          Case{"new", [&] { return f.doc().newDocument(); }}}) {
        f.doc().setEditMode(kPlaceMode);
        test::settle();
        const int x = v->width() / 2;
        QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, QPoint(x, 0));
        QTest::mouseMove(v, QPoint(x, v->height() / 3));
        QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, QPoint(x, v->height() / 3));
        ASSERT_GT(std::fabs(v->camera().matrix[4] - start[4]), 0.1) << c.name;
        ASSERT_TRUE(c.next()) << c.name;
        test::settle();
        for (int k = 0; k < 9; ++k) EXPECT_NEAR(v->camera().matrix[k], start[k], 1e-9) << c.name << " " << k;
    }
}

TEST(ModelView, PanningDrawsBoxesUntilTheButtonIsReleased) {
    PaneFixture f;
    CVornCADView* v = f.top();
    const int panX = v->camera().panX;
    QTest::mousePress(v, Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 100));
    EXPECT_EQ(v->mode(), kPanDrag);
    QTest::mouseMove(v, QPoint(130, 90));
    EXPECT_EQ(v->camera().panX, panX + 30);
    EXPECT_TRUE(v->lastRedrawFast());
    EXPECT_TRUE(v->renderer().outline());
    QTest::mouseRelease(v, Qt::LeftButton, Qt::ShiftModifier, QPoint(140, 90));
    // The pan is measured from the press, and the release counts as a last move: 140 - 100 = 40,
    // although the last move event stopped at 130.
    EXPECT_EQ(v->camera().panX, panX + 40);
    // The centre is brought back in line with the pan in whole units. A pan of 40 at a zoom of 1.5
    // is 26.67 units, which gives a centre of -26.
    EXPECT_EQ(v->camera().centreX, -static_cast<int>(std::trunc(v->camera().panX / v->camera().zoom)));
    EXPECT_FALSE(v->lastRedrawFast());
    EXPECT_FALSE(v->renderer().outline());
    EXPECT_EQ(v->mode(), kPlaceMode);
}

TEST(ModelView, TheStatusBarShowsTheGridPointUnderTheCursor) {
    PaneFixture f;
    CVornCADView* top = f.top();
    const Projection p = top->editProjection();
    // A pixel 25 units right of and 12 units above the origin: x snaps to 30, z to 10.
    const QPoint at(static_cast<int>(p.ox + 25 * p.sx), static_cast<int>(p.oy - 12 * p.sy));
    QTest::mouseMove(top, at);
    test::settle();
    EXPECT_EQ(f.frame().statusBar()->currentMessage(), "x = 30.0, y = 0.0, z = 10.0");
    // One decimal is shown, rounded: -4.96 becomes -5.0, and a remainder as small as 1e-9 reads as
    // 0.0.
    EXPECT_EQ(coordinateText(Vec3(-4.96, 0, 1e-9)), "x = -5.0, y = 0.0, z = 0.0");
    struct Snap {
        double v, step, snapped;
    };
    // Halves go away from zero on both sides, 15 to 20 and -15 to -20. A step of 0 means no grid
    // and leaves the value as it is.
    for (const Snap& s : {Snap{14, 10, 10}, Snap{15, 10, 20}, Snap{-15, 10, -20}, Snap{-4, 10, 0}, Snap{7, 0, 7}})
        EXPECT_EQ(snapCoordinate(s.v, s.step), s.snapped) << s.v << " on " << s.step;
}

TEST(ModelView, NotificationsAreHandledInTheirOrder) {
    PaneFixture f;
    CVornCADView* v = f.top();
    const int redraws = v->redrawCount();
    f.doc().notifyViews(HintNames);
    EXPECT_EQ(v->redrawCount(), redraws) << "names alone change no picture";
    f.doc().notifyViews(HintSnapshot);
    EXPECT_TRUE(v->renderer().hasBackup());
    EXPECT_EQ(v->redrawCount(), redraws);
    // Hints are bits and may be combined: this one redraws now and also asks for the next update
    // to be passed over. The request is used up by that one update, as the redraw after it shows.
    f.doc().notifyViews(HintRedraw | HintSkipNext);
    EXPECT_EQ(v->redrawCount(), redraws + 1);
    f.doc().notifyViews(HintRedraw);
    EXPECT_EQ(v->redrawCount(), redraws + 1) << "the update after a skip request is ignored";
    f.doc().notifyViews(HintRedraw | HintIncremental);
    EXPECT_EQ(v->redrawCount(), redraws + 2);
    f.doc().notifyViews(HintSelection);
    EXPECT_EQ(v->redrawCount(), redraws + 2) << "a selection only repaints";
    // The incremental hint is overruled here, because the selection change before it asks for a
    // full redraw.
    f.doc().notifyViews(HintRedraw | HintIncremental);
    EXPECT_TRUE(v->lastRedrawFull()) << "after a selection change the next redraw is full";
}

}  // namespace
}  // namespace talvo
