// The Qt side of the core's dialogs: file filters in Qt's form and the small dialogs answered
// the way a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <functional>

#include "app/settings.h"
#include "color/color_table.h"
#include "common/context.h"
#include "edit/command_table.h"
#include "edit/document.h"
#include "ldraw/part_cache.h"
#include "library/part_index.h"
#include "gui_editor_fixture.h"
#include "qt_ui.h"
#include "simple_dialogs.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;

// The core's form is text|patterns pairs closed by an extra bar. The expected parentheses follow
// the pattern half, in its order and joined by spaces: "(*.dat, *.mpd)|*.mpd;*.dat" becomes
// "(*.mpd *.dat)", and "*.*" becomes "*". Text without parentheses gains a pair. Parentheses with
// more text after them stay, and a second pair is appended. An empty filter stays empty.
TEST(QtFileFilter, PatternsOfEachPairReplaceWhatTheTextSaysInParentheses) {
    struct Case {
        std::string core;
        QString qt;
    };
    for (const Case& c : {
             Case{"All Ldraw Files (*.dat, *.mpd)|*.mpd;*.dat|Model Files (*.dat)|*.dat|Multipart Files (*.mpd)|*.mpd|"
                  "All Files (*.*)|*.*||",
                  "All Ldraw Files (*.mpd *.dat);;Model Files (*.dat);;Multipart Files (*.mpd);;All Files (*)"},
             Case{"Multipart Files (*.mpd)|*.mpd|Model Files (*.dat)|*.dat||", "Multipart Files (*.mpd);;Model Files (*.dat)"},
             Case{"Pictures|*.bmp||", "Pictures (*.bmp)"},
             Case{"Log files (*.log)|*.log|All files (*)|*||", "Log files (*.log);;All files (*)"},
             Case{"STL binary (*.stl): millimetres|*.stl||", "STL binary (*.stl): millimetres (*.stl)"},
             Case{"", ""},
         })
        EXPECT_EQ(qtFileFilter(c.core), c.qt) << c.core;
    // Only the first pair counts, split at its semicolons. The list comes from the pattern half,
    // since the text half names no *.ldr.
    EXPECT_EQ(firstFilterPatterns("Model Files (*.dat)|*.dat;*.ldr||"), (QStringList{"*.dat", "*.ldr"}));
}

// Wildcards are passed over rather than ending the search: "(*.* *.png)" gives png. A pattern such
// as "*.dat~" is no plain extension and gives nothing. Spaces and semicolons both separate
// patterns.
TEST(QtFileFilter, TheSuffixOfANameFilterIsItsFirstPlainExtension) {
    for (const auto& [filter, suffix] : std::vector<std::pair<QString, QString>>{
             {"Multipart Files (*.mpd)", "mpd"},
             {"Model Files (*.dat *.ldr)", "dat"},
             {"Text (*.txt;*.log)", "txt"},
             {"All Files (*)", ""},
             {"Backups (*.dat~)", ""},
             {"Odd (*.* *.png)", "png"},
         })
        EXPECT_EQ(filterSuffix(filter), suffix) << filter.toStdString();
}

// A save dialog names the file after the type chosen in it, and starts outside the library.
TEST(QtUiDialogs, SaveAddsTheExtensionOfTheChosenTypeAndStartsOutsideTheLibrary) {
    test::TempDir home;
    fs::create_directories(home / "ldraw/models");
    fs::create_directories(home / "Documents");
    const test::ScopedEnv homeValue("HOME", home.path().string());
    const test::ScopedEnv config("XDG_CONFIG_HOME", (home / "cfg").string());
    const std::string savedBase = settings().vornPath;
    // This puts the request's folder, ldraw/models, inside the library, so the dialog is expected
    // to open in Documents under the temporary HOME instead.
    settings().vornPath = (home / "ldraw").string();
    FileDialogRequest request{true, "Save Model", "Model Files (*.dat, *.ldr)|*.dat;*.ldr|Multipart Files (*.mpd)|*.mpd||",
                              "dat", "house", (home / "ldraw/models").string()};
    QtUi qtUi;
    // Type 1 goes first because its mpd differs from the request's own "dat": "house" must come
    // back as house.mpd, which shows that the chosen type wins over the default extension.
    for (const auto& [type, name] : std::vector<std::pair<int, std::string>>{{1, "house.mpd"}, {0, "house.dat"}}) {
        QString shownFolder;
        // The handler has to be set up before chooseFile, which does not return until the dialog
        // has been answered.
        test::whenShown([&shownFolder, type = type](QDialog& d) {
            auto& dlg = dynamic_cast<QFileDialog&>(d);
            shownFolder = dlg.directory().absolutePath();
            // The combo box is found by the object name it has in Qt's own widget dialog; a
            // platform's native dialog has no such child.
            auto* types = dlg.findChild<QComboBox*>("fileTypeCombo");
            ASSERT_NE(types, nullptr);
            // Setting the index from code does not emit activated or textActivated, which Qt keeps
            // for a user's choice. Both are emitted by hand so that a listener on either one
            // learns of the new type.
            types->setCurrentIndex(type);
            emit types->activated(type);  // as a user's choice in the box
            emit types->textActivated(types->currentText());
            dlg.selectFile("house");
            d.accept();
        });
        const std::optional<std::string> chosen = qtUi.chooseFile(request);
        ASSERT_TRUE(chosen.has_value()) << name;
        EXPECT_EQ(fs::path(*chosen).filename(), name);
        EXPECT_EQ(shownFolder.toStdString(), (home / "Documents").string());
    }
    // The library path set above would otherwise remain in the settings after the temporary folder
    // is gone.
    settings().vornPath = savedBase;
}

