// The output commands in the editor's window: Export with its sheet, pictures, the part list
// and the three reports, each dialog filled in as a user would.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include "export_dialog.h"
#include "gui_editor_fixture.h"
#include "mesh_export_dialog.h"
#include "output_commands.h"
#include "output_dialogs.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::EditorFixture;
using test::TempDir;

using test::grabIfAsked;

// Runs the output commands in an editor window with the answers supplied beforehand. Dialogs go to
// the function given to setDialogRunner, which casts the dialog to the expected kind, checks and
// fills it and returns its result; file choices, folder choices and messages go through the fake
// Ui, where an empty queue stands for Cancel. The tests then read the files written and the
// messages shown. options.file has to be set before start(), and the runner and queued answers
// before execute(). The fixture supplies a small three-step model, and tests with other needs use
// EditorFixture directly.
struct OutputFixture : EditorFixture {
    TempDir files;
    fs::path model;
    OutputFixture() : EditorFixture(std::string(TALVO_STARTER_LIBRARY)) {
        model = files / "castle.ldr";
        // Four parts in three steps: one, then two alike, then one with no STEP line after it. The
        // tests count on this: range 1-3, a total of 4, and three different pairs of part and
        // colour.
        test::writeFile(model, "0 Castle\n0 WRITE a note\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n0 STEP\n"
                               "1 1 0 -24 0 1 0 0 0 1 0 0 0 1 3001.dat\n1 1 40 -24 0 1 0 0 0 1 0 0 0 1 3001.dat\n0 STEP\n"
                               "1 14 0 -48 0 1 0 0 0 1 0 0 0 1 3024.dat\n");
        options.file = QString::fromStdString(model.string());
    }
    OutputCommands& commands() { return *editor->outputCommands(); }
    // An id for which the commands give no state is judged by the default CommandState.
    bool enabled(int id) { return commands().state(id).value_or(CommandState{}).enabled; }
};

