// The part preview pane in the window: the grid of thumbnails with its scroll bars and box,
// parts that cannot be drawn, the status text, dragging a thumbnail into a pane, the rotatable
// picture and the document's notifications.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QScrollBar>
#include <QStatusBar>

#include "app/current_options.h"
#include "app/settings.h"
#include "cvc_splitter_wnd.h"
#include "geometry/part_element.h"
#include "ldraw/part_cache.h"
#include "library/part_index.h"
#include "part_browser_fixture.h"
#include "render/model_preview.h"
#include "render/renderer.h"
#include "rotatable_preview.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::BrowserFixture;

// Runs the preview pane inside the real editor window and checks the grid by its cells, its drawn
// pixels and the handles it reports. Thumbnails are drawn while events are handled, so a test
// waits for the preview to settle before it reads cells after a change. Expected numbers come from
// the grid's own layout where they depend on the window size. Drags are caught by a replaced drag
// runner, which delivers the record straight to a model pane. A handle of 0 stands for no part
// throughout.
PartHandle handleOf(const std::string& name) { return partIndex().find(name, kCategoryParts); }

// Gives the point in the grid's own coordinates, as the mouse events and the grabbed image need
// it: a cell of 48 at x 0 has its centre at 24.
QPoint cellCentre(const PartPreviewGrid& grid, int cell) {
    const CellRect r = grid.layout().cell(cell);
    return {r.x + r.size / 2, r.y + r.size / 2};
}

// Sixty bricks, so that a category fills more than one page.
test::TestLibrary sixtyBricks() {
    std::vector<std::pair<std::string, std::string>> parts;
    // Listed in number order, so brick k is child k - 1 of its group and cell k - 1 of an
    // unscrolled grid.
    for (int k = 1; k <= 60; ++k) parts.emplace_back("b" + std::to_string(k) + ".dat", "Brick " + std::to_string(k));
    return test::TestLibrary(parts);
}

TEST(PartPreviewView, AFewPartsShowFromTheFirstCellAndTheRestStaysWhite) {
    BrowserFixture f;
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.preview().category(), 1) << "the first category shows at the start";
    const PreviewGridLayout& layout = f.grid().layout();
    EXPECT_EQ(layout.cellSize, 48);
    // Cell 6 is read below as the first empty one, so the layout must have at least seven cells.
    ASSERT_GT(layout.cells(), 6);
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(f.grid().cellDrawn(k)) << k;
    EXPECT_EQ(f.grid().partAt(6), 0u);
    const QImage shown = f.grid().grab().toImage();
    // A drawn thumbnail covers the middle of its cell, so one pixel there tells an empty cell from
    // a filled one.
    EXPECT_EQ(shown.pixelColor(cellCentre(f.grid(), 6)), QColor(Qt::white));
    EXPECT_NE(shown.pixelColor(cellCentre(f.grid(), 0)), QColor(Qt::white));
    EXPECT_EQ(f.preview().categories()->count(), kPartGroupCount);
    // The box counts from 0 and categories from 1, so index 9 is category 10: after the six kinds,
    // Models, Favorites and Document comes the first letter.
    EXPECT_EQ(f.preview().categories()->itemText(9), "Other Parts\\A");
}

TEST(PartPreviewView, TheThumbnailsAreThePicturesOfDrawingThemOneByOne) {
    BrowserFixture f;
    ASSERT_TRUE(f.open());
    f.preview().showCategory(6);
    ASSERT_TRUE(test::waitUntil([&] { return f.preview().settled(); }));
    const PreviewLook look = thumbnailLook(settings());
    for (int k = 0; k < 6; ++k) {
        const Renderer* cell = f.grid().cellRenderer(k);
        ASSERT_NE(cell, nullptr) << k;
        // Each acquire is paired with a release after the drawing, so the part stays in the cache
        // while the renderer reads it.
        ElementList* part = partCache().acquire(f.grid().partAt(k));
        Renderer alone;
        // Category 6 is the one shown, so its orientation, the cell size of 48 and the same look
        // must be used here; a difference in one of them would change the pixels.
        ASSERT_TRUE(drawThumbnail(alone, *part, settings().orientation(6), 48, look));
        partCache().release(f.grid().partAt(k));
        EXPECT_EQ(cell->image().block(), alone.image().block()) << k;
    }
}

