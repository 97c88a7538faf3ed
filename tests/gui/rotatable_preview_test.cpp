// The rotatable preview widget: its picture, the turn a drag makes and what it tells.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "drawing_scene.h"
#include "gui_test_support.h"
#include "rotatable_preview.h"

namespace talvo {
namespace {

// sendEvent runs the widget's handler before it returns, so the state can be checked right after.
// A move has no button that caused it, while `buttons` holds those down after the event: the left
// one for press and move, none for the release.
void send(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = {}) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, buttons, mods);
    QApplication::sendEvent(&w, &e);
}

void dragAcross(QWidget& w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
    send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
    send(w, QEvent::MouseMove, to, Qt::LeftButton, mods);
    send(w, QEvent::MouseButtonRelease, to, Qt::NoButton, mods);
}

// The preview is declared after the scene and the model it draws, so it is destroyed before them.
// `turns` counts the calls of the turn handler.
struct PreviewFixture {
    PreviewFixture() {
        scene.library().settings.shading = 0;
        preview.resize(120, 100);
        preview.show();
        test::settle();
        preview.setModel(&model);
        preview.setTurnHandler([this] { ++turns; });
    }
    test::DrawingScene scene{{{"parts/square.dat", "0 Square\n" + test::frontQuad(16, -10, -10, 10, 10)}}};
    ElementList& model = scene.model(test::partLine(4, "square.dat"));
    RotatablePreview preview;
    int turns = 0;
};

TEST(RotatablePreview, DrawsTheModelOnACanvasOfMultiplesOfFour) {
    PreviewFixture f;
    f.preview.resize(123, 101);
    test::settle();
    ASSERT_TRUE(f.preview.drawn());
    // 123 x 101 is rounded down to multiples of four, 120 x 100. Point (60, 50) is the middle of
    // that canvas and lies on the square; (122, 100) is beyond its last column and row and shows
    // white.
    EXPECT_EQ(f.preview.renderer().width(), 120);
    EXPECT_EQ(f.preview.renderer().height(), 100);
    const QImage shown = f.preview.grab().toImage();
    const DibImage::Bgr red = test::DrawingScene::colour(4);
    EXPECT_EQ(shown.pixelColor(60, 50), QColor(red.r, red.g, red.b));
    EXPECT_EQ(shown.pixelColor(122, 100), QColor(Qt::white));
    f.preview.setModel(nullptr);
    EXPECT_FALSE(f.preview.drawn());
}

TEST(RotatablePreview, ADragFromTopToBottomIsHalfATurnAboutTheHorizontalAxis) {
    PreviewFixture f;
    // The full height of 100 pixels stands for 180 degrees, so the y axis ends up pointing the
    // other way.
    dragAcross(f.preview, {60, 0}, {60, 100});
    EXPECT_EQ(f.turns, 1);
    EXPECT_EQ(f.preview.lastDragAngles(), Vec3(180, 0, 0));
    EXPECT_NEAR((f.preview.matrix() * Vec3(0, 1, 0)).y, -1, 1e-12);
    // The next drag starts from where the last one ended; with SHIFT it turns about z.
    dragAcross(f.preview, {120, 50}, {60, 50}, Qt::ShiftModifier);
    EXPECT_EQ(f.turns, 2);
    // Half the width, 60 of 120 pixels, gives 90 degrees. These are the angles of the last drag
    // alone, not a sum.
    EXPECT_EQ(f.preview.lastDragAngles(), Vec3(0, 0, 90));
    // A new turn is multiplied from the left, so it acts on the model as already turned; the other
    // order would be a different rotation.
    const Mat3 expected = fromAngles(0, 0, 90) * fromAngles(180, 0, 0);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(f.preview.matrix()[k], expected[k], 1e-12);
    EXPECT_FALSE(f.preview.dragging());
}

TEST(RotatablePreview, DrawsBoxesWhileDraggingAndIgnoresTheMouseWhenNotInteractive) {
    PreviewFixture f;
    // The press alone starts the drag and the boxes, before any movement. A release at the same
    // point ends both and still calls the turn handler once.
    send(f.preview, QEvent::MouseButtonPress, {60, 50}, Qt::LeftButton);
    EXPECT_TRUE(f.preview.dragging());
    EXPECT_TRUE(f.preview.renderer().outline());
    send(f.preview, QEvent::MouseButtonRelease, {60, 50}, Qt::NoButton);
    EXPECT_FALSE(f.preview.renderer().outline());

    f.preview.setInteractive(false);
    const Mat3 before = f.preview.matrix();
    // The same drag makes half a turn on an interactive preview; here neither the matrix nor the
    // count may change.
    dragAcross(f.preview, {60, 0}, {60, 100});
    EXPECT_EQ(f.turns, 1);  // the click above
    EXPECT_EQ(f.preview.matrix(), before);
}

}  // namespace
}  // namespace talvo
