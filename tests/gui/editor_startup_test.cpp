// Starting the editor: the library it takes, the base path dialog, the part index, the file on
// the command line and what is stored at the end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstring>

#include "app/color_file.h"
#include "base_path_dialog.h"
#include "gui_editor_fixture.h"
#include "library/base_path.h"
#include "library/part_index.h"
#include "library/scan.h"
#include "mini_library.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::EditorFixture;
using test::TempDir;

std::string starterLibrary() { return TALVO_STARTER_LIBRARY; }

// Covers a start where nothing has to be asked: library and parts list are both usable, so
// questions and messages must stay empty to the end.
TEST(EditorStart, TakesTheLibraryOfLdrawDirAndOpensTheFileOnTheCommandLine) {
    EditorFixture f(starterLibrary());
    f.options.file = QString::fromStdString(test::bundledSample().string());
    ASSERT_TRUE(f.start());
    EXPECT_EQ(f.editor->settings().vornPath, validateBasePath(starterLibrary()).path);
    EXPECT_EQ(partIndex().status(), PartsListStatus::Ok);
    EXPECT_GT(partIndex().count(kCategoryParts), 10u);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(f.ui.questions.empty()) << f.ui.questions.front();
    EXPECT_EQ(test::shownTitle(f.frame()), "gatehouse.ldr - TALVO");
    EXPECT_EQ(f.doc().title(), "gatehouse.ldr");
    EXPECT_GT(f.doc().activeModel().count(), 40u);
    EXPECT_TRUE(f.ui.messages.empty()) << f.ui.messages.front().text;
}

TEST(EditorStart, AMissingPartsListIsOfferedAndCreatedByScanning) {
    TempDir library;
    test::makeMiniLibrary(library.path());
    EditorFixture f(library.path().string());
    // The answer has to be queued before start(), because the question about the missing list
    // comes up during it.
    f.ui.yesNo = {true};
    ASSERT_TRUE(f.start());
    EXPECT_TRUE(f.ui.asked(kMissingPartsListQuestion));
    EXPECT_TRUE(fs::exists(library.path() / "Parts.lst"));
    EXPECT_NE(partIndex().find("3001.dat", kCategoryParts), 0u);
}

TEST(EditorStart, NoLibraryAnywhereAsksForOneAndCancellingEndsTheProgramQuietly) {
    // A valid library in either of these places would let the start succeed without a prompt, so
    // the test is skipped there.
    if (validateBasePath("/usr/share/ldraw").status == kBasePathOk || validateBasePath(fs::current_path().string()).status == kBasePathOk)
        GTEST_SKIP() << "this machine has a library where a first start looks";
    EditorFixture f(std::nullopt);
    std::vector<std::string> asked;
    // Stands in for the base path dialog: it notes the path it is offered, and returning nullopt
    // means Cancel.
    f.editor->setBasePathPrompt([&](const std::string& stored) {
        asked.push_back(stored);
        return std::nullopt;
    });
    EXPECT_FALSE(f.start());
    // Cancelling is not a failure, hence 0; a file that cannot be read gives 1 instead.
    EXPECT_EQ(f.editor->exitCode(), 0);
    EXPECT_EQ(f.editor->frame(), nullptr);
    // Comparing the whole list checks two things at once: the prompt came exactly once, and it
    // suggested the working folder.
    EXPECT_EQ(asked, std::vector<std::string>{fs::current_path().string()});
}