TEST(PartPreviewView, TheScrollBarsAndTheBoxMoveThroughPartsAndCategories) {
    test::TestLibrary library = sixtyBricks();
    BrowserFixture f(library.path());
    ASSERT_TRUE(f.open());
    // Both depend on the window size, so the checks below are computed from them instead of using
    // fixed numbers.
    const int columns = f.grid().layout().columns, cells = f.grid().layout().cells();
    ASSERT_GT(columns, 1);
    ASSERT_LT(cells, 60);
    QScrollBar* parts = f.preview().verticalBar();
    // The bar stops where the last page is still full: with 20 cells it would end at 40, and the
    // cells would show bricks 41 to 60.
    EXPECT_EQ(parts->maximum(), 60 - cells);
    EXPECT_EQ(parts->pageStep(), cells);

    parts->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(f.preview().position(), static_cast<size_t>(columns)) << "one line down is one row";
    // With 5 columns, for example, one step moves to position 5 and the first cell shows b6.dat.
    EXPECT_EQ(f.grid().partAt(0), handleOf("b" + std::to_string(columns + 1) + ".dat"));
    parts->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(f.grid().firstShown(), static_cast<size_t>(60 - cells)) << "the last page is full";
    EXPECT_EQ(f.grid().partAt(cells - 1), handleOf("b60.dat"));

    // This bar moves through categories and counts from 1, while the box counts from 0; both must
    // follow a change made in the other.
    f.preview().horizontalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(f.preview().category(), 2);
    EXPECT_EQ(f.preview().position(), 0u);
    EXPECT_EQ(f.preview().categories()->currentIndex(), 1);
    f.preview().categories()->setCurrentIndex(0);
    EXPECT_EQ(f.preview().category(), 1);
    EXPECT_EQ(f.preview().horizontalBar()->value(), 1);
    EXPECT_EQ(parts->value(), 0);

    // Selecting a part far down in the tree puts it in the first cell.
    f.click(f.entry(1, 20));
    // The child index counts from 0, so entry 20 is b21.dat.
    EXPECT_EQ(f.grid().partAt(0), handleOf("b21.dat"));
}

TEST(PartPreviewView, PartsThatCannotBeLoadedShowARedCrossWithoutAQuestion) {
    test::TestLibrary library({{"good.dat", "Brick good"}, {"gone.dat", "Brick gone"}, {"binary.dat", "Brick binary"},
                               {"holey.dat", "Brick with a missing sub-part"}});
    // Removed after the library wrote its Parts.lst, so the index still lists the part and the
    // failure comes when it is loaded.
    fs::remove(library.dir / "parts" / "gone.dat");
    // The length is given because the text holds a zero byte, at which a plain C string would end:
    // 15 characters of the first line and 4 bytes after it make 19.
    test::writeFile(library.dir / "parts" / "binary.dat", std::string("0 Brick binary\n\0\1\2\3", 19));
    test::writeFile(library.dir / "parts" / "holey.dat", "0 Brick holey\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 nothere.dat\n");
    BrowserFixture f(library.path());
    ASSERT_TRUE(f.open());
    EXPECT_TRUE(f.grid().cellDrawn(0));
    // Cells follow the order of the list: 1 is the removed file and 2 the binary one.
    for (int k = 1; k <= 2; ++k) EXPECT_TRUE(f.grid().cellNotDrawable(k)) << k;
    EXPECT_TRUE(f.grid().cellDrawn(3)) << "a part missing a sub-part draws what it has";
    EXPECT_TRUE(f.ui.questions.empty());
    EXPECT_TRUE(f.ui.messages.empty());
    const QImage shown = f.grid().grab().toImage();
    const CellRect cross = f.grid().layout().cell(1);
    // The point (10, 10) lies on a diagonal of the cell. At x 10 the other diagonal passes near y
    // 37, so (10, 24) lies between the strokes and stays white.
    EXPECT_EQ(shown.pixelColor(cross.x + 10, cross.y + 10), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(cross.x + 10, cross.y + 24), QColor(Qt::white));

    // The rotatable picture shows nothing of such a part.
    f.preview().showRotatable(handleOf("gone.dat"));
    EXPECT_EQ(f.preview().rotatablePart(), 0u);
}

