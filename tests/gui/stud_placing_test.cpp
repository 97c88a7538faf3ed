// Parts placed on studs in the offscreen window: dropped from the library on the 2D and 3D
// panes, turned with the key while dragged, a selected part dragged onto another, a click in the
// 3D pane selecting, and the setting that turns it all off.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <cmath>
#include <memory>

#include "drag_record.h"
#include "geometry/element_list.h"
#include "geometry/part_element.h"
#include "gui_editor_fixture.h"
#include "library/part_index.h"
#include "model_view.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;

// The matrix of a part line, row by row: x takes the old z, and z takes the negated old x. It is
// the same quarter turn about the y axis as turnedY in the table of drops below.
constexpr const char* kTurnedY = "0 0 1 0 1 0 -1 0 0";

// The editor on the starter library with a model of the given lines, in Place mode.
struct StudFixture : test::EditorFixture {
    // The model is written and named in the options before the editor starts, so it is opened as
    // part of the start. The edit mode can be set once the document is there. EXPECT is used
    // because the ASSERT macros return from the function, which a constructor does not allow.
    explicit StudFixture(const std::string& lines) : EditorFixture(std::string(TALVO_STARTER_LIBRARY)) {
        const fs::path file = dir.path() / "model.ldr";
        test::writeFile(file, lines);
        options.file = QString::fromStdString(file.string());
        EXPECT_TRUE(startShown());
        doc().setEditMode(kPlaceMode);
        test::settle();
    }
    CVornCADView* pane(PanePosition p) { return frame().modelView(p); }
    // The pixel of a pane that shows a model point.
    static QPoint pixelOf(const CVornCADView* pane, const Vec3& p) {
        // The camera matrix turns the model point into view space; scale and offset then give the
        // pixel, and the depth v.z is dropped. floor() rounds down on both sides of zero, where a
        // bare cast would turn -0.5 into 0 instead of -1. The result holds for the current zoom,
        // so it has to be computed after any change of the view.
        const Vec3 v = pane->camera().matrix * p;
        const Projection proj = pane->editProjection();
        return {static_cast<int>(std::floor(v.x * proj.sx + proj.ox)), static_cast<int>(std::floor(v.y * proj.sy + proj.oy))};
    }
    // A drop appends its part at the end of the model, so this is the one just placed. The model
    // must not be empty and its last element must be a part, since the cast is not checked.
    const PartElement& last() {
        const ElementList& m = doc().activeModel();
        return static_cast<const PartElement&>(*m.at(static_cast<int>(m.count()) - 1));
    }
    QString status() { return frame().statusBar()->currentMessage(); }
    test::TempDir dir;
};

// Builds a type 1 line in colour 4 that ends with a line break, so several calls can be joined
// into a model. brick("3001.dat", 0, -24, 0) gives "1 4 0 -24 0 1 0 0 0 1 0 0 0 1 3001.dat".
std::string brick(const char* part, double x, double y, double z, const char* matrix = "1 0 0 0 1 0 0 0 1") {
    char buf[160];
    std::snprintf(buf, sizeof buf, "1 4 %g %g %g %s %s\n", x, y, z, matrix, part);
    return buf;
}

// A library part dragged over a pane to a pixel: enter and move, then (after `during`, which may
// press the turn key) the drop. Returns what the status bar said before the drop.
QString dragPart(StudFixture& f, CVornCADView* pane, QPoint at, const char* part,
                 const std::function<void()>& during = {}) {
    // The index gives the handle 0 for a part it does not know.
    const PartHandle h = partIndex().find(part);
    EXPECT_NE(h, 0u) << part;
    QMimeData data;
    data.setData(dragMimeType(), encodeDragRecord({static_cast<std::int32_t>(DragKind::LibraryPart), static_cast<std::int32_t>(h)}));
    // The three events go straight to the pane, in the order a real drag delivers them.
    // sendEvent() returns after the event has been handled, so the mime data on the stack lives
    // long enough.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane, &move);
    if (during) during();
    // Read while the drag still hovers, because the drop may replace the message.
    const QString said = f.status();
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane, &drop);
    test::settle();
    return said;
}

