// The Enter Rotation Angles dialog with its rotatable preview, and the Background Image dialog
// with its picture preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>

#include "app/settings.h"
#include "background_dialog.h"
#include "dialog_ui.h"
#include "editing_dialogs.h"
#include "edit/position_entry.h"
#include "geometry/element_list.h"
#include "gui_test_support.h"
#include "rotatable_preview.h"
#include "rotation_angles_dialog.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;

// A 2 x 4 brick of the starter library, read as a model.
struct Brick {
    // Declared before the document, so that the context is in place when the constructor makes the
    // document and still there when it goes.
    test::DocumentContext context{TALVO_STARTER_LIBRARY};
    std::unique_ptr<CVornCADDoc> doc;
    Brick() {
        doc = std::make_unique<CVornCADDoc>();
        // An LDraw type 1 line: colour 4, position 0 0 0, an identity matrix, then the part.
        EXPECT_TRUE(doc->readDocument("1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n", "brick.ldr"));
    }
    ~Brick() { doc.reset(); }
    const ElementList& model() { return doc->activeModel(); }
};

Vec3 fields(const RotationAnglesDialog& d) {
    Vec3 v;
    for (int a = 0; a < 3; ++a) v[a] = d.field(a)->text().toDouble();
    return v;
}

TEST(RotationAnglesDialog, ThePreviewShowsTheModelTurnedAsTheModeSays) {
    Brick b;
    // The default view has to be set before the dialog is made; Relative mode below puts it in
    // front of the typed angles.
    b.context.settings.devRotX = 20;
    b.context.settings.devRotY = 30;
    b.context.settings.devRotZ = 0;
    RotationAnglesDialog d(Vec3(90, 0, 0), 1, &b.model());
    EXPECT_EQ(d.windowTitle(), "Enter Rotation Angles");
    EXPECT_TRUE(d.previewButton()->isEnabled());
    EXPECT_TRUE(d.previewButton()->isDefault());
    EXPECT_EQ(d.preview()->model(), &b.model());
    EXPECT_EQ(d.preview()->matrix(), fromAngles(90, 0, 0)) << "Absolute: shown at once";

    d.field(1)->setText("45");
    d.modeButton(0)->click();  // Relative: the default view, then the angles
    // The order of the product matters: the default view stands on the left and the angles of the
    // fields, now 90 45 0, on the right.
    EXPECT_EQ(d.preview()->matrix(), fromAngles(20, 30, 0) * fromAngles(90, 45, 0));
    EXPECT_TRUE(d.preview()->interactive());
    // The matrix stays what Relative left, so the change of mode shows only in the preview no
    // longer being interactive.
    d.modeButton(2)->click();  // Additive keeps the preview's own view
    EXPECT_EQ(d.preview()->matrix(), fromAngles(20, 30, 0) * fromAngles(90, 45, 0));
    EXPECT_FALSE(d.preview()->interactive());

    RotationAnglesDialog none(Vec3(), 1, nullptr);
    EXPECT_FALSE(none.previewButton()->isEnabled());
}

// A drag across the whole height turns the model by 180 degrees about the view's x axis; the
// dialog adds that to its angles, and a drag beyond a whole turn wraps. A typed angle beyond a
// whole turn is refused.
TEST(RotationAnglesDialog, DraggingInThePreviewAddsToTheAnglesAndTheyWrap) {
    Brick b;
    RotationAnglesDialog d(Vec3(300, 10, 0), 1, &b.model());
    d.resize(400, 500);
    d.show();
    test::settle();
    RotatablePreview& p = *d.preview();
    const QPoint top(p.width() / 2, 0), bottom(p.width() / 2, p.height());
    QTest::mousePress(&p, Qt::LeftButton, Qt::NoModifier, top);
    QMouseEvent move(QEvent::MouseMove, QPointF(bottom), p.mapToGlobal(QPointF(bottom)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&p, &move);
    QTest::mouseRelease(&p, Qt::LeftButton, Qt::NoModifier, bottom);
    EXPECT_EQ(fields(d), Vec3(120, 10, 0)) << "300 + 180 is 480, which is 120";

    d.field(2)->setText("-725");
    d.accept();
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(b.context.ui.messages.size(), 1u);
    EXPECT_EQ(b.context.ui.messages[0].text, "Please enter a number between -360 and 360.");
    d.field(2)->setText("-5");
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.angles(), Vec3(120, 10, -5));
    EXPECT_EQ(d.mode(), 1);
}