TEST(PartPreviewView, TheStatusBarNamesThePartUnderTheMouse) {
    BrowserFixture f;
    ASSERT_TRUE(f.open());
    QTest::mouseMove(&f.grid(), cellCentre(f.grid(), 1));
    EXPECT_EQ(f.frame().statusBar()->currentMessage(), "3003.dat / Brick  2 x  2");
    // This point belongs to no thumbnail, so the text of the last part must be cleared and not
    // left standing.
    QTest::mouseMove(&f.grid(), QPoint(1, 1));
    EXPECT_EQ(f.frame().statusBar()->currentMessage(), "");
}

TEST(PartPreviewView, AThumbnailDraggedIntoThe3DPaneOfANewDocumentIsAddedAndSaved) {
    BrowserFixture f;
    ASSERT_TRUE(f.open());
    CVornCADView* view3d = f.frame().modelView(PanePosition::RightBottom);
    ASSERT_EQ(view3d->viewType(), VIEW_3D);
    int drags = 0;
    // Takes the place of the real drag, which would need a live mouse. It is called from within
    // the mouse move of the grid, and the drop is finished before the move returns.
    f.grid().setDragRunner([&](PartHandle h) {
        ++drags;
        // Dropped away from the centre on purpose: the position checked below does not depend on
        // the point in this pane.
        EXPECT_TRUE(test::deliverPart(*view3d, view3d->rect().center() + QPoint(30, -20), h));
    });
    test::pressAndMove(&f.grid(), cellCentre(f.grid(), 0));
    ASSERT_EQ(drags, 1);
    ASSERT_EQ(test::partNames(f.doc().activeModel()), std::vector<std::string>{"3001.dat"});
    // The drop appends to the model, so the new part is its last element.
    const auto* part = dynamic_cast<const PartElement*>(f.doc().activeModel().at(static_cast<int>(f.doc().activeModel().count()) - 1));
    ASSERT_NE(part, nullptr);
    // The 3D pane gives the origin: the brick is centred on it and snapped to the grid.
    EXPECT_EQ(part->position, Vec3(0, -8, 0));

    test::TempDir out;
    const fs::path file = out / "one.ldr";
    // Queued as the answer to the question for a file name that the save asks.
    f.ui.files.push_back(file.string());
    ASSERT_TRUE(f.doc().save(true));
    const std::string info = test::starterInfo(file);
    EXPECT_NE(info.find("PART 1"), std::string::npos) << info;
    // A part line of the LDraw format: type 1, colour 0, the position 0 -8 0, the nine numbers of
    // an identity matrix and the file name.
    EXPECT_NE(test::readFile(file).find("1 0 0 -8 0 1 0 0 0 1 0 0 0 1 3001.dat"), std::string::npos);
}