TEST(StudPlacing, APartDroppedOnAPaneLandsOnTheStudUnderTheCursor) {
    struct Case {
        const char* name;
        std::string model;
        PanePosition pane;
        Vec3 aim;  // the model point the drop's pixel shows
        const char* part;
        Vec3 position;
        Mat3 matrix;
        // A null status leaves the message unchecked.
        const char* status;
    };
    const Mat3 I, turnedY(0, 0, 1, 0, 1, 0, -1, 0, 0);
    // Up is negative y, so a brick 24 high lands at -24 and a plate 8 high at -8. In the corner
    // case the stud nearest to (33, 13) is at (30, 10). The new brick has studs 10 to each side of
    // its middle, so its middle could be at x 20 or 40 and z 0 or 20; (40, 20) is nearest to the
    // cursor. On the covered stud the part goes up by two bricks, to -48.
    const Case cases[] = {
        {"a brick on the middle of a brick, top pane", brick("3001.dat", 0, 0, 0), PanePosition::LeftBottom,
         {0, 0, 0}, "3001.dat", {0, -24, 0}, I, nullptr},
        {"the same in the 3D pane", brick("3001.dat", 0, 0, 0), PanePosition::RightBottom, {0, 0, 0}, "3001.dat",
         {0, -24, 0}, I, nullptr},
        {"on the corner stud: the new brick's middle comes nearest", brick("3001.dat", 0, 0, 0),
         PanePosition::RightBottom, {33, -4, 13}, "3001.dat", {40, -24, 20}, I, "on 3001.dat, stud 8 of 8"},
        {"a plate on a plate", brick("3020.dat", 0, 0, 0), PanePosition::LeftBottom, {0, 0, 0}, "3020.dat",
         {0, -8, 0}, I, nullptr},
        {"a 1 x 1 brick on stud 1", brick("3001.dat", 0, 0, 0), PanePosition::LeftBottom, {-30, -4, -10},
         "3005.dat", {-30, -24, -10}, I, "on 3001.dat, stud 1 of 8"},
        {"a turned brick: the new one follows it", brick("3001.dat", 0, 0, 0, kTurnedY), PanePosition::RightBottom,
         {0, 0, 0}, "3001.dat", {0, -24, 0}, turnedY, nullptr},
        {"a baseplate", brick("3811.dat", 0, 0, 0), PanePosition::LeftBottom, {60, 0, 60}, "3001.dat",
         {60, -24, 60}, I, nullptr},
        {"a covered stud, seen from the front: onto the cover",
         brick("3001.dat", 0, 0, 0) + brick("3001.dat", 0, -24, 0), PanePosition::LeftTop, {-30, 2, -20},
         "3005.dat", {-30, -48, -10}, I, "on 3001.dat, stud 1 of 8"},
    };
    for (const Case& c : cases) {
        // Each case starts an editor of its own, so no part or selection is carried over from the
        // case before.
        StudFixture f(c.model);
        CVornCADView* pane = f.pane(c.pane);
        const QString said = dragPart(f, pane, StudFixture::pixelOf(pane, c.aim), c.part);
        const PartElement& p = f.last();
        // Compared first and with ASSERT: if nothing was dropped, or another part, the position
        // and matrix below would say little.
        ASSERT_EQ(p.text, c.part) << c.name;
        EXPECT_EQ(p.position, c.position) << c.name << ": " << p.position.x << " " << p.position.y << " " << p.position.z;
        EXPECT_EQ(p.matrix, c.matrix) << c.name;
        if (c.status) {
            EXPECT_EQ(said.toStdString(), c.status) << c.name;
        }
        EXPECT_TRUE(p.selected) << c.name;
        EXPECT_FALSE(pane->shownLanding()) << c.name << ": the preview goes with the drop";
    }
}

TEST(StudPlacing, TheTurnKeyTurnsTheDraggedPartAndADropIsOneUndoStep) {
    StudFixture f(brick("3001.dat", 0, 0, 0));
    CVornCADView* top = f.pane(PanePosition::LeftBottom);
    // This runs between the move and the drop. A failing ASSERT leaves the lambda and not the
    // test, so the drop still follows.
    const QString said = dragPart(f, top, StudFixture::pixelOf(top, {0, 0, 0}), "3001.dat", [&] {
        ASSERT_TRUE(top->shownLanding());
        QTest::keyClick(top, Qt::Key_R);
        EXPECT_EQ(top->quarterTurns(), 1);
        // The opposite direction to kTurnedY: here the x axis goes to positive z. The landing
        // shown has to change with the key press, without another mouse move.
        EXPECT_EQ(top->shownLanding()->matrix, Mat3(0, 0, -1, 0, 1, 0, 1, 0, 0)) << "shown turned at once";
    });
    EXPECT_TRUE(said.endsWith(", turned 90°")) << said.toStdString();
    EXPECT_EQ(f.last().matrix, Mat3(0, 0, -1, 0, 1, 0, 1, 0, 0));
    EXPECT_EQ(f.last().position.y, -24);
    EXPECT_EQ(f.doc().activeModel().count(), 2u);
    // One undo has to take away the part together with its turn, and it leads back to the
    // unmodified state of the opened file.
    ASSERT_TRUE(f.doc().undo());
    EXPECT_EQ(f.doc().activeModel().count(), 1u);
    EXPECT_FALSE(f.doc().isModified());
}

