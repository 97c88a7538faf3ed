// The generators' dialogs as a user works them, and their commands in the editor's window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "dialog_ui.h"
#include "generator_commands.h"
#include "generator_dialogs.h"
#include "gui_editor_fixture.h"
#include "picture_files.h"
#include "background_dialog.h"
#include "rotatable_preview.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::grabIfAsked;
using test::TempDir;

const fs::path kStarter = TALVO_STARTER_LIBRARY;

// The context of the dialogs: the starter library's index and scripted messages.
struct DialogContext : test::DocumentContext {
    // The index and the base class are given the same folder, so a part the dialogs look up comes
    // from one library.
    DialogContext() : test::DocumentContext(kStarter) { index.loadFrom(kStarter); }
};

// Seeds 100, 101, ...
FractalDialog::SeedSource counting() {
    // The counter is held by a shared pointer, so copies of the returned function go on with one
    // count: a copy asked after 100 was given returns 101.
    auto next = std::make_shared<uint32_t>(100);
    return [next] { return (*next)++; };
}

size_t partsOf(const ElementList& model) { return static_cast<size_t>(model.countWhere(COUNT_PARTS)); }

TEST(FractalDialog, OpensWithALandscapeAndItsModel) {
    DialogContext ctx;
    FractalDialog dlg(ctx.index, nullptr, counting());
    EXPECT_EQ(dlg.windowTitle(), "Fractal landscape generator");
    EXPECT_EQ(dlg.landscape().levels, 4);
    EXPECT_EQ(dlg.landscape().height, 10);
    // Four levels divide each side into 2^4 = 16 cells, each made of two triangles, which gives
    // 512.
    EXPECT_EQ(dlg.surface().count(), 2u * 16 * 16);
    EXPECT_TRUE(dlg.modelUpToDate());
    // The button offers only a build that is due, so it is the opposite of modelUpToDate().
    EXPECT_FALSE(dlg.previewButton()->isEnabled());
    EXPECT_EQ(dlg.landscapePreview()->model(), &dlg.surface());
    ASSERT_NE(dlg.modelPreview()->model(), nullptr);
    dlg.resize(640, 480);
    grabIfAsked(dlg, "fractal-landscape-generator");
    EXPECT_TRUE(dlg.modelPreview()->drawn());
    EXPECT_TRUE(dlg.landscapePreview()->drawn());
}

TEST(FractalDialog, OptionsMarkTheModelOutOfDateAndSlidersComputeAnew) {
    DialogContext ctx;
    FractalDialog dlg(ctx.index, nullptr, counting());
    // A copy, because moving a slider replaces the grid inside the dialog.
    const HeightGrid first = dlg.landscape().grid;
    // Changing an option takes the stale model out of the preview at once; a new one is built only
    // on the button or on OK.
    dlg.usePlatesBox()->setChecked(true);
    EXPECT_FALSE(dlg.modelUpToDate());
    EXPECT_TRUE(dlg.previewButton()->isEnabled());
    EXPECT_EQ(dlg.modelPreview()->model(), nullptr);
    dlg.previewButton()->click();
    EXPECT_TRUE(dlg.modelUpToDate());
    EXPECT_FALSE(dlg.previewButton()->isEnabled());
    EXPECT_NE(dlg.modelPreview()->model(), nullptr);

    dlg.levelsSlider()->setValue(3);  // as the keys and the mouse move it
    EXPECT_EQ(dlg.landscape().levels, 3);
    EXPECT_EQ(dlg.surface().count(), 128u);  // 9 x 9 points
    EXPECT_FALSE(dlg.modelUpToDate());
    // Back to four levels, so that both grids have the same size and only the seed can make them
    // differ.
    dlg.levelsSlider()->setValue(4);
    EXPECT_FALSE(dlg.landscape().grid == first) << "each landscape has a seed of its own";

    // OK brings the model up to date and hands it over; the model is 8 x 8 studs.
    dlg.levelsSlider()->setValue(3);
    // Without the base plate the size measured below is that of the landscape alone: 8 studs of 20
    // units are 160.
    dlg.basePlateBox()->setChecked(false);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Ownership goes to the caller here, so the preview must let go of its pointer, as checked at
    // the end.
    std::unique_ptr<ElementList> model = dlg.takeModel();
    ASSERT_NE(model, nullptr);
    EXPECT_LE(model->size().x, 160.0);
    EXPECT_GT(partsOf(*model), 0u);
    EXPECT_EQ(dlg.modelPreview()->model(), nullptr);
}