// A proposed file name is selected where the dialog starts, in an open dialog as in a save
// dialog; a save dialog asks before overwriting unless the request says not to, and without a
// default extension it adds none.
TEST(QtUiDialogs, TheProposedFileIsSelectedAndOverwritingIsConfirmedUnlessTurnedOff) {
    test::TempDir dir;
    test::writeFile(dir / "pp.sh", "#!/bin/sh\n");
    FileDialogRequest open;
    open.title = "Post processor Path";
    open.filter = "All files (*)|*||";
    open.folder = dir.path().string();
    open.fileName = "pp.sh";
    // The copy takes over the folder and the unset default extension. That is why "session" must
    // come back bare, although the first filter is *.log.
    FileDialogRequest log = open;
    log.save = true;
    log.title = "Log File";
    log.filter = "Log files (*.log)|*.log|All files (*)|*||";
    log.fileName = "session";
    log.confirmOverwrite = false;
    QtUi qtUi;
    for (const FileDialogRequest& request : {open, log}) {
        test::whenShown([&request, &dir](QDialog& d) {
            auto& dlg = dynamic_cast<QFileDialog&>(d);
            EXPECT_EQ(dlg.windowTitle().toStdString(), request.title);
            EXPECT_EQ(dlg.directory().absolutePath().toStdString(), dir.path().string());
            EXPECT_EQ(dlg.selectedFiles(), QStringList{QString::fromStdString((dir / request.fileName).string())});
            EXPECT_EQ(dlg.testOption(QFileDialog::DontConfirmOverwrite), !request.confirmOverwrite);
            EXPECT_TRUE(dlg.defaultSuffix().isEmpty());
            test::grabIfAsked(d, request.save ? "log-file-dialog" : "post-processor-path-dialog");
            d.accept();
        });
        // An empty optional never equals a string, so a dialog that returned no choice fails here
        // too.
        EXPECT_EQ(qtUi.chooseFile(request), (dir / request.fileName).string()) << request.title;
    }
}

TEST(QtUiDialogs, AQuestionAskedOnceTellsWhetherDontAskAgainWasTicked) {
    QtUi qtUi;
    for (const bool tick : {true, false}) {
        test::whenShown([tick](QDialog& d) {
            auto& box = dynamic_cast<QMessageBox&>(d);
            auto* once = box.findChild<QCheckBox*>("dontAskAgain");
            ASSERT_NE(once, nullptr);
            EXPECT_EQ(once->text(), "Don't ask again");
            once->setChecked(tick);
            box.button(QMessageBox::No)->click();
        });
        // Starting from the opposite of the expected answer catches a call that leaves dontAsk
        // unwritten: with tick true it starts false and must end true.
        bool dontAsk = !tick;
        EXPECT_FALSE(qtUi.askQuestionOnce("Upgrade?", dontAsk));
        EXPECT_EQ(dontAsk, tick);
    }
}

TEST(SimpleDialogs, SubModelAndPointsTakeWhatWasTypedOnOkOnly) {
    std::string name = "old.dat", description = "Old";
    test::whenShown([](QDialog& d) {
        d.findChild<QLineEdit*>("name")->setText("wing.dat");
        d.findChild<QLineEdit*>("description")->setText("Left wing");
        d.accept();
    });
    ASSERT_TRUE(askSubModel(nullptr, "New Sub-Model", name, description));
    EXPECT_EQ(name, "wing.dat");
    EXPECT_EQ(description, "Left wing");

    // The name is edited before the Cancel, so a dialog that wrote its fields back while typing
    // would leave "other.dat" behind.
    test::whenShown([](QDialog& d) {
        d.findChild<QLineEdit*>("name")->setText("other.dat");
        d.reject();
    });
    EXPECT_FALSE(askSubModel(nullptr, "New Sub-Model", name, description));
    EXPECT_EQ(name, "wing.dat");

    // The array has room for four points, but the call below asks for two. The fields of the third
    // exist and stay hidden. Field names count from 1, so point2Y is pts[1].y.
    Vec3 pts[4] = {Vec3(1, 2, 3), Vec3(4, 5, 6), Vec3(), Vec3()};
    test::whenShown([](QDialog& d) {
        EXPECT_FALSE(d.findChild<QLineEdit*>("point3X")->isVisibleTo(&d));
        d.findChild<QLineEdit*>("point2Y")->setText("-7.5");
        d.accept();
    });
    ASSERT_TRUE(askPoints(nullptr, "Line", 2, pts));
    // -7.5 has an exact binary form, so plain equality holds after the trip through text.
    EXPECT_EQ(pts[1].y, -7.5);
    EXPECT_EQ(pts[0].x, 1);
}