TEST(EditorStart, AConfirmedBasePathIsStoredAndUsedWithoutAskingAgain) {
    TempDir library;
    test::makeMiniLibrary(library.path());
    // Shared by both editors and held here, so the settings outlive the first one, which is gone
    // at the end of the block before the second starts.
    auto store = std::make_shared<test::TempStore>();
    {
        EditorFixture f(std::nullopt, store);
        // An unusable stored path, set before start(), forces the prompt.
        f.settings->store.setString(kSettingsSection, "VornPath", "/nowhere");
        int prompts = 0;
        f.editor->setBasePathPrompt([&](const std::string&) {
            ++prompts;
            return std::optional<std::string>(library.path().string());
        });
        ASSERT_TRUE(f.start());
        EXPECT_EQ(prompts, 1);
        f.frame().close();
    }
    EXPECT_EQ(store->store.getString(kSettingsSection, "VornPath").toStdString(), library.path().string());
    EditorFixture again(std::nullopt, store);
    again.editor->setBasePathPrompt([](const std::string&) -> std::optional<std::string> {
        // Being called at all is the failure; returning nullopt then lets the start end.
        ADD_FAILURE() << "asked again";
        return std::nullopt;
    });
    ASSERT_TRUE(again.start());
    EXPECT_EQ(again.editor->settings().vornPath, library.path().string());
}

TEST(EditorStart, AFileThatCannotBeReadEndsTheStartWithExitCode1) {
    EditorFixture f(starterLibrary());
    TempDir dir;
    // The temporary folder exists but the file was never created in it, so the message ends with
    // the system's text for a missing file.
    f.options.file = QString::fromStdString((dir.path() / "missing.dat").string());
    EXPECT_FALSE(f.start());
    EXPECT_EQ(f.editor->exitCode(), 1);
    EXPECT_TRUE(f.ui.shownMessage("Failed to open the file!\n" + (dir.path() / "missing.dat").string() +
                                  ": No such file or directory"));
}

TEST(EditorStart, ARunOnAReadOnlyLibraryWritesNothingIntoItAndKeepsTheColoursBesideTheSettings) {
    TempDir library;
    fs::copy(starterLibrary(), library.path(), fs::copy_options::recursive);
    fs::remove(library.path() / "TALVO.cfg");
    ColorTable taken;
    // A marker name in one entry, by which the library's colour table can be recognised later.
    std::strcpy(taken[64].name, "FromTheLibrary");
    test::writeFile(library.path() / "TALVO.cfg", encodeColorFile(taken, defaultColorBar()));
    test::writeFile(library.path() / "ldconfig.ldr", "0 !COLOUR Light_Bluish_Grey CODE 71 VALUE #969696 EDGE #333333\n");
    // Taken once the library has its final content, so any difference after the run comes from the
    // run itself.
    const std::string before = test::treeListing(library.path());
    auto store = std::make_shared<test::TempStore>();
    {
        // Declared before the fixture and so destroyed after it: the guard also covers the
        // editor's shutdown.
        test::ReadOnlyTree readOnly(library.path());
        EditorFixture f(library.path().string(), store);
        f.options.file = QString::fromStdString(test::bundledSample().string());
        ASSERT_TRUE(f.start());
        EXPECT_STREQ(defaultColorTable()[64].name, "FromTheLibrary") << "a library's TALVO.cfg is taken over";
        // This name comes from ldconfig.ldr, the one above from TALVO.cfg: both files are read in
        // the same start.
        EXPECT_EQ(colorName(defaultColorTable(), 71), "Light_Bluish_Grey");
        f.frame().close();
    }
    EXPECT_EQ(test::treeListing(library.path()), before);
    const fs::path own = fs::path(store->store.fileName().toStdString()).parent_path() / "TALVO.cfg";
    EXPECT_EQ(test::readFile(own), encodeColorFile(taken, defaultColorBar())) << "the user's own, beside the settings";
}

// ---- the base path dialog

struct DialogFixture {
    TempDir library;
    test::DialogUi ui;
    // Holds a pointer to ui, so it must stay declared after it; members are destroyed in reverse
    // order, which ends the scope first.
    ScopedContext scope{Context{&ui, nullptr, nullptr, nullptr, nullptr}};
    DialogFixture() { test::makeMiniLibrary(library.path()); }
    QString path() const { return QString::fromStdString(library.path().string()); }
};