TEST(FractalDialog, AFailedBuildSaysWhichPartIsMissingAndStaysOpen) {
    DialogContext ctx;
    PartIndex noBricks;
    // Only a base plate and a plate are known. Building with bricks needs 3005.dat, which the
    // index lacks, so the build on opening fails as well as the one on OK.
    noBricks.loadText("3811.dat Baseplate\n3024.dat Plate 1 x 1\n");
    FractalDialog dlg(noBricks, nullptr, counting());
    EXPECT_FALSE(dlg.modelUpToDate());
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // The count covers opening and OK together, so the failure is told once and not twice.
    ASSERT_EQ(ctx.ui.messages.size(), 1u);
    EXPECT_NE(ctx.ui.messages[0].text.find("3005.dat"), std::string::npos);
    EXPECT_EQ(dlg.takeModel(), nullptr);
}

// A picture written by Qt in the format of the name's extension.
std::string savePicture(const TempDir& dir, const char* name, int w, int h) {
    // Three bytes a pixel without alpha. The colours vary with x and y, wrapped to 0 to 255: x = 7
    // gives red 280 % 256 = 24. Blue falls by 5 a column and stops at 128 from x = 26 on, so wide
    // pictures get no negative value.
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixelColor(x, y, QColor(40 * x % 256, 30 * y % 256, std::max(128, 255 - 5 * x)));
    const std::string path = (dir / name).string();
    EXPECT_TRUE(img.save(QString::fromStdString(path)));
    return path;
}

TEST(PictureModelDialog, ReadsAPictureShowsItAndBuildsAtOnce) {
    DialogContext ctx;
    TempDir dir;
    PictureModelDialog dlg(ctx.index);
    EXPECT_EQ(dlg.windowTitle(), "Create picture model");
    EXPECT_FALSE(dlg.previewButton()->isEnabled());
    EXPECT_TRUE(dlg.previewButton()->isDefault());
    EXPECT_FALSE(dlg.okButton()->isEnabled());
    EXPECT_EQ(dlg.colorBox()->currentText(), "Real");
    EXPECT_EQ(dlg.heightSlider()->value(), 5);

    const std::string bmp = savePicture(dir, "twelve.bmp", 12, 8);
    // The answer must wait in the queue before the click, since the click asks for a file straight
    // away.
    ctx.ui.files.push_back(bmp);
    dlg.browseButton()->click();
    ASSERT_EQ(ctx.ui.fileRequests.size(), 1u);
    EXPECT_EQ(ctx.ui.fileRequests[0].title, "Open Picture");
    EXPECT_EQ(dlg.fileName()->text().toStdString(), bmp);
    EXPECT_EQ(dlg.picturePreview()->picture(), &dlg.picture());
    EXPECT_TRUE(dlg.modelUpToDate());
    EXPECT_TRUE(dlg.okButton()->isEnabled());
    dlg.resize(640, 480);
    grabIfAsked(dlg, "create-picture-model");

    // Keys on the slider change the model's height like letting go of it.
    dlg.heightSlider()->setValue(2);
    // The slider only marks the model as out of date; accept() below has to build it with the new
    // height before it closes.
    EXPECT_FALSE(dlg.modelUpToDate());
    EXPECT_TRUE(dlg.previewButton()->isEnabled());
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    std::unique_ptr<ElementList> model = dlg.takeModel();
    ASSERT_NE(model, nullptr);
    // One pixel becomes one stud of 20 units: 12 x 20 = 240 wide and 8 x 20 = 160 deep.
    EXPECT_DOUBLE_EQ(model->size().x, 240.0);
    EXPECT_DOUBLE_EQ(model->size().z, 160.0);
}

TEST(PictureModelDialog, PngAndJpegPicturesAreReadToo) {
    DialogContext ctx;
    TempDir dir;
    for (const char* name : {"p.png", "p.jpg"}) {
        SCOPED_TRACE(name);
        PictureModelDialog dlg(ctx.index);
        ASSERT_TRUE(dlg.loadPicture(savePicture(dir, name, 20, 10)));
        EXPECT_EQ(dlg.picture().width(), 20);
        EXPECT_EQ(dlg.picture().bits(), 24);
        EXPECT_GT(partsOf(*dlg.modelPreview()->model()), 0u);
    }
    EXPECT_TRUE(ctx.ui.messages.empty());
}