TEST(OutputCommands, ExportChecksTheSheetThenWritesEveryStepAndTellsHowItWent) {
    OutputFixture f;
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.enabled(cmd::Export));
    const fs::path out = f.files / "out";
    const fs::path script = f.files / "pp.sh";
    // Prints its first argument, so that the log can show what the placeholder in the parameters
    // was replaced by.
    test::writeFile(script, "#!/bin/sh\necho \"seen $1\"\n");
    // The script is started as a program and needs the right to execute.
    fs::permissions(script, fs::perms::owner_all);
    // The checks in the runner count only if it was called; this shows that it was, and once.
    int shown = 0;
    f.commands().setDialogRunner([&](QDialog& d) {
        // A cast to a reference throws if another dialog turns up, so the test fails instead of
        // going on with the wrong one.
        auto& dlg = dynamic_cast<ExportDialog&>(d);
        ++shown;
        EXPECT_EQ(dlg.windowTitle(), "Export Model");
        EXPECT_EQ(dlg.rangeText()->text(), "1-3");
        // The range covers the whole model and cannot be typed into until rangeSteps is chosen.
        EXPECT_FALSE(dlg.rangeText()->isEnabled());
        EXPECT_FALSE(dlg.post(1).enabled->isEnabled()) << "2 only while 1 is enabled";
        // The folder does not exist yet, on purpose: it is the first of two mistakes made
        // together.
        dlg.exportPath()->setText(QString::fromStdString(out.string()));
        dlg.logName()->setText(QString::fromStdString((f.files / "export.log").string()));
        dlg.rangeSteps()->click();
        dlg.rangeText()->setText(";;;--5-;x");
        // takeOver checks the sheet without closing it. With both folder and range wrong it names
        // the folder, and turns to the page that holds it.
        EXPECT_FALSE(dlg.takeOver());
        EXPECT_EQ(dlg.pages()->currentIndex(), 0);
        EXPECT_TRUE(dlg.problem()->text().startsWith("The export folder does not exist"));
        // With the first mistake mended the same sheet must now report the second, since this
        // range text matches no step.
        fs::create_directories(out);
        EXPECT_FALSE(dlg.takeOver());
        EXPECT_EQ(dlg.problem()->text(), "The range selects none of the 3 steps of the chosen models.");
        dlg.rangeText()->setText("2-3");
        dlg.post(0).enabled->setChecked(true);
        // Enabling the first post processor unlocks the second; post() counts from 0 while the
        // message above counts from 1.
        EXPECT_TRUE(dlg.post(1).enabled->isEnabled());
        dlg.post(0).path->setText(QString::fromStdString(script.string()));
        dlg.post(0).parameters->setText("%2");
        grabIfAsked(dlg, "export-configuration");
        dlg.pages()->setCurrentIndex(1);
        grabIfAsked(dlg, "export-post-processors");
        dlg.accept();
        return dlg.result();
    });
    f.commands().execute(cmd::Export);
    EXPECT_EQ(shown, 1);
    // The range 2-3 leaves step 1 out, and the other files keep the numbers of their steps instead
    // of starting again at 1.
    EXPECT_FALSE(fs::exists(out / "castle_00001.dat"));
    EXPECT_TRUE(fs::exists(out / "castle_00002.dat"));
    EXPECT_TRUE(fs::exists(out / "castle_00003.dat"));
    // "%2" became the name of the exported file without folder and ending: castle_00003 for
    // castle_00003.dat. The script's output and its exit code follow each other in the log.
    EXPECT_NE(test::readFile(f.files / "export.log").find("seen castle_00003\nProcessor returned: 0\n"), std::string::npos);
    ASSERT_FALSE(f.ui.messages.empty());
    // Two steps give two files and one run of the script for each. The folder was typed without a
    // trailing slash and is reported with one.
    EXPECT_EQ(f.ui.messages.back().text, "Export session completed!\n2 files written to " + out.string() +
                                             "/\nPost processors: 2 runs, 0 failed or returned non-zero\n");
    EXPECT_FALSE(f.doc().isModified());
    // The values come back the next time.
    f.commands().setDialogRunner([&](QDialog& d) {
        auto& dlg = dynamic_cast<ExportDialog&>(d);
        EXPECT_EQ(dlg.exportPath()->text().toStdString(), out.string() + "/");
        EXPECT_TRUE(dlg.post(0).enabled->isChecked());
        EXPECT_TRUE(dlg.rangeSteps()->isChecked());
        // Rejected, because this second sheet is only looked at and must not export again.
        return int(QDialog::Rejected);
    });
    f.commands().execute(cmd::Export);
}

// The sheet's Browse for the export folder asks the Ui, starting in the folder typed; the
// folder chosen comes back with a trailing separator, Cancel leaves the field alone.
TEST(OutputCommands, TheExportFolderIsChosenThroughTheUi) {
    OutputFixture f;
    ASSERT_TRUE(f.start());
    ExportDialog dlg(&f.frame(), ExportSettings{}, {});
    dlg.exportPath()->setText("/typed/");
    auto* browse = dlg.exportPath()->parentWidget()->findChild<QPushButton*>();
    ASSERT_NE(browse, nullptr);
    // No folder is queued yet, so the Ui answers as if cancelled.
    browse->click();
    EXPECT_EQ(dlg.exportPath()->text(), "/typed/");
    f.ui.folders = {f.files.path().string()};
    browse->click();
    EXPECT_EQ(dlg.exportPath()->text().toStdString(), f.files.path().string() + "/");
    // Both requests start in "/typed/": the second one reads the field, which the cancelled first
    // one left alone.
    EXPECT_EQ(f.ui.folderStarts, (std::vector<std::string>{"/typed/", "/typed/"}));
    EXPECT_EQ(f.ui.captions.back(), "Export Path");
}