// The preselected row counts from 0 and the answer from 1: row 1, wing.ldr, gives 2. OK with
// nothing selected gives 0, and Cancel gives -1.
TEST(SimpleDialogs, ModelChoiceStartsOnThePreselectedRow) {
    const std::vector<ModelRow> rows = {{"main.ldr", "Main"}, {"wing.ldr", "Wing"}, {"gun.ldr", "Gun"}};
    test::whenShown([](QDialog& d) { d.accept(); });
    EXPECT_EQ(askModelChoice(nullptr, "Select model to work on", rows, 1), 2);
    test::whenShown([](QDialog& d) {
        // Without this, OK would return 3 for the preselected row 2.
        d.findChild<QTreeWidget*>("models")->clearSelection();
        d.accept();
    });
    EXPECT_EQ(askModelChoice(nullptr, "Select model to work on", rows, 2), 0);
    test::whenShown([](QDialog& d) { d.reject(); });
    EXPECT_EQ(askModelChoice(nullptr, "Select model to delete", rows, 0), -1);
}

// A comment the core refuses keeps its dialog open with the text as typed and the warning over
// it; the user corrects the text or cancels, and only an accepted text becomes the comment.
TEST(QtUiDialogs, ARefusedCommentKeepsTheDialogOpenWithWhatWasTyped) {
    QtUi qtUi;
    AppSettings settings;
    settings.editOnLoad = 1;
    ColorTable colors;
    PartIndex index;
    PartCache cache;
    // The context holds the addresses of the locals above. Declared after them, the scope is
    // destroyed first and never outlives what it points to.
    ScopedContext scope{Context{&qtUi, &settings, &colors, &index, &cache}};
    {
        CVornCADDoc doc;
        ASSERT_TRUE(doc.readDocument("0 Castle\n", "castle.ldr"));
        // One text is too long, one is blank, and one has a line break, which would split the
        // single "0 WRITE" line a comment becomes.
        const QString refused[] = {QString(600, 'x'), "   ", "two\nlines"};
        // Types each refused text, presses OK and checks what is shown; then `last` or Cancel.
        auto answer = [&refused](std::optional<QString> last) {
            // The handler runs after answer has returned, so last is captured by value; refused
            // belongs to the test and outlives both.
            test::whenShown([&refused, last](QDialog& d) {
                auto* text = d.findChild<QLineEdit*>("text");
                QPushButton* ok = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
                for (const QString& typed : refused) {
                    text->setText(typed);
                    bool warned = false;
                    // The click on OK blocks while the warning is open, so the check is queued
                    // beforehand and runs in the warning's own event loop. Closing the box there
                    // lets the click return.
                    QTimer::singleShot(0, [&d, &warned] {
                        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                        // If no warning came up, the cast gives null and warned stays false, which
                        // the check after the click reports.
                        if (!box) return;
                        // The parent must be the comment dialog itself, so that the warning lies
                        // over it.
                        warned = box->parentWidget() == &d && !box->text().isEmpty();
                        box->accept();
                    });
                    ok->click();
                    EXPECT_TRUE(warned) << typed.toStdString();
                    EXPECT_TRUE(d.isVisible()) << typed.toStdString();
                    EXPECT_EQ(text->text(), typed);
                }
                if (!last) {
                    d.reject();
                    return;
                }
                text->setText(*last);
                ok->click();
                EXPECT_FALSE(d.isVisible());
            });
        };
        std::string before;
        ASSERT_TRUE(doc.models().writeFile(before));
        answer(std::nullopt);
        // The command opens the dialog, and the handler armed by answer works through the three
        // refusals and then cancels.
        doc.execute(cmd::AddComment);
        std::string after;
        ASSERT_TRUE(doc.models().writeFile(after));
        EXPECT_EQ(after, before) << "Cancel after a refusal adds nothing";

        answer(QString("Built on a Sunday"));
        doc.execute(cmd::AddComment);
        ASSERT_TRUE(doc.models().writeFile(after));
        EXPECT_NE(after.find("0 WRITE Built on a Sunday\n"), std::string::npos) << after;
    }
    // The inner block has ended, so the document is already destroyed when the cache is emptied.
    cache.clearAll();
}

}  // namespace
}  // namespace talvo
