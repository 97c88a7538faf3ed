/*
 * Starts the shell against temporary settings and a temporary data folder and checks the order of
 * the start, the question about file type links, the recent files and dropped files. A scripted
 * user interface answers the questions and counts them, which is how the tests tell whether a
 * start asked again. Hooks and a recording document note whether the window existed or was visible
 * when they were called. Tests about a second start build another shell on the same store, so what
 * the first one saved carries over.
 */
#include "shell.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QFileInfo>

#include "common/context.h"
#include "file_associations.h"
#include "gui_test_support.h"
#include "main_frame.h"
#include "shell_commands.h"

namespace talvo {
namespace {

using test::TempDir;
using test::TempStore;

QString qpath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// A document that notes what start-up asks of it and whether the window was shown by then.
class RecordingDocument : public DocumentHost {
public:
    explicit RecordingDocument(Shell& shell) : shell_(shell) {}
    bool saveModified() override { return true; }
    bool newDocument() override {
        log.push_back(std::string("new") + (shownNow() ? " shown" : " hidden"));
        return true;
    }
    // A missing file counts as a failed opening, and the call is logged either way. Just the file
    // name is noted, since the folder is a temporary one.
    bool openDocument(const QString& path) override {
        log.push_back("open " + QFileInfo(path).fileName().toStdString() + (shownNow() ? " shown" : " hidden"));
        return QFile::exists(path);
    }
    QString title() const override { return "Untitled"; }
    QString path() const override { return {}; }
    std::vector<std::string> log;

private:
    // The frame is null until the shell has created its window, so the pointer is tested before
    // its visibility.
    bool shownNow() const { return shell_.frame() && shell_.frame()->isVisible(); }
    Shell& shell_;
};

// The scripted answer is No unless a test changes it. The store and the context come before the
// shell, so they exist when it is built and outlive it. The data folder is temporary, which keeps
// the file type links of the person running the tests out of play.
struct StartupFixture {
    TempStore settings;
    TempDir dataHome;
    ScriptedUi answers{false};
    ScopedContext scope{Context{&answers, nullptr, nullptr, nullptr, nullptr}};
    Shell shell{settings.store};
    StartOptions options;
    StartupFixture() {
        options.showSplash = false;
        options.dataHome = qpath(dataHome.path());
        options.program = "/opt/talvo/bin/talvo";
        options.saveLayoutOnClose = false;
    }
    // Uses the same data folder and program path as the start options, so a test inspects the very
    // links the shell installs or checks.
    FileAssociations links() const { return FileAssociations(options.dataHome, options.program); }
};

TEST(Startup, RunsItsStepsInOrderAndEndsWithAnEmptyDocumentShown) {
    StartupFixture f;
    RecordingDocument doc(f.shell);
    f.shell.setDocument(doc);
    std::vector<std::string> steps;
    StartupHooks hooks;
    // The settings hook must run while there is no frame yet; if the order changed, the log would
    // say "settings after window".
    hooks.loadSettings = [&] {
        steps.push_back(f.shell.frame() ? "settings after window" : "settings");
        return true;
    };
    // By this step the frame exists but is hidden, and the question about the links has been
    // asked. The count of 1 in the log proves that the question came first.
    hooks.checkPartIndex = [&] {
        steps.push_back("index, questions " + std::to_string(f.answers.questions) +
                        (f.shell.frame()->isVisible() ? ", shown" : ", hidden"));
        return true;
    };
    ASSERT_TRUE(f.shell.start(f.options, hooks));
    EXPECT_EQ(steps, (std::vector<std::string>{"settings", "index, questions 1, hidden"}));
    EXPECT_EQ(f.answers.lastQuestion, kRegisterQuestion);
    EXPECT_EQ(doc.log, std::vector<std::string>{"new hidden"});
    EXPECT_TRUE(f.shell.frame()->isVisible());
    EXPECT_EQ(test::shownTitle(*f.shell.frame()), "Untitled - TALVO");
}

TEST(Startup, SettingsThatEndTheProgramStopBeforeAnyWindow) {
    StartupFixture f;
    StartupHooks hooks;
    // A false from this hook makes start() return false, and the frame stays null because no
    // window has been created.
    hooks.loadSettings = [] { return false; };
    EXPECT_FALSE(f.shell.start(f.options, hooks));
    EXPECT_EQ(f.shell.frame(), nullptr);
}

TEST(Startup, FileOnTheCommandLineOpensAfterTheWindowIsShown) {
    StartupFixture f;
    RecordingDocument doc(f.shell);
    f.shell.setDocument(doc);
    TempDir models;
    test::writeFile(models.path() / "car.ldr", "0 Car\r\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\r\n");
    f.options.file = qpath(models.path() / "car.ldr");
    ASSERT_TRUE(f.shell.start(f.options));
    // The empty document is made while the window is hidden, and the file opens once it is
    // visible, so a start with a file goes through both calls.
    EXPECT_EQ(doc.log, (std::vector<std::string>{"new hidden", "open car.ldr shown"}));
}

TEST(Startup, AFileThatCannotBeOpenedEndsTheProgram) {
    StartupFixture f;
    TempDir models;
    f.options.file = qpath(models.path() / "missing.dat");
    // No recording document is set here, so the message comes from the shell's own way of opening
    // a file. The failure reaches the caller as false from start().
    EXPECT_FALSE(f.shell.start(f.options));
    EXPECT_EQ(f.answers.lastMessage,
              "Failed to open the file!\n" + (models.path() / "missing.dat").string() + ": No such file or directory");
}

TEST(Startup, WithRegFileTypesOffTheLinksAreNeverChecked) {
    StartupFixture f;
    // Has to be stored before start(), which reads it to decide whether to look at the links. The
    // data folder is empty, so with the option on the user would be asked.
    f.settings.store.setInt(kSettingsSection, "RegFileTypes", 0);
    ASSERT_TRUE(f.shell.start(f.options));
    EXPECT_EQ(f.answers.questions, 0);
}

TEST(Startup, AnsweringNoLeavesTheLinksAloneAndUnticksTheOptionSoTheNextStartDoesNotAsk) {
    StartupFixture f;
    // ".mpd" is fine, ".dat" belongs to another program's type.
    ASSERT_TRUE(f.links().install(nullptr, false));
    const auto package = f.dataHome.path() / "mime" / "packages" / "talvo.xml";
    const std::string foreign =
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"
        "<mime-type type=\"application/x-talvo-document\"><glob pattern=\"*.mpd\"/></mime-type>"
        "<mime-type type=\"application/x-other\"><glob pattern=\"*.dat\"/></mime-type></mime-info>";
    // Overwrites the package file that install() has just written. The rest of the installation
    // stays in place, so the pattern for ".dat" is what makes the links wrong.
    test::writeFile(package, foreign);
    ASSERT_TRUE(f.shell.start(f.options));
    EXPECT_EQ(f.answers.questions, 1);
    EXPECT_EQ(test::readFile(package), foreign);
    // The default passed is 1, so a key that was not written would fail this check; the 0 must
    // really be in the store.
    EXPECT_EQ(f.settings.store.getInt(kSettingsSection, "RegFileTypes", 1), 0);

    // A second shell on the same store stands for the next start. The question count stays at 1,
    // because the first answer was saved.
    Shell again(f.settings.store);
    ASSERT_TRUE(again.start(f.options));
    EXPECT_EQ(f.answers.questions, 1);
}

TEST(Startup, AnsweringYesInstallsTheLinksSoTheNextStartDoesNotAsk) {
    StartupFixture f;
    f.answers.setAnswer(true);
    ASSERT_TRUE(f.shell.start(f.options));
    EXPECT_EQ(f.answers.questions, 1);
    EXPECT_TRUE(f.links().isGood(".dat"));
    EXPECT_TRUE(f.links().isGood(".mpd"));

    Shell again(f.settings.store);
    ASSERT_TRUE(again.start(f.options));
    EXPECT_EQ(f.answers.questions, 1);
}

TEST(ShellCommands, OpenAddsRecentFilesAndAnEntryThatNoLongerOpensLeavesTheList) {
    StartupFixture f;
    f.settings.store.setInt(kSettingsSection, "RegFileTypes", 0);
    ASSERT_TRUE(f.shell.start(f.options));
    TempDir models;
    std::vector<QString> files;
    for (const char* name : {"a.dat", "b.dat", "c.mpd", "d.ldr", "e.dat"}) {
        test::writeFile(models.path() / name, "0 model\r\n");
        files.push_back(qpath(models.path() / name));
    }
    for (const QString& p : files) ASSERT_TRUE(f.shell.shellCommands().openFile(p));
    // Opening a listed file again moves it to the front instead of adding it twice. After five
    // files the list is e, d, c, b, since it holds four and a has dropped out; opening c again
    // gives c, e, d, b.
    f.shell.shellCommands().openFile(files[2]);
    EXPECT_EQ(f.shell.recentFiles().paths(), (QStringList{files[2], files[4], files[3], files[1]}));
    EXPECT_EQ(test::shownTitle(*f.shell.frame()), "c.mpd - TALVO");
    EXPECT_TRUE(f.shell.chain().shownState(cmd::RecentFile1 + 3).enabled);

    QFile::remove(files[4]);
    // Entry 1 counts from zero, so this is the second one, e.dat, whose file was just deleted. The
    // command still counts as executed, but the entry leaves the list and the fourth menu command
    // is disabled.
    EXPECT_TRUE(f.shell.chain().execute(cmd::RecentFile1 + 1));
    EXPECT_EQ(f.shell.recentFiles().paths(), (QStringList{files[2], files[3], files[1]}));
    EXPECT_FALSE(f.shell.chain().shownState(cmd::RecentFile1 + 3).enabled);

    // A separate list loaded from the store shows that the removal was saved as well, not just
    // made in memory.
    RecentFileList reread(f.settings.store);
    reread.load();
    EXPECT_EQ(reread.paths(), f.shell.recentFiles().paths());

    EXPECT_TRUE(f.shell.chain().execute(cmd::FileNew));
    EXPECT_EQ(test::shownTitle(*f.shell.frame()), "Untitled - TALVO");
}

TEST(Startup, AFileDroppedFromTheDesktopOpensAsTheDocument) {
    StartupFixture f;
    f.settings.store.setInt(kSettingsSection, "RegFileTypes", 0);
    ASSERT_TRUE(f.shell.start(f.options));
    TempDir models;
    test::writeFile(models.path() / "house.mpd", "0 FILE house.ldr\r\n");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(qpath(models.path() / "house.mpd"))});
    // The events are sent straight to the frame, without a real drag. They keep a pointer to the
    // mime data, which therefore has to live until both have been handled.
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.shell.frame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.shell.frame(), &drop);
    EXPECT_EQ(f.shell.document().title(), "house.mpd");
    EXPECT_EQ(test::shownTitle(*f.shell.frame()), "house.mpd - TALVO");

    // Plain text without a file address must be refused at the enter event, so the desktop can
    // show that no drop is possible.
    QMimeData text;
    text.setText("not a file");
    QDragEnterEvent refused(QPoint(300, 300), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.shell.frame(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

}  // namespace
}  // namespace talvo