// Enter Position & Orientation: each part of the entry in a group of its own, every number
// field labelled with its axis.
TEST(PositionEntryDialog, GroupsItsFieldsAndLabelsEachAxis) {
    PositionEntry entry;
    test::whenShown([](QDialog& d) {
        QStringList titles;
        for (auto* g : d.findChildren<QGroupBox*>()) titles << g->title();
        EXPECT_EQ(titles, QStringList({"Position", "Rotation Vector", "Rotation Matrix"}));
        std::map<std::string, std::string> labels;  // field name: its label
        for (auto* l : d.findChildren<QLabel*>())
            if (l->buddy()) labels[l->buddy()->objectName().toStdString()] = l->text().toStdString();
        const std::map<std::string, std::string> expected = {{"px", "X:"}, {"py", "Y:"}, {"pz", "Z:"}, {"vx", "X:"},
                                                             {"vy", "Y:"}, {"vz", "Z:"}, {"angle", "Angle:"}};
        EXPECT_EQ(labels, expected);
        EXPECT_EQ(d.findChild<QLineEdit*>("px")->parentWidget()->objectName(),
                  d.findChild<QLineEdit*>("py")->parentWidget()->objectName());
        test::grabIfAsked(d, "position_entry");
        d.reject();
    });
    EXPECT_FALSE(askPositionEntry(nullptr, entry));
}

// The picture preview: grey without a picture, the picture fitted on white with one.
TEST(BackgroundDialog, LooksThePictureUpAndShowsIt) {
    test::TempDir dir;
    fs::create_directories(dir.path() / "Bitmap");
    DibImage red;
    ASSERT_TRUE(red.create(40, 20, 24));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            red.row(y)[3 * x] = 0;
            red.row(y)[3 * x + 1] = 0;
            red.row(y)[3 * x + 2] = 255;
        }
    ASSERT_TRUE(red.writeBmp(dir.path() / "Bitmap" / "red.bmp"));
    test::writeFile(dir.path() / "Bitmap" / "text.bmp", "no picture");
    test::DocumentContext context(dir.path());
    QStringList warnings;
    BackgroundDialog d("far\\away\\red.bmp", nullptr, [&](const QString& w) { warnings << w; });
    d.resize(420, 320);
    d.show();
    test::settle();
    EXPECT_EQ(d.windowTitle(), "Background Image");
    QImage before = d.preview()->grab().toImage();
    EXPECT_EQ(before.pixelColor(2, 2), QColor(100, 100, 100));

    d.loadPicture();
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(d.name(), "red.bmp") << "found in the library's Bitmap folder by its bare name";
    ASSERT_NE(d.preview()->picture(), nullptr);
    const QImage shown = d.preview()->grab().toImage();
    const QPoint centre(shown.width() / 2, shown.height() / 2);
    EXPECT_EQ(shown.pixelColor(centre), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(centre.x(), 1), QColor(255, 255, 255)) << "twice as wide as high: white above";

    d.nameField()->setText("nothere.bmp");
    d.loadPicture();
    EXPECT_EQ(warnings, QStringList{"Can't open the file!"});
    EXPECT_EQ(d.preview()->picture(), nullptr);
    d.nameField()->setText("text.bmp");
    d.loadPicture();
    EXPECT_EQ(warnings.back(), "This is not a valid BMP file!");

    // "Browse..." asks the Ui for the file, so that scripted runs answer it, and without a
    // warning handler of its own the dialog warns through the Ui too.
    BackgroundDialog browsing("", nullptr);
    context.ui.files = {(dir.path() / "Bitmap" / "red.bmp").string(), (dir.path() / "Bitmap" / "text.bmp").string()};
    for (QPushButton* b : browsing.findChildren<QPushButton*>())
        if (b->text() == "Browse...") {
            b->click();
            b->click();
        }
    ASSERT_EQ(context.ui.fileRequests.size(), 2u);
    EXPECT_EQ(context.ui.fileRequests[0].title, "Open Picture");
    EXPECT_EQ(context.ui.fileRequests[0].filter, "Bitmap Files (*.bmp)|*.bmp||");
    EXPECT_EQ(browsing.name(), "text.bmp");
    EXPECT_TRUE(context.ui.shownMessage("This is not a valid BMP file!"));
}

}  // namespace
}  // namespace talvo