TEST(BasePathDialog, ShowsTheStatusOfWhatIsTypedAndTakesOnlyAValidFolder) {
    DialogFixture f;
    BasePathDialog dlg("relative/folder");
    EXPECT_EQ(dlg.windowTitle(), "LDraw Base Path");
    EXPECT_EQ(dlg.statusField()->text(), "Invalid input (possibly drive missing)!");
    EXPECT_TRUE(dlg.firstStatusWasError());

    struct Case {
        QString typed;
        QString status;
    };
    // Every keystroke is checked; the last one decides the status and whether it beeps.
    for (const Case& c : {Case{f.path() + "/parts", "Invalid path (no Parts and/or P dir found)!"},
                          Case{f.path() + "/", "OK!"}, Case{"x", "Invalid input (possibly drive missing)!"}}) {
        dlg.pathField()->clear();
        // Types all but the last character. For "x" that is nothing, and the single key below is
        // the whole input.
        QTest::keyClicks(dlg.pathField(), c.typed.chopped(1));
        // Counted only now, since unfinished input may have beeped already; the comparison below
        // then sees the last key alone.
        const int beeps = f.ui.beeps;
        QTest::keyClicks(dlg.pathField(), c.typed.right(1));
        EXPECT_EQ(dlg.statusField()->text(), c.status) << c.typed.toStdString();
        EXPECT_EQ(f.ui.beeps > beeps, c.status != "OK!") << c.typed.toStdString();
    }

    dlg.pathField()->setText(f.path() + "/p");
    dlg.okButton()->click();
    // Rejected is also the result of a dialog that has not finished, so this shows only that OK
    // did not accept.
    EXPECT_EQ(dlg.result(), QDialog::Rejected) << "an invalid folder keeps the dialog open";
    EXPECT_EQ(dlg.statusField()->text(), "Invalid path (no Parts and/or P dir found)!");

    // No folder is queued yet, which the test Ui answers as Cancel.
    dlg.browseButton()->click();  // Cancel: the field stays
    EXPECT_EQ(dlg.pathField()->text(), f.path() + "/p");
    f.ui.folders = {(f.path() + "/").toStdString()};
    dlg.browseButton()->click();
    // Both requests start from the same folder because the cancelled one left the field alone.
    EXPECT_EQ(f.ui.folderStarts, (std::vector<std::string>{(f.path() + "/p").toStdString(), (f.path() + "/p").toStdString()}));
    EXPECT_EQ(f.ui.captions.back(), "Select export folder");
    EXPECT_EQ(dlg.statusField()->text(), "OK!");
    dlg.okButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The field ends in a slash, the returned path does not.
    EXPECT_EQ(dlg.path(), f.path());
}

TEST(BasePathDialog, AValidStartIsNoErrorAndCancelGivesNothing) {
    DialogFixture f;
    BasePathDialog dlg(f.path());
    EXPECT_EQ(dlg.statusField()->text(), "OK!");
    EXPECT_FALSE(dlg.firstStatusWasError());

    // Must be queued before ask(), which blocks in its own event loop; the timer fires inside that
    // loop and rejects the dialog, without which the test would hang.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    EXPECT_EQ(BasePathDialog::ask("/nowhere"), std::nullopt);
}

TEST(BasePathDialog, ShowsWhereAFirstStartLookedAboveTheFields) {
    EXPECT_EQ(BasePathDialog("/nowhere").noteLabel(), nullptr);
    BasePathDialog dlg("/nowhere", nullptr, "No LDraw library was found in /a or /b.");
    ASSERT_NE(dlg.noteLabel(), nullptr);
    EXPECT_EQ(dlg.noteLabel()->text(), "No LDraw library was found in /a or /b.");
    // The layout places the widgets when the dialog is shown, so their positions can be compared
    // only after this. Y grows downwards: a smaller value is higher up.
    dlg.show();
    EXPECT_LT(dlg.noteLabel()->geometry().bottom(), dlg.pathField()->geometry().top());
    EXPECT_EQ(dlg.pathField()->text(), "/nowhere");
}

}  // namespace
}  // namespace talvo