// The "Browse..." button beside a field.
QPushButton* browseBeside(const QLineEdit* field) {
    // Goes by the caption, as the first button found in the parent need not be this one. Gives
    // null if there is none, which the caller checks.
    for (QPushButton* b : field->parentWidget()->findChildren<QPushButton*>())
        if (b->text() == "Browse...") return b;
    return nullptr;
}

// The file choices of the export sheet (log, post processor) and of Export 3D Model ask the Ui,
// starting in the field's folder with its file name proposed; Cancel leaves the field alone and
// the file chosen fills it (Export 3D Model gives it the format's ending).
TEST(OutputCommands, TheExportDialogsChooseTheirFilesThroughTheUi) {
    OutputFixture f;
    ASSERT_TRUE(f.start());
    ExportDialog sheet(&f.frame(), ExportSettings{}, {});
    sheet.post(0).enabled->setChecked(true);
    MeshExportChoice stl;
    // The format decides the filter, the default ending and the ending added to a name typed
    // without one.
    stl.format = MeshFormat::Stl;
    MeshExportDialog mesh(&f.frame(), {}, stl);
    // One Browse button: `typed` is in the field beforehand, `chosen` is what the Ui answers, and
    // `shown` is what the field must hold afterwards. They differ for the 3D model, where "tower"
    // becomes "tower.stl".
    struct Case {
        QLineEdit* field;
        FileDialogRequest asked;  // folder and file name are the typed ones
        std::string typed, chosen, shown;
    };
    const Case cases[] = {
        {sheet.logName(), {true, "Log File", "Log files (*.log)|*.log|All files (*)|*||", "", "", "", false},
         "export.log", "other.log", "other.log"},
        {sheet.post(0).path, {false, "Post processor Path", "All files (*)|*||", "", "", "", true}, "pp.sh", "run.sh",
         "run.sh"},
        {mesh.file(),
         {true, "Export 3D Model", "STL binary (*.stl): millimetres, Z up, for slicers|*.stl||", "stl", "", "", true},
         "castle.stl", "tower", "tower.stl"},
    };
    const fs::path folder = f.files.path();
    for (const Case& c : cases) {
        const QString typed = QString::fromStdString((folder / c.typed).string());
        c.field->setText(typed);
        QPushButton* browse = browseBeside(c.field);
        ASSERT_NE(browse, nullptr) << c.asked.title;
        browse->click();
        EXPECT_EQ(c.field->text(), typed) << "Cancel: " << c.asked.title;
        // One answer for the second click; the first had none and counted as Cancel.
        f.ui.files = {(folder / c.chosen).string()};
        browse->click();
        EXPECT_EQ(c.field->text().toStdString(), (folder / c.shown).string()) << c.asked.title;
        // The cancelled request and the answered one. Both must propose the same folder and name,
        // because the field still held the typed text at the second click.
        ASSERT_EQ(f.ui.fileRequests.size(), 2u) << c.asked.title;
        for (const FileDialogRequest& r : f.ui.fileRequests) {
            // Folder and file name are left out here and compared below, since the expected
            // request leaves them empty.
            EXPECT_EQ(std::tie(r.save, r.title, r.filter, r.defaultExtension, r.confirmOverwrite),
                      std::tie(c.asked.save, c.asked.title, c.asked.filter, c.asked.defaultExtension,
                               c.asked.confirmOverwrite));
            EXPECT_EQ(r.folder, folder.string()) << c.asked.title;
            EXPECT_EQ(r.fileName, c.typed) << c.asked.title;
        }
        // Without this the count of two would fail for the next row.
        f.ui.fileRequests.clear();
    }
}

// The progress dialog on the screen, found by its caption.
QDialog* progressWindow() {
    // Visible windows only, so a dialog that has been closed but not yet deleted is not found.
    // Null means there is no progress on the screen, which the test uses at its end.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->windowTitle() == "Progress") return d;
    return nullptr;
}