// A file that cannot be read leaves the dialog as it was: no name, no picture, no model.
TEST(PictureModelDialog, PicturesThatCannotBeReadAreTold) {
    DialogContext ctx;
    TempDir dir;
    // The file called notes.bmp gets the two letters a BMP starts with but no header after them,
    // and the wide picture is readable but beyond the size limit.
    const std::string text = (dir / "notes.bmp").string(), big = savePicture(dir, "wide.png", 1100, 4);
    test::writeFile(text, "BM but not a picture");
    const std::string noise = (dir / "noise.png").string();
    // The escape ends at P, which is no hexadecimal digit, so the file starts with the first four
    // bytes of a PNG.
    test::writeFile(noise, "\x89PNG and then nothing");
    struct Case {
        std::string path, message;
    };
    for (const Case& c : {Case{(dir / "gone.bmp").string(), "Failed to open the file!"},
                          Case{dir.path().string(), "Failed to open the file!"},
                          Case{text, "This is not a valid BMP file!"}, Case{noise, kPictureNotReadable},
                          Case{big, pictureTooLargeMessage(1100, 4)}}) {
        SCOPED_TRACE(c.path);
        PictureModelDialog dlg(ctx.index);
        // The context is shared by all cases, so the messages of the case before must go for the
        // count of one to hold.
        ctx.ui.messages.clear();
        EXPECT_FALSE(dlg.loadPicture(c.path));
        ASSERT_EQ(ctx.ui.messages.size(), 1u);
        EXPECT_EQ(ctx.ui.messages[0].text, c.message);
        EXPECT_EQ(ctx.ui.messages[0].icon, MessageIcon::Warning);
        EXPECT_TRUE(dlg.fileName()->text().isEmpty());
        EXPECT_EQ(dlg.picturePreview()->picture(), nullptr);
        EXPECT_FALSE(dlg.okButton()->isEnabled());
    }
}

struct GeneratorFixture : test::EditorFixture {
    TempDir files;
    fs::path model;
    GeneratorFixture() : EditorFixture(std::string(TALVO_STARTER_LIBRARY)) {
        model = files / "castle.ldr";
        // A title line and one part: colour 4, at the origin, unrotated, 3001.dat.
        test::writeFile(model, "0 Castle\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n");
        options.file = QString::fromStdString(model.string());
    }
    GeneratorCommands& commands() { return *editor->generatorCommands(); }
    std::string text() {
        std::string out;
        EXPECT_TRUE(doc().models().writeFile(out));
        return out;
    }
};

// Stands in for showing a dialog: OK is pressed at once. A dialog whose build fails does not
// become Accepted, and the command then sees that result.
int acceptIt(QDialog& dlg) {
    dlg.accept();
    return dlg.result();
}

TEST(GeneratorCommands, OkReplacesTheModelUndoBringsItBackCancelKeepsIt) {
    GeneratorFixture f;
    ASSERT_TRUE(f.start());
    const std::string castle = f.text();
    CommandChain& chain = f.editor->shell().chain();
    ASSERT_TRUE(chain.state(cmd::FractalGenerator).value_or(CommandState{}).enabled);
    ASSERT_TRUE(chain.state(cmd::PictureModel).value_or(CommandState{}).enabled);

    f.commands().setDialogRunner([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    chain.execute(cmd::FractalGenerator);
    EXPECT_EQ(f.text(), castle);
    EXPECT_EQ(f.doc().path(), f.model.string());

    f.commands().setDialogRunner(acceptIt);
    chain.execute(cmd::FractalGenerator);
    EXPECT_NE(f.text(), castle);
    EXPECT_NE(f.text().find("3811.dat"), std::string::npos);
    EXPECT_EQ(test::shownTitle(f.frame()), "Untitled* - TALVO");
    ASSERT_TRUE(chain.state(cmd::Undo).value_or(CommandState{}).enabled);
    chain.execute(cmd::Undo);
    EXPECT_EQ(f.text(), castle);

    // A modified document is offered for saving first; Cancel there ends the command.
    chain.execute(cmd::Redo);
    // Redo puts the generated model back, so there is a change to be asked about.
    ASSERT_TRUE(f.doc().isModified());
    int shown = 0;
    f.commands().setDialogRunner([&shown](QDialog& d) {
        ++shown;
        return acceptIt(d);
    });
    f.ui.yesNoCancel.push_back(Answer::Cancel);
    chain.execute(cmd::PictureModel);
    // Zero shows the order: the question comes before the dialog, and Cancel keeps the dialog from
    // being opened.
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(f.ui.questions.back(), kModifiedQuestion);
}

}  // namespace
}  // namespace talvo