TEST(StudPlacing, WithTheSettingOffADropKeepsToTheGrid) {
    StudFixture f(brick("3001.dat", 0, 0, 0));
    // Set before the drag begins, so the enter and move events already work without studs. The
    // status bar then shows coordinates instead of a stud.
    f.editor->settings().placeOnStuds = 0;
    CVornCADView* top = f.pane(PanePosition::LeftBottom);
    const QString said = dragPart(f, top, StudFixture::pixelOf(top, {0, 0, 0}), "3001.dat");
    EXPECT_TRUE(said.startsWith("x = ")) << said.toStdString();
    EXPECT_EQ(f.last().position, Vec3(0, -8, 0)) << "on the origin, centred and snapped, as without studs";
    // The command's check mark follows the setting, and executing the command switches the value
    // from 0 back to 1.
    EXPECT_FALSE(f.editor->shell().chain().shownState(cmd::PlaceOnStuds).checked);
    f.editor->shell().chain().execute(cmd::PlaceOnStuds);
    EXPECT_EQ(f.editor->settings().placeOnStuds, 1);
}

// Runs a selection drag of the pane with events from one pixel to another.
void dragSelection(CVornCADView* pane, QPoint from, QPoint to) {
    // The callback runs while the selection hovers over the target and checks that the pane shows
    // where it would land.
    test::dragPaneSelection(pane, from, to, Qt::NoModifier,
                            [](CVornCADView& source, const QDragEnterEvent&, const QDragMoveEvent&) {
                                EXPECT_TRUE(source.shownLanding());
                            });
}

TEST(StudPlacing, ASelectedPartDraggedOntoAnotherLandsOnItHeldWhereItWasPressed) {
    StudFixture f(brick("3001.dat", 0, 0, 0) + brick("3001.dat", 120, 0, 0));
    CVornCADView* top = f.pane(PanePosition::LeftBottom);
    // The second brick lies 120 to the side, so the view is fitted first to have both ends of the
    // drag inside the pane. The pixels are computed afterwards, because the zoom changes the
    // projection.
    top->execute(cmd::ZoomFit);
    test::settle();
    // Pressed on its stud 1, dropped on stud 8 of the other brick: that stud goes under stud 1.
    dragSelection(top, StudFixture::pixelOf(top, {120 - 30, -4, -10}), StudFixture::pixelOf(top, {30, -4, 10}));
    // The part is moved in place and keeps its index 1. It was held at its stud (-30, -10) from
    // the middle, and that stud goes to (30, 10), so the middle comes to (60, 20), one brick
    // higher at -24.
    const ModelElement& moved = *f.doc().activeModel().at(1);
    EXPECT_EQ(moved.position, Vec3(60, -24, 20));
    EXPECT_TRUE(f.doc().history().canUndo());
    f.doc().undo();
    EXPECT_EQ(f.doc().activeModel().at(1)->position, Vec3(120, 0, 0)) << "one step";
}

TEST(StudPlacing, AClickInThe3DPaneSelectsAndADragStillTurnsIt) {
    // Two stacked bricks and one standing apart: the third can be clicked without anything in
    // front of it, and the pair checks a click on the upper brick, whose studs reach y = -28.
    StudFixture f(brick("3001.dat", 0, 0, 0) + brick("3001.dat", 0, -24, 0) + brick("3001.dat", 100, 0, 0));
    CVornCADView* view = f.pane(PanePosition::RightBottom);
    const QPoint onThird = StudFixture::pixelOf(view, {100, -4, 0});
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, onThird);
    test::settle();
    EXPECT_EQ(f.doc().countSelected(COUNT_ALL), 1);
    EXPECT_TRUE(f.doc().activeModel().at(2)->selected);
    // repaint() draws at once instead of queuing an update, so the frames asked for in the next
    // line belong to the new selection.
    view->repaint();
    EXPECT_TRUE(view->frames().any()) << "the 3D pane marks the selection";
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, StudFixture::pixelOf(view, {0, -28, 0}));
    test::settle();
    EXPECT_EQ(f.doc().countSelected(COUNT_ALL), 2) << "Ctrl adds";
    // Taken after two clicks and compared after a third, so a click that turned the view even
    // slightly would show up.
    const Mat3 before = view->camera().matrix;
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    test::settle();
    EXPECT_EQ(f.doc().countSelected(COUNT_ALL), 0) << "a click on empty space clears";
    EXPECT_EQ(view->camera().matrix, before) << "a click does not turn the view";
    // The press is on a brick that a click would select, but the 40 pixels of movement make it a
    // drag. The selection was cleared before, so a count of 0 shows that the release did not
    // select the brick.
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, onThird);
    QTest::mouseMove(view, onThird + QPoint(40, 0));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, onThird + QPoint(40, 0));
    test::settle();
    EXPECT_NE(view->camera().matrix, before);
    EXPECT_EQ(f.doc().countSelected(COUNT_ALL), 0) << "a drag selects nothing";
}

}  // namespace
}  // namespace talvo
