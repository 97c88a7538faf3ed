// A newcomer's first model: with the starter library, a small wall of bricks built with the
// mouse alone, from the part tree and the preview grid into the Front pane, then saved.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/part_element.h"
#include "part_browser_fixture.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;

TEST(BuildWithTheMouse, AWallOfBricksFromTheGridIntoTheFrontPane) {
    test::BrowserFixture f;
    ASSERT_TRUE(f.open());
    ASSERT_TRUE(f.doc().editMode()) << "a new document is edited at once";

    // Open the "Brick" group: the grid shows the bricks, the 2 x 4 first.
    f.click(f.tree().groupItem(1));
    ASSERT_EQ(f.preview().category(), 1);
    ASSERT_TRUE(f.grid().cellDrawn(0));
    CVornCADView* front = f.frame().modelView(PanePosition::LeftTop);
    ASSERT_EQ(front->viewType(), VIEW_FRONT);

    // Each brick is dragged from the first cell to the pane pixel of a point of the model.
    Vec3 target;
    f.grid().setDragRunner([&](PartHandle h) {
        const Projection p = front->editProjection();
        const QPoint at(static_cast<int>(std::lround(p.ox + target.x * p.sx)),
                        static_cast<int>(std::lround(p.oy + target.y * p.sy)));
        EXPECT_TRUE(test::deliverPart(*front, at, h));
    });
    const CellRect cell = f.grid().layout().cell(0);
    const Vec3 points[] = {{0, 0, 0}, {80, 0, 0}, {160, 0, 0}, {40, -24, 0}, {120, -24, 0}};
    for (const Vec3& p : points) {
        target = p;
        test::pressAndMove(&f.grid(), QPoint(cell.x + cell.size / 2, cell.y + cell.size / 2));
    }

    ASSERT_EQ(test::partNames(f.doc().activeModel()), std::vector<std::string>(5, "3001.dat"));
    std::vector<Vec3> placed;
    for (const ElementPtr& e : f.doc().activeModel().elements())
        if (e->type == TYPE_PART) placed.push_back(e->position);
    // Centred on the drop points and snapped: the second row sits on the first.
    EXPECT_EQ(placed, (std::vector<Vec3>{{0, -8, 0}, {80, -8, 0}, {160, -8, 0}, {40, -32, 0}, {120, -32, 0}}));

    test::TempDir out;
    const fs::path file = out / "wall.ldr";
    f.ui.files.push_back(file.string());
    f.frame().commands().action(cmd::FileSave)->trigger();
    const std::string info = test::starterInfo(file);
    EXPECT_NE(info.find("PART 5"), std::string::npos) << info;
    EXPECT_NE(info.find("size: 240 52 40"), std::string::npos) << info;
}

}  // namespace
}  // namespace talvo