TEST(OutputCommands, CancelComesBackWhileAPostProcessorHangs) {
    OutputFixture f;
    ASSERT_TRUE(f.start());
    const fs::path out = f.files / "out", hang = f.files / "hang.sh";
    fs::create_directories(out);
    // Sleeps for much longer than the time limit below, so waiting for it to finish would fail the
    // test.
    test::writeFile(hang, "#!/bin/sh\nsleep 60\n");
    fs::permissions(hang, fs::perms::owner_all);
    f.commands().setDialogRunner([&](QDialog& d) {
        auto& dlg = dynamic_cast<ExportDialog&>(d);
        dlg.exportPath()->setText(QString::fromStdString(out.string()));
        dlg.logEnabled()->setChecked(false);
        dlg.post(0).enabled->setChecked(true);
        dlg.post(0).path->setText(QString::fromStdString(hang.string()));
        dlg.accept();
        return dlg.result();
    });
    // Set before execute, which does not return until the export ends. The timer can fire only if
    // the export keeps handling events while the script runs.
    QTimer::singleShot(500, [&] {
        QDialog* progress = progressWindow();
        // ASSERT leaves this lambda alone, not the test; with no Cancel clicked, the time limit
        // below would then fail too.
        ASSERT_NE(progress, nullptr);
        grabIfAsked(*progress, "export-progress");
        for (QPushButton* b : progress->findChildren<QPushButton*>())
            if (b->text() == "Cancel") b->click();
    });
    QElapsedTimer clock;
    clock.start();
    f.commands().execute(cmd::Export);
    // Far below the 60 seconds of the script, so Cancel did not wait for it.
    EXPECT_LT(clock.elapsed(), 15000);
    ASSERT_FALSE(f.ui.messages.empty());
    // The first step's file is written before its post processor starts, so it counts as written;
    // the two later steps are not reached.
    EXPECT_EQ(f.ui.messages.back().text.rfind("Export session aborted!\n1 file written", 0), 0u) << f.ui.messages.back().text;
    EXPECT_EQ(progressWindow(), nullptr);
    // The main window must take input again once the progress dialog is gone.
    EXPECT_TRUE(f.frame().isEnabled());
}

TEST(OutputCommands, PicturesAndThePartList) {
    OutputFixture f;
    ASSERT_TRUE(f.start());
    f.commands().setDialogRunner([&](QDialog& d) {
        auto& dlg = dynamic_cast<PictureOptionsDialog&>(d);
        EXPECT_EQ(dlg.size()->currentText(), "640 x 480");
        grabIfAsked(dlg, "picture-options");
        dlg.size()->setCurrentIndex(0);
        return int(QDialog::Accepted);
    });
    // Queued before the command runs, because the file request comes while it is running.
    f.ui.files.push_back((f.files / "pics.png").string());
    f.commands().execute(cmd::SavePictures);
    ASSERT_FALSE(f.ui.fileRequests.empty());
    EXPECT_EQ(f.ui.fileRequests.back().title, "Save Pictures");
    EXPECT_EQ(f.ui.fileRequests.back().fileName, "castle");
    // The number goes between name and ending: "pics.png" becomes pics1.png to pics4.png.
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(fs::exists(f.files / ("pics" + std::to_string(k) + ".png"))) << k;
    // The document must be back in its normal mode once the pictures are written.
    EXPECT_FALSE(f.doc().outputMode());

    // Given without an ending; the list is then found in partlist.txt.
    f.ui.files.push_back((f.files / "partlist").string());
    f.commands().execute(cmd::SavePartList);
    EXPECT_EQ(f.ui.fileRequests.back().title, "Save Partlist");
    const std::string text = test::readFile(f.files / "partlist.txt");
    // The two 3001.dat of step 2 share colour 1 and are merged into one row with the count 2,
    // while the one in colour 4 does not join them.
    EXPECT_NE(text.find("    2     2 Blue             3001.dat "), std::string::npos) << text;
    EXPECT_NE(text.find("    3     1 Yellow           3024.dat "), std::string::npos) << text;
}

