// File > Export 3D Model in the editor's window: the dialog's choices, filled in as a user
// would, and the file it writes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "gui_editor_fixture.h"
#include "mesh_export_dialog.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::EditorFixture;
using test::TempDir;

struct MeshFixture : EditorFixture {
    TempDir files;
    MeshFixture() : EditorFixture(std::string(TALVO_STARTER_LIBRARY)) {
        const fs::path model = files / "castle.mpd";
        test::writeFile(model, "0 FILE castle.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n0 STEP\n"
                               "1 1 0 -24 0 1 0 0 0 1 0 0 0 1 tower.ldr\n0 STEP\n"
                               "0 FILE tower.ldr\n1 14 0 0 0 1 0 0 0 1 0 0 0 1 3024.dat\n");
        options.file = QString::fromStdString(model.string());
    }
    MeshCommands& commands() { return *editor->meshCommands(); }
};

TEST(MeshExport, TheDialogOffersTheChoicesOfTheCommandLineAndWritesTheFile) {
    MeshFixture f;
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.commands().state(cmd::ExportMesh).value_or(CommandState{}).enabled);
    const fs::path out = f.files / "castle.stl";
    f.commands().setDialogRunner([&](QDialog& d) {
        auto& dlg = dynamic_cast<MeshExportDialog&>(d);
        EXPECT_EQ(dlg.windowTitle(), "Export 3D Model");
        EXPECT_EQ(dlg.format()->count(), 4);
        EXPECT_EQ(dlg.model()->count(), 2);
        EXPECT_EQ(dlg.model()->itemText(1), "tower.ldr");
        EXPECT_EQ(dlg.step()->maximum(), 2);
        EXPECT_TRUE(dlg.file()->text().endsWith("castle.glb")) << dlg.file()->text().toStdString();
        dlg.file()->setText(QString::fromStdString((f.files / "none" / "x.glb").string()));
        dlg.accept();
        EXPECT_EQ(dlg.problem()->text(), "The folder of the file does not exist.");
        dlg.file()->setText(QString::fromStdString((f.files / "castle.glb").string()));
        dlg.format()->setCurrentIndex(2);
        EXPECT_EQ(dlg.file()->text().toStdString(), out.string()) << "the ending follows the format";
        dlg.step()->setValue(1);
        test::grabIfAsked(dlg, "export-3d-model");
        dlg.accept();
        return dlg.result();
    });
    f.commands().execute(cmd::ExportMesh);
    ASSERT_TRUE(fs::exists(out));
    SceneOptions firstStep;
    firstStep.lastStep = 1;
    const int64_t triangles = buildScene(*f.doc().models().modelAt(0), firstStep).triangles;
    EXPECT_LT(triangles, buildScene(*f.doc().models().modelAt(0), {}).triangles);
    EXPECT_EQ(fs::file_size(out), static_cast<uintmax_t>(84 + 50 * triangles)) << "the brick of step 1 only";
    ASSERT_FALSE(f.ui.messages.empty());
    EXPECT_NE(f.ui.messages.back().text.find("3D model written to " + out.string()), std::string::npos);

    // The choices come back; the other model and every step.
    f.commands().setDialogRunner([&](QDialog& d) {
        auto& dlg = dynamic_cast<MeshExportDialog&>(d);
        EXPECT_EQ(dlg.format()->currentIndex(), 2);
        EXPECT_EQ(dlg.step()->value(), 1);
        dlg.model()->setCurrentIndex(1);
        dlg.noStuds()->setChecked(true);
        dlg.file()->setText(QString::fromStdString((f.files / "tower").string()));
        dlg.format()->setCurrentIndex(3);
        dlg.accept();
        return dlg.result();
    });
    f.commands().execute(cmd::ExportMesh);
    EXPECT_TRUE(fs::exists(f.files / "tower.obj"));
    EXPECT_TRUE(fs::exists(f.files / "tower.mtl"));
}

