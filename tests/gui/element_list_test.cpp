// The element list pane in the real window: its rows, the selection mirrored with the model
// panes, drops of rows and of library parts, the context menu, double click, collapsing.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include "cvc_splitter_wnd.h"
#include "drag_record.h"
#include "edit/command_table.h"
#include "element_list_view.h"
#include "geometry/element_list.h"
#include "gui_editor_fixture.h"
#include "library/part_index.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;

// "1 c x 0 0 1 0 0 0 1 0 0 0 1 3001.dat" bricks with a comment first: rows 0 comment, 1..6 bricks.
std::string sixBricks() {
    std::string text = "0 Six bricks\n";
    for (int k = 0; k < 6; ++k) text += "1 " + std::to_string(k + 1) + " " + std::to_string(40 * k) + " 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n";
    return text;
}

struct ListFixture : test::EditorFixture {
    explicit ListFixture(const std::string& text = sixBricks(), std::optional<std::string> library = std::string(TALVO_STARTER_LIBRARY))
        : EditorFixture(library) {
        const fs::path file = home.path() / "model.ldr";
        test::writeFile(file, text);
        options.file = QString::fromStdString(file.string());
        EXPECT_TRUE(startShown());
        doc().setEditMode(kPlaceMode);
        frame().rightSplitter()->setRowInfo(0, 400, 50);  // room for every row and some below
        frame().rightSplitter()->recalcLayout();
        test::settle();
    }
    CListFormView& list() { return *frame().elementList(); }
    QTableView& table() { return *list().table(); }
    // The document's selection as positions, in its order.
    std::vector<int> selected() {
        std::vector<int> out;
        for (const ModelElement* e : doc().activeModel().selection) out.push_back(doc().activeModel().positionOf(e));
        return out;
    }
    // The rows the table shows selected, in ascending order.
    std::vector<int> selectedRows() {
        std::vector<int> out;
        for (const QModelIndex& i : table().selectionModel()->selectedRows()) out.push_back(i.row());
        std::sort(out.begin(), out.end());
        return out;
    }
    void clickRow(int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QRect r = table().visualRect(list().rows().index(row, 1));
        QTest::mouseClick(table().viewport(), Qt::LeftButton, mods, r.center());
    }
    std::string written() {
        std::string out;
        EXPECT_TRUE(doc().models().writeFile(out));
        return out;
    }
    // Drags the payload onto the row (none: below the last row) and drops it there, as a drag
    // from outside the list arrives; whether the table took it.
    bool dropFromOutside(const QByteArray& payload, std::optional<int> row) {
        QMimeData mime;
        mime.setData(dragMimeType(), payload);
        const QPoint at = row ? table().visualRect(list().rows().index(*row, 0)).center()
                              : QPoint(10, table().viewport()->height() - 2);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(table().viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(table().viewport(), &move);
        if (!enter.isAccepted() || !move.isAccepted()) return false;
        QCoreApplication::sendEvent(table().viewport(), &drop);
        return drop.isAccepted();
    }
};

TEST(ElementList, ShowsOneRowPerElementWithTheColumnsInOrder) {
    ListFixture f;
    const ElementListModel& rows = f.list().rows();
    ASSERT_EQ(rows.rowCount(), 7);
    const char* titles[] = {"Type", "Color", "Position", "Rotation", "Part nr.", "Description"};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(rows.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]);
    EXPECT_EQ(rows.data(rows.index(0, 5), Qt::DisplayRole).toString(), "Six bricks");
    EXPECT_EQ(rows.data(rows.index(2, 0), Qt::DisplayRole).toString(), "PART");
    EXPECT_EQ(rows.data(rows.index(2, 2), Qt::DisplayRole).toString(), "40,0,0");
    EXPECT_EQ(rows.data(rows.index(2, 4), Qt::DisplayRole).toString(), "3001.dat");
    EXPECT_FALSE(rows.data(rows.index(2, 0), Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(f.list().modelChooser()->isEnabled()) << "a single model";
    EXPECT_EQ(f.list().modelChooser()->currentText(), "model.ldr");
    // Every type text fits its column.
    const int type = f.table().columnWidth(0);
    EXPECT_GE(type, f.table().fontMetrics().horizontalAdvance("Optional-Line") + 9);

    // A part's rotation shows as angles, its matrix in the cell's tip; long colour names and
    // the angles of three turns fit their columns.
    EXPECT_EQ(rows.data(rows.index(2, 3), Qt::DisplayRole).toString(), QString::fromUtf8("0°, 0°, 0°"));
    EXPECT_EQ(rows.data(rows.index(2, 3), Qt::ToolTipRole).toString(),
              "1.000,0.000,0.000 0.000,1.000,0.000 0.000,0.000,1.000");
    EXPECT_EQ(rows.data(rows.index(2, 5), Qt::ToolTipRole), rows.data(rows.index(2, 5), Qt::DisplayRole));
    const QFontMetrics fm = f.table().fontMetrics();
    EXPECT_GE(f.table().columnWidth(1), fm.horizontalAdvance("Light_Bluish_Grey") + 8);
    EXPECT_GE(f.table().columnWidth(3), fm.horizontalAdvance(QString::fromUtf8("-135.5°, -45.25°, 180°")) + 8);
}

// A line the reader could not use has a row of its own, in red, and Save As writes it back as
// it was read, with the lines of no model after NOFILE and without the byte-order mark.
TEST(ElementList, UnreadableLinesShowTheirTextAndSaveAsKeepsEveryLine) {
    const std::string brick = "1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat";
    ListFixture f("\xEF\xBB\xBF" "0 Title\r\n1 4 0 0 0 1 0 0 0 1 0 0 0 3001.dat\r\n" + brick + "\r\n0 NOFILE\r\n" +
                  brick + "\r\n");
    const ElementListModel& rows = f.list().rows();
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.data(rows.index(0, 5), Qt::DisplayRole).toString(), "Title");
    EXPECT_EQ(rows.data(rows.index(1, 0), Qt::DisplayRole).toString(), "UNREADABLE");
    const QString text = "Unreadable line: 1 4 0 0 0 1 0 0 0 1 0 0 0 3001.dat";
    EXPECT_EQ(rows.data(rows.index(1, 5), Qt::DisplayRole).toString(), text);
    EXPECT_EQ(rows.data(rows.index(1, 5), Qt::ToolTipRole).toString(), text);
    EXPECT_EQ(rows.data(rows.index(1, 5), Qt::ForegroundRole).value<QColor>(), QColor(176, 0, 0));
    EXPECT_FALSE(rows.data(rows.index(2, 5), Qt::ForegroundRole).isValid());
    EXPECT_EQ(f.doc().activeModel().countWhere(COUNT_PARTS), 1) << "the brick after NOFILE belongs to no model";

    const fs::path out = f.home.path() / "saved.ldr";
    f.ui.files = {out.string()};
    f.frame().commands().action(cmd::FileSaveAs)->trigger();
    test::settle();
    EXPECT_EQ(test::readFile(out), "0 Title\r\n1 4 0 0 0 1 0 0 0 1 0 0 0 3001.dat\r\n" + brick + "\r\n0\r\n0 NOFILE\r\n" +
                                       brick + "\r\n");
}

// CR line ends of older tools, and a CR alone in a CR LF file: every line is a row and comes
// back from Save As with CR LF.
TEST(ElementList, CrLineEndsGiveARowPerLineAndSaveAsWritesCrLf) {
    const std::string brick = "1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat";
    ListFixture f("0 Old\r" + brick + "\r0 STEP\r\n" + brick + "\r");
    const ElementListModel& rows = f.list().rows();
    ASSERT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(rows.data(rows.index(1, 4), Qt::DisplayRole).toString(), "3001.dat");
    EXPECT_EQ(rows.data(rows.index(2, 0), Qt::DisplayRole).toString(), "STEP");
    const fs::path out = f.home.path() / "saved.ldr";
    f.ui.files = {out.string()};
    f.frame().commands().action(cmd::FileSaveAs)->trigger();
    test::settle();
    EXPECT_EQ(test::readFile(out), "0 Old\r\n" + brick + "\r\n0 STEP\r\n" + brick + "\r\n0\r\n");
}

TEST(ElementList, SelectingRowsSelectsTheElementsAndTheOtherWayRound) {
    ListFixture f;
    f.clickRow(2);
    EXPECT_EQ(f.selected(), (std::vector<int>{2}));
    f.clickRow(4, Qt::ControlModifier);
    EXPECT_EQ(f.selected(), (std::vector<int>{2, 4}));
    f.clickRow(4, Qt::ControlModifier);
    EXPECT_EQ(f.selected(), (std::vector<int>{2}));
    f.clickRow(5);
    EXPECT_EQ(f.selected(), (std::vector<int>{5}));

    // The document's selection, as the panes make it, marks the rows.
    f.doc().clearSelection();
    for (int p : {6, 1, 3}) f.doc().addToSelection(p);
    f.doc().notifyViews(HintSelection);
    EXPECT_EQ(f.selectedRows(), (std::vector<int>{1, 3, 6}));
    EXPECT_EQ(f.table().currentIndex().row(), 3) << "the last one selected";

    // In view mode the rows cannot be selected.
    f.doc().setViewMode();
    test::settle();
    f.clickRow(2);
    EXPECT_TRUE(f.selected().empty());
    EXPECT_TRUE(f.selectedRows().empty());
}

// Dragging row 5 above row 2 moves that element there; what is saved has the new order.
TEST(ElementList, DroppingRowsMovesTheSelectedElements) {
    ListFixture f;
    f.clickRow(5);
    f.list().setDragRow(5);
    ASSERT_TRUE(f.list().drop({static_cast<std::int32_t>(DragKind::ElementRows), 0}, 2, true));
    const std::string moved = f.written();
    EXPECT_NE(moved.find("1 2 40 0 0"), std::string::npos);
    EXPECT_LT(moved.find("1 5 160 0 0"), moved.find("1 2 40 0 0")) << moved;
    EXPECT_EQ(f.list().rows().data(f.list().rows().index(2, 1), Qt::DisplayRole).toString(), "Magenta");
    EXPECT_TRUE(f.doc().isModified());
    EXPECT_EQ(f.selectedRows(), (std::vector<int>{2}));

    // Onto itself: nothing; below the last row: to the end.
    const std::string before = f.written();
    f.list().setDragRow(2);
    EXPECT_TRUE(f.list().drop({static_cast<std::int32_t>(DragKind::ElementRows), 0}, 2, true));
    EXPECT_EQ(f.written(), before);
    EXPECT_TRUE(f.list().drop({static_cast<std::int32_t>(DragKind::ElementRows), 0}, -1, true));
    EXPECT_EQ(f.doc().activeModel().at(6)->colour, 5);

    f.doc().execute(cmd::Undo);
    EXPECT_EQ(f.written(), before);
}

// A row drag must come from this list with the program's 8-byte record; anything else, and
// anything at all in view mode, is turned away without a change.
TEST(ElementList, ForeignAndBrokenDropsChangeNothing) {
    ListFixture f;
    f.clickRow(3);
    const std::string before = f.written();
    const QByteArray rows = encodeDragRecord({static_cast<std::int32_t>(DragKind::ElementRows), 0});
    const QByteArray cases[] = {
        rows,                                                                   // not from this list
        rows.left(7),                                                           // truncated
        rows + QByteArray(1, 0),                                                // too long
        encodeDragRecord({static_cast<std::int32_t>(DragKind::PaneSelection), 0}),  // a pane's drag
        encodeDragRecord({static_cast<std::int32_t>(DragKind::LibraryPart), 0}),    // no part
        encodeDragRecord({99, 1}),
        QByteArray(),
    };
    for (const QByteArray& payload : cases) {
        EXPECT_FALSE(f.dropFromOutside(payload, 1)) << payload.toHex().toStdString();
        EXPECT_EQ(f.written(), before);
    }
    EXPECT_FALSE(f.list().drop({static_cast<std::int32_t>(DragKind::ElementRows), 5}, 1, true)) << "a value";
    f.doc().setViewMode();
    EXPECT_FALSE(f.list().drop({static_cast<std::int32_t>(DragKind::ElementRows), 0}, 1, true));
    EXPECT_EQ(f.written(), before);
}

// A part from the library lands before the row it is dropped on, centred at the origin.
TEST(ElementList, APartDroppedFromTheLibraryIsInsertedBeforeTheRow) {
    ListFixture f;
    const PartHandle plate = partIndex().find("3024.dat");
    ASSERT_NE(plate, 0u);
    EXPECT_TRUE(f.dropFromOutside(encodeDragRecord({static_cast<std::int32_t>(DragKind::LibraryPart),
                                                    static_cast<std::int32_t>(plate)}),
                                  3));
    ASSERT_EQ(f.doc().activeModel().count(), 8u);
    EXPECT_EQ(f.doc().activeModel().at(3)->text, "3024.dat");
    EXPECT_EQ(f.selected(), (std::vector<int>{3}));
    EXPECT_EQ(f.list().rows().rowCount(), 8);
    EXPECT_TRUE(f.dropFromOutside(encodeDragRecord({static_cast<std::int32_t>(DragKind::LibraryPart),
                                                    static_cast<std::int32_t>(plate)}),
                                  std::nullopt));
    EXPECT_EQ(f.doc().activeModel().count(), 9u);
    EXPECT_EQ(f.doc().activeModel().at(4)->text, "3024.dat") << "after the selected part";
}

TEST(ElementList, DoubleClickModifiesAndTheMenuRunsTheElementCommands) {
    ListFixture f;
    test::RecordingTarget spy({cmd::Modify, cmd::PartColor, cmd::Hide, cmd::AddLine});
    f.list().setCommandChain(&spy);
    const QRect r = f.table().visualRect(f.list().rows().index(2, 1));
    QTest::mouseClick(f.table().viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(f.table().viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(spy.ran, (std::vector<int>{cmd::Modify}));

    std::unique_ptr<QMenu> menu(f.list().createContextMenu());
    QStringList top;
    for (QAction* a : menu->actions()) top << a->text();
    EXPECT_EQ(top, (QStringList{"&Change Color...", "Modify...", "&Visibility", "&Add"}));
    QMenu* add = menu->actions()[3]->menu();
    ASSERT_NE(add, nullptr);
    QStringList adds;
    for (QAction* a : add->actions()) adds << a->text();
    EXPECT_EQ(adds, (QStringList{"&Part...", "&Step", "&Comment", "&Rotation Step...", "Rotation &End Step",
                                 "&Background", "&Primitive", "Buffer E&xchange"}));
    QMenu* primitive = add->actions()[6]->menu();
    ASSERT_NE(primitive, nullptr);
    EXPECT_EQ(primitive->actions().size(), 5);
    EXPECT_TRUE(primitive->actions()[0]->isEnabled());
    EXPECT_FALSE(add->actions()[0]->isEnabled()) << "the spy does not handle Add Part";
    primitive->actions()[0]->trigger();
    menu->actions()[0]->trigger();
    EXPECT_EQ(spy.ran, (std::vector<int>{cmd::Modify, cmd::AddLine, cmd::PartColor}));
    f.list().setCommandChain(nullptr);
}

TEST(ElementList, ShrunkToNothingAndBackItShowsTheListWithTheSelection) {
    ListFixture f;
    f.clickRow(4);
    f.list().resize(5, 5);
    EXPECT_TRUE(f.list().collapsed());
    EXPECT_EQ(f.list().rows().rowCount(), 0);
    f.list().resize(400, 200);
    EXPECT_FALSE(f.list().collapsed());
    EXPECT_EQ(f.list().rows().rowCount(), 7);
    EXPECT_EQ(f.selectedRows(), (std::vector<int>{4}));
}

TEST(ElementList, TheDropDownChoosesTheActiveModel) {
    ListFixture f("0 FILE main.ldr\n0 Main\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 wing.dat\n0 FILE wing.dat\n0 Wing\n"
                  "1 1 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n1 2 40 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n");
    QComboBox& chooser = *f.list().modelChooser();
    EXPECT_TRUE(chooser.isEnabled());
    ASSERT_EQ(chooser.count(), 2);
    EXPECT_EQ(chooser.itemText(1), "wing.dat");
    EXPECT_EQ(f.list().rows().rowCount(), 2);
    chooser.setCurrentIndex(1);
    emit chooser.activated(1);
    EXPECT_EQ(f.doc().models().activePosition(), 1);
    EXPECT_EQ(f.list().rows().rowCount(), 3);
}

TEST(ElementList, UndoAndRedoNameTheStepInTheMenuAndTheToolbar) {
    ListFixture f;
    QAction* undo = f.frame().commands().action(cmd::Undo);
    QAction* redo = f.frame().commands().action(cmd::Redo);
    f.frame().commands().updateStates();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "&Undo\tCtrl+Z");
    f.clickRow(2);
    f.doc().execute(cmd::MoveXRight);
    f.frame().commands().updateStates();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "&Undo Move\tCtrl+Z");
    undo->trigger();
    EXPECT_EQ(redo->text(), "&Redo Move\tCtrl+Y");
    EXPECT_EQ(f.list().rows().data(f.list().rows().index(2, 2), Qt::DisplayRole).toString(), "40,0,0");
    EXPECT_TRUE(f.frame().toolbarFor(cmd::ToolBar)->actions().contains(undo));
}

// The shared X-wing: a row selects the part in the panes, and a part picked in a pane selects
// its row.
// A row selected in the list is drawn as selected in every pane at once, the 3D pane too: the
// optional line, whose control points hide it unselected, shows in full without waiting for
// another drawing.
TEST(ElementList, ARowSelectedIsDrawnSelectedInEveryPaneAtOnce) {
    ListFixture f("0 Line\n1 1 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n5 24 0 0 0 0 -40 0 20 0 0 -20 0 0\n");
    const PanePosition panes[] = {PanePosition::LeftTop, PanePosition::RightTop, PanePosition::LeftBottom,
                                  PanePosition::RightBottom};
    auto pictures = [&] {
        std::vector<QImage> out;
        for (PanePosition p : panes) out.push_back(f.frame().modelView(p)->grab().toImage());
        return out;
    };
    const std::vector<QImage> unselected = pictures();
    f.clickRow(2);
    ASSERT_EQ(f.selected(), (std::vector<int>{2}));
    test::settle();
    const std::vector<QImage> selected = pictures();
    f.doc().notifyViews(HintRedraw);
    test::settle();
    const std::vector<QImage> redrawn = pictures();
    for (size_t k = 0; k < std::size(panes); ++k) {
        EXPECT_FALSE(selected[k] == unselected[k]) << "pane " << k << " shows no selection";
        EXPECT_TRUE(selected[k] == redrawn[k]) << "pane " << k << " waited for the next drawing";
    }
}

TEST(ElementList, OnTheXWingRowsAndPanesSelectTogether) {
    const fs::path model = test::sharedModels() / "7140-1-X-wingFighter.mpd";
    if (!fs::exists(model) || !fs::exists(test::sharedLibrary())) GTEST_SKIP() << "../shared is absent";
    test::LibraryOverlay library(test::sharedLibrary());
    ListFixture f(test::readFile(model), library.path());
    ASSERT_TRUE(f.doc().selectModel(static_cast<int>(f.doc().models().countModels())));  // the ship
    test::settle();
    int partRow = -1;
    for (int r = 0; r < f.list().rows().rowCount() && partRow < 0; ++r)
        if (f.list().rows().elementAt(r)->type == TYPE_PART) partRow = r;
    ASSERT_GE(partRow, 0);
    f.table().scrollTo(f.list().rows().index(partRow, 0));
    f.clickRow(partRow);
    ASSERT_EQ(f.selected(), (std::vector<int>{f.list().rows().positionAt(partRow)}));
    test::settle();
    // The flat panes frame it (the 3D pane has no marks: it draws the part over the rest).
    for (PanePosition p : {PanePosition::LeftTop, PanePosition::RightTop, PanePosition::LeftBottom}) {
        f.frame().modelView(p)->repaint();
        EXPECT_TRUE(f.frame().modelView(p)->frames().any()) << static_cast<int>(p);
    }

    // A click in a pane on another part marks its row.
    CVornCADView& top = *f.frame().modelView(PanePosition::LeftBottom);
    QPoint hit(-1, -1);
    for (int y = 5; y < top.height() && hit.x() < 0; y += 3)
        for (int x = 5; x < top.width(); x += 3) {
            const int at = top.elementAt(QPoint(x, y));
            if (at >= 0 && at != f.selected().front() && f.list().rows().rowOf(f.doc().activeModel().at(at)) >= 0) {
                hit = QPoint(x, y);
                break;
            }
        }
    ASSERT_GE(hit.x(), 0);
    const int position = top.elementAt(hit);
    QTest::mouseClick(&top, Qt::LeftButton, Qt::NoModifier, hit);
    test::settle();
    ASSERT_EQ(f.selected(), (std::vector<int>{position}));
    EXPECT_EQ(f.selectedRows(), (std::vector<int>{f.list().rows().rowOf(f.doc().activeModel().at(position))}));
}

}  // namespace
}  // namespace talvo