TEST(OutputCommands, TheThreeReports) {
    OutputFixture f;
    ASSERT_TRUE(f.start());
    // One runner serves the three commands and tells by the kind of dialog which report it was
    // given.
    f.commands().setDialogRunner([&](QDialog& d) {
        if (auto* pieces = dynamic_cast<PiecesDialog*>(&d)) {
            EXPECT_EQ(pieces->total()->text(), "4");
            // Four parts but three rows, since the two blue ones are alike.
            EXPECT_EQ(pieces->list()->topLevelItemCount(), 3);
            grabIfAsked(*pieces, "pieces");
            // Ticking the box rebuilds the list at once. The second row then belongs to step 2,
            // which places two parts.
            pieces->perStep()->setChecked(true);
            EXPECT_EQ(pieces->list()->headerItem()->text(0), "Step");
            EXPECT_EQ(pieces->list()->topLevelItem(1)->text(0), "2");
            EXPECT_EQ(pieces->list()->topLevelItem(1)->text(1), "2");
            grabIfAsked(*pieces, "pieces-per-step");
        } else if (auto* dims = dynamic_cast<DimensionsDialog*>(&d)) {
            EXPECT_EQ(dims->list()->topLevelItem(0)->text(0), "Studs");
            // Step 2 sets two bricks of 80 units at x 0 and 40, which reach from -40 to 80: 120
            // units, and at 20 units a stud that makes 6.
            EXPECT_EQ(dims->list()->topLevelItem(0)->text(1), "6");
            grabIfAsked(*dims, "dimensions");
        } else if (auto* comments = dynamic_cast<CommentsDialog*>(&d)) {
            EXPECT_EQ(comments->list()->count(), 1);
            // Takes plain "0" lines in as well, so the model's first line, "0 Castle", now heads
            // the list.
            comments->oldStyle()->setChecked(true);
            EXPECT_EQ(comments->list()->item(0)->text(), "Castle");
            grabIfAsked(*comments, "comments");
        }
        return int(QDialog::Accepted);
    });
    for (int id : {cmd::Pieces, cmd::Dimensions, cmd::Comments}) {
        EXPECT_TRUE(f.enabled(id)) << id;
        f.commands().execute(id);
    }
}

// The tower is placed twice and holds three parts; knob.dat is a part carried in the file.
TEST(OutputCommands, PiecesAlsoTotalThePartsWithSubModelsExpanded) {
    EditorFixture f{std::string(TALVO_STARTER_LIBRARY)};
    TempDir files;
    // Three sections: the main model with one part and two towers, the tower with two 3024.dat and
    // a knob, and the knob itself, marked as a part by its header line.
    test::writeFile(files / "keep.mpd",
                    "0 FILE keep.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n1 1 0 -24 0 1 0 0 0 1 0 0 0 1 tower.ldr\n"
                    "1 1 40 -24 0 1 0 0 0 1 0 0 0 1 tower.ldr\n0 FILE tower.ldr\n1 14 0 0 0 1 0 0 0 1 0 0 0 1 3024.dat\n"
                    "1 14 0 -8 0 1 0 0 0 1 0 0 0 1 3024.dat\n1 16 0 -16 0 1 0 0 0 1 0 0 0 1 knob.dat\n"
                    "0 FILE knob.dat\n0 Knob\n0 !LDRAW_ORG Unofficial_Part\n3 16 0 0 0 10 0 0 0 0 10\n");
    f.options.file = QString::fromStdString((files / "keep.mpd").string());
    ASSERT_TRUE(f.start());
    int shown = 0;
    f.editor->outputCommands()->setDialogRunner([&](QDialog& d) {
        auto& pieces = dynamic_cast<PiecesDialog&>(d);
        ++shown;
        // The plain total counts the three lines of the main model, each tower as one piece.
        EXPECT_EQ(pieces.total()->text(), "3");
        // Expanded it is 1 + 2 * 3 = 7. The knob counts as one part although its section is in the
        // file, and is not opened further.
        EXPECT_EQ(pieces.allParts()->text(), "7");
        grabIfAsked(pieces, "pieces-expanded");
        return int(QDialog::Accepted);
    });
    f.editor->outputCommands()->execute(cmd::Pieces);
    EXPECT_EQ(shown, 1);
}