TEST(PartPreviewView, OtherPayloadsAndShortRecordsAreNotDropped) {
    BrowserFixture f;
    ASSERT_TRUE(f.open());
    CVornCADView* top = f.frame().modelView(PanePosition::LeftBottom);
    const size_t before = f.doc().activeModel().count();
    // Three bytes cannot hold the two 32-bit numbers of a record. The length is given since the
    // bytes include zeros.
    EXPECT_FALSE(test::deliverDrop(*top, top->rect().center(), QByteArray("\1\0\0", 3)));
    EXPECT_FALSE(test::deliverDrop(*top, top->rect().center(), QByteArray(12, '\1')));
    QMimeData text;
    // The text names a real part, but the data lacks the editor's own MIME type, so the drag is
    // refused on entering.
    text.setText("3001.dat");
    QDragEnterEvent enter(top->rect().center(), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(top, &enter);
    EXPECT_FALSE(enter.isAccepted());
    // A part record naming no part adds nothing.
    test::deliverPart(*top, top->rect().center(), makePartHandle(kCategoryParts, 999));
    // One count covers every attempt above, the accepted format with an unknown part included.
    EXPECT_EQ(f.doc().activeModel().count(), before);
}

TEST(PartPreviewView, ADoubleClickShowsThePartTurnable) {
    BrowserFixture f;
    ASSERT_TRUE(f.open());
    ASSERT_FALSE(f.preview().previewBelow()) << "the pane is short at this window size";
    f.click(f.entry(1, 1));
    EXPECT_EQ(f.preview().rotatablePart(), handleOf("3003.dat"));
    EXPECT_EQ(f.preview().rotatableWindow(), nullptr) << "a selection in the tree opens no window";
    // Although the second brick is selected, cell 2 is still the third one, since the six bricks
    // fit on one page and the grid does not scroll.
    QTest::mouseDClick(&f.grid(), Qt::LeftButton, Qt::NoModifier, cellCentre(f.grid(), 2));
    test::settle();
    ASSERT_NE(f.preview().rotatableWindow(), nullptr);
    EXPECT_TRUE(f.preview().rotatableWindow()->isVisible());
    EXPECT_EQ(f.preview().rotatablePart(), handleOf("3004.dat"));
    EXPECT_EQ(f.preview().rotatableWindow()->windowTitle(), "3004.dat / Brick  1 x  2");

    // A taller pane shows it in its lower half, and selecting in the tree shows it there.
    CVCSplitterWnd* left = f.frame().leftSplitter();
    // A fixed height for the first row leaves more room for the preview; the new sizes apply with
    // recalcLayout().
    left->setRowInfo(0, 200, 20);
    left->recalcLayout();
    test::settle();
    ASSERT_TRUE(f.preview().previewBelow());
    // The window is hidden and not destroyed, so its pointer can still be used here.
    EXPECT_FALSE(f.preview().rotatableWindow()->isVisible());
    EXPECT_TRUE(f.preview().rotatable()->drawn()) << "the part double-clicked shows below as well";
    f.click(f.entry(6, 0));
    EXPECT_EQ(f.preview().rotatablePart(), handleOf("3020.dat"));
    EXPECT_TRUE(f.preview().rotatable()->isVisible());
    // The picture uses the model held by the part cache itself, not a copy.
    EXPECT_EQ(f.preview().rotatable()->model(), partCache().find(handleOf("3020.dat")));
}

TEST(PartPreviewView, FollowsTheLibraryAndTheSettings) {
    BrowserFixture f;
    ASSERT_TRUE(f.open());
    f.click(f.entry(6, 2));
    // After this hint the pane must hold no part of the library: category, cells and picture all
    // go back to 0 until HintAll fills them again.
    f.doc().notifyViews(HintLibrary);
    EXPECT_EQ(f.preview().category(), 0);
    EXPECT_EQ(f.grid().partAt(0), 0u);
    EXPECT_EQ(f.preview().rotatablePart(), 0u);
    f.doc().notifyViews(HintAll);
    ASSERT_TRUE(test::waitUntil([&] { return f.preview().settled(); }));
    EXPECT_EQ(f.preview().category(), 6) << "back to the tree's selection";

    settings().smallPreview = 0;
    f.doc().notifyViews(HintSettings);
    ASSERT_TRUE(test::waitUntil([&] { return f.preview().settled(); }));
    EXPECT_EQ(f.grid().layout().cellSize, 72);
    // The thumbnail is drawn again at 72 and not scaled up from 48, which the width of its
    // renderer shows.
    EXPECT_EQ(f.grid().cellRenderer(0)->width(), 72);
}

}  // namespace
}  // namespace talvo