// A packed file's part sections are no models to choose, and the choices of one document's
// export do not carry its file name (nor its model) over to the next document opened.
TEST(MeshExport, TheDialogOffersTheModelsOfTheDocumentOpen) {
    MeshFixture f;
    ASSERT_TRUE(f.start());
    const fs::path packed = f.files / "packed.mpd";
    test::writeFile(packed, "0 FILE main.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 knob.dat\n1 1 0 -24 0 1 0 0 0 1 0 0 0 1 top.ldr\n"
                            "0 FILE knob.dat\n0 Knob\n0 !LDRAW_ORG Unofficial_Part\n3 16 0 0 0 10 0 0 0 0 10\n"
                            "0 FILE top.ldr\n1 14 0 0 0 1 0 0 0 1 0 0 0 1 3024.dat\n");
    f.commands().setDialogRunner([&](QDialog& d) {
        auto& dlg = dynamic_cast<MeshExportDialog&>(d);
        dlg.model()->setCurrentIndex(1);
        dlg.format()->setCurrentIndex(2);
        dlg.file()->setText(QString::fromStdString((f.files / "tower.stl").string()));
        dlg.accept();
        return dlg.result();
    });
    f.commands().execute(cmd::ExportMesh);
    ASSERT_TRUE(fs::exists(f.files / "tower.stl"));

    ASSERT_TRUE(f.doc().openFile(packed.string()));
    QStringList offered;
    f.commands().setDialogRunner([&](QDialog& d) {
        auto& dlg = dynamic_cast<MeshExportDialog&>(d);
        for (int k = 0; k < dlg.model()->count(); ++k) offered << dlg.model()->itemText(k);
        EXPECT_EQ(dlg.model()->currentIndex(), 0);
        EXPECT_EQ(dlg.format()->currentIndex(), 2) << "the format is kept";
        EXPECT_EQ(dlg.file()->text().toStdString(), (f.files / "packed.stl").string());
        dlg.model()->setCurrentIndex(1);
        dlg.accept();
        return dlg.result();
    });
    f.commands().execute(cmd::ExportMesh);
    EXPECT_EQ(offered.join(", ").toStdString(), "main.ldr, top.ldr");
    ASSERT_TRUE(fs::exists(f.files / "packed.stl"));
    ASSERT_FALSE(f.ui.messages.empty());
    EXPECT_NE(f.ui.messages.back().text.find("1 part references"), std::string::npos) << f.ui.messages.back().text;
}

// A first export as offered lands in the documents folder even where the home folder has none
// yet: the folder is made, as other exports make theirs, instead of the dialog refusing it.
TEST(MeshExport, TheOfferedFileIsWrittenWhereTheDocumentsFolderIsMissing) {
    MeshFixture f;
    ASSERT_TRUE(f.start());
    ASSERT_FALSE(fs::exists(f.home / "Documents"));
    QString problem;
    f.commands().setDialogRunner([&](QDialog& d) {
        auto& dlg = dynamic_cast<MeshExportDialog&>(d);
        dlg.accept();
        problem = dlg.problem()->text();
        return dlg.result();
    });
    f.commands().execute(cmd::ExportMesh);
    EXPECT_EQ(problem.toStdString(), "");
    EXPECT_TRUE(fs::exists(f.home / "Documents" / "castle.glb"));
    // Any other folder that is missing is still refused.
    f.commands().setDialogRunner([&](QDialog& d) {
        auto& dlg = dynamic_cast<MeshExportDialog&>(d);
        dlg.file()->setText(QString::fromStdString((f.home / "Documents" / "none" / "x.glb").string()));
        dlg.accept();
        problem = dlg.problem()->text();
        return dlg.result();
    });
    f.commands().execute(cmd::ExportMesh);
    EXPECT_EQ(problem.toStdString(), "The folder of the file does not exist.");
}

TEST(MeshExport, FileNamesTakeTheFormatsEnding) {
    EXPECT_EQ(withMeshEnding("a/b.glb", MeshFormat::Stl), fs::path("a/b.stl"));
    EXPECT_EQ(withMeshEnding("a/b", MeshFormat::Obj), fs::path("a/b.obj"));
    EXPECT_EQ(withMeshEnding("a/b.ldr", MeshFormat::Gltf), fs::path("a/b.ldr.gltf"));
}

}  // namespace
}  // namespace talvo