// The export sheet of the packed TIE lists its three models, none of the parts it carries.
TEST(OutputCommands, TheExportSheetOfAPackedFileListsItsModelsAlone) {
    TALVO_REQUIRE_SHARED();
    test::LibraryOverlay library(test::sharedLibrary());
    EditorFixture f(library.path());
    f.ui.yesNo = {false};  // no Parts.lst to be made
    f.options.file =
        QString::fromStdString((test::sharedModels() / "6965-1-TIEInterceptor-packed.mpd").string());
    ASSERT_TRUE(f.start());
    // Many sections are loaded, so the short list below comes from the sheet leaving parts out and
    // not from a small file.
    ASSERT_GT(f.doc().models().countModels(), 60u) << "every section stays open to edit";
    QStringList listed;
    f.editor->outputCommands()->setDialogRunner([&](QDialog& d) {
        auto& dlg = dynamic_cast<ExportDialog&>(d);
        for (int i = 0; i < dlg.models()->count(); ++i) listed << dlg.models()->item(i)->text();
        grabIfAsked(dlg, "export-packed");
        // The list has been read by then, so nothing needs to be exported.
        return int(QDialog::Rejected);
    });
    f.editor->outputCommands()->execute(cmd::Export);
    // Stops the test on a wrong count, since the next lines index into the list.
    ASSERT_EQ(listed.size(), 3) << listed.join(", ").toStdString();
    EXPECT_TRUE(listed[1].contains("6965 - 1.ldr")) << listed[1].toStdString();
    EXPECT_TRUE(listed[2].contains("6965 - 2.ldr")) << listed[2].toStdString();
}

// Without a Parts.lst the editor scans the library when asked to; the CLI scans it in memory:
// both then name and order the rows of the FLL model's part list alike.
TEST(OutputCommands, ThePartListOfTheFllModelIsTheOneTalvoCliWrites) {
    TALVO_REQUIRE_SHARED();
    test::LibraryOverlay library(test::sharedLibrary());
    const fs::path model = test::sharedModels() / "fll_full.mpd";
    TempDir files;
    std::string cli;
    // Runs before the editor starts, because both use the same overlay: once the editor has made a
    // Parts.lst there, the CLI would find it and no longer scan in memory. The paths are quoted
    // for the shell, and error output is dropped so that only the list is compared.
    ASSERT_EQ(test::runCommand("'" + test::cliPath().string() + "' partlist --library '" + library.path() + "' '" +
                                   model.string() + "' 2>/dev/null",
                               &cli),
              0);
    EditorFixture f(library.path());
    f.ui.yesNo = {true};  // make the Parts.lst (in the overlay, not in the shared library)
    f.options.file = QString::fromStdString(model.string());
    ASSERT_TRUE(f.start());
    // Makes sure the scan took place; otherwise the comparison would not test names taken from a
    // Parts.lst the editor made.
    ASSERT_TRUE(fs::exists(fs::path(library.path()) / "Parts.lst"));
    f.ui.files.push_back((files / "fll.txt").string());
    f.editor->outputCommands()->execute(cmd::SavePartList);
    // Compared as whole texts, so the order of rows and the spacing have to agree as well as the
    // names.
    EXPECT_EQ(test::readFile(files / "fll.txt"), cli);
    // Looking at the CLI's text is enough, since the editor's was just found equal to it.
    EXPECT_EQ(cli.find("4-4cyli"), std::string::npos) << "no primitives";
}

}  // namespace
}  // namespace talvo
