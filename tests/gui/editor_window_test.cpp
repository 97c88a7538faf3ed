// The editor's main window driven as a user drives it: open a model, step through it with
// keys and clicks, switch to edit mode, select, move with the arrow keys, save, close, and
// start again with the layout that was saved.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "cvc_splitter_wnd.h"
#include "geometry/element.h"
#include "geometry/element_list.h"
#include "geometry/part_element.h"
#include "gui_editor_fixture.h"
#include "shell_commands.h"
#include "simple_dialogs.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::EditorFixture;
using test::TempDir;

std::string starterLibrary() { return TALVO_STARTER_LIBRARY; }

// Shows the window at a known size and makes it the active one, as a user's window is.
void showActive(CMainFrame& frame) {
    // A fixed size gives the panes room to draw and keeps the pixel positions used by the clicks
    // inside them.
    frame.resize(1200, 800);
    frame.show();
    frame.activateWindow();
    // A failed ASSERT leaves just this function, and the calling test goes on. Being active
    // matters for the keys and the focus that follow.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    test::settle();
}

void key(CMainFrame& frame, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Keys go to the active view, or to the frame while there is none. The cast gives both
    // branches of the conditional the same pointer type.
    QWidget* target = frame.activeView() ? static_cast<QWidget*>(frame.activeView()) : &frame;
    QTest::keyClick(target, k, mods);
    test::settle();
}

void clickPane(CVornCADView* v, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseClick(v, Qt::LeftButton, mods, at);
    test::settle();
}

// The position of the first part reference of the active model.
int firstPart(CVornCADDoc& doc) {
    // The result is an index into all elements of the model, not a count of parts, and -1 when the
    // model has no part.
    const ElementList& m = doc.activeModel();
    for (size_t k = 0; k < m.count(); ++k)
        if (m.at(static_cast<int>(k))->type == TYPE_PART) return static_cast<int>(k);
    return -1;
}

// An editor on the starter library that opens a private copy of the given file, so that a test can
// save without changing the source. The base is built first and the file option is set in the
// constructor's body, so a test may still change or clear it before start.
struct WindowFixture : EditorFixture {
    TempDir files;
    fs::path model;
    explicit WindowFixture(const fs::path& source, std::shared_ptr<test::TempStore> store = {})
        : EditorFixture(starterLibrary(), std::move(store)) {
        model = files.path() / source.filename();
        fs::copy_file(source, model);
        options.file = QString::fromStdString(model.string());
    }
};

TEST(EditorWindow, StepsThroughTheSampleWithKeysAndClicks) {
    WindowFixture f(test::bundledSample());
    ASSERT_TRUE(f.start());
    showActive(f.frame());
    EXPECT_EQ(test::shownTitle(f.frame()), "gatehouse.ldr - TALVO");
    ASSERT_FALSE(f.doc().editMode());
    const int steps = f.doc().stepCountWithFinal();
    // The walk below goes to step 3 and then to the last step; with four or more, these are
    // different steps.
    ASSERT_GE(steps, 4);
    EXPECT_EQ(f.doc().currentStep(), 1);

    for (PanePosition p : {PanePosition::LeftTop, PanePosition::RightTop, PanePosition::LeftBottom,
                           PanePosition::RightBottom}) {
        CVornCADView* v = f.frame().modelView(p);
        EXPECT_FALSE(v->tooSmall());
        EXPECT_GT(v->redrawCount(), 0) << static_cast<int>(p);
        EXPECT_TRUE(v->renderer().frameValid());
        EXPECT_EQ(v->renderer().width(), canvasSize(v->width()));
    }

    key(f.frame(), Qt::Key_PageDown);
    EXPECT_EQ(f.doc().currentStep(), 2);
    CVornCADView* front = f.frame().modelView(PanePosition::LeftTop);
    // In view mode a click in a pane steps forward as Page Down does, here from 2 to 3.
    clickPane(front, QPoint(40, 40));
    EXPECT_EQ(f.doc().currentStep(), 3);
    // Only the way forward can build on the picture that is there, so this is checked before Page
    // Up is pressed.
    EXPECT_FALSE(front->lastRedrawFull()) << "stepping forward adds the step to the picture";
    key(f.frame(), Qt::Key_PageUp);
    EXPECT_EQ(f.doc().currentStep(), 2);
    key(f.frame(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(f.doc().currentStep(), steps);
    // Next is disabled at the last step, yet the click below still has an effect: it goes back to
    // step 1.
    EXPECT_FALSE(f.frame().commands().action(cmd::NavNext)->isEnabled());
    clickPane(front, QPoint(40, 40));
    EXPECT_EQ(f.doc().currentStep(), 1) << "a click after the last step starts again";
}

TEST(EditorWindow, EditModeSelectsMovesOnTheGridAndSaves) {
    WindowFixture f(test::bundledSample());
    ASSERT_TRUE(f.start());
    showActive(f.frame());
    key(f.frame(), Qt::Key_F3);
    ASSERT_TRUE(f.doc().editMode());
    CVornCADView* top = f.frame().modelView(PanePosition::LeftBottom);
    ASSERT_EQ(top->viewType(), VIEW_TOP);
    EXPECT_NE(top->camera().zoom, 1.0) << "edit mode fits the model into the pane";

    // Next selects element by element; stop at the first part.
    const int part = firstPart(f.doc());
    ASSERT_GE(part, 0);
    // One press more than the index, since nothing is selected at first: the first press selects
    // position 0, so a part at position 3 takes four presses.
    for (int k = 0; k <= part; ++k) key(f.frame(), Qt::Key_PageDown);
    ASSERT_EQ(f.doc().singleSelectedPosition(), part);
    // repaint draws at once instead of queueing, so the selection frames are up to date for the
    // checks that follow.
    top->repaint();
    ASSERT_TRUE(top->frames().any());
    EXPECT_FALSE(top->frames().vertexMode);

    auto* moved = dynamic_cast<PartElement*>(f.doc().activeModel().at(part));
    ASSERT_NE(moved, nullptr);
    const Vec3 before = moved->position;
    // Read after the repaint above, so that the comparison counts redraws caused by the arrow key.
    const int redraws = top->redrawCount();
    key(f.frame(), Qt::Key_Right);
    // One arrow key moves the part by a grid step of 10; in this view Right runs along x.
    EXPECT_EQ(moved->position.x, before.x + 10);
    EXPECT_TRUE(f.doc().isModified());
    EXPECT_GT(top->redrawCount(), redraws);
    EXPECT_TRUE(top->lastRedrawFull()) << "the first redraw after a new selection saves the rest";
    key(f.frame(), Qt::Key_Right);
    // Right and Left cancel each other, which leaves the part 10 from where it began, while both
    // moves are drawn from the saved picture.
    key(f.frame(), Qt::Key_Left);
    EXPECT_EQ(moved->position.x, before.x + 10);
    EXPECT_FALSE(top->lastRedrawFull()) << "later moves draw only the selection on the saved picture";

    key(f.frame(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(f.doc().isModified());
    EXPECT_TRUE(f.ui.messages.empty()) << f.ui.messages.front().text;
    std::string out;
    // The command line tool reads the file again in its own process, so the check does not rest on
    // the editor's memory. The paths are quoted for the shell.
    ASSERT_EQ(test::runCommand("'" + test::cliPath().string() + "' info --library '" + starterLibrary() + "' '" +
                                   f.model.string() + "'",
                               &out),
              0);
    std::string original;
    ASSERT_EQ(test::runCommand("'" + test::cliPath().string() + "' info --library '" + starterLibrary() + "' '" +
                                   test::bundledSample().string() + "'",
                               &original),
              0);
    // Compared from "centre:" on, because the two runs are given different files. If the word were
    // absent, find would give npos and substr would throw out_of_range.
    EXPECT_NE(out.substr(out.find("centre:")), original.substr(original.find("centre:")))
        << "the saved file has the part moved";
    const std::string text = test::readFile(f.model);
    // Colour 2, then the position 10 0 0, which holds the net move of Right, Right, Left. The
    // saved lines end in CR LF.
    EXPECT_NE(text.find("1 2 10 0 0 1 0 0 0 1 0 0 0 1 3811.dat\r\n"), std::string::npos);
}

TEST(EditorWindow, AClickSelectsThePartUnderItAndOneOnEmptySpaceClearsTheSelection) {
    WindowFixture f(test::bundledSample());
    ASSERT_TRUE(f.start());
    showActive(f.frame());
    key(f.frame(), Qt::Key_F3);
    CVornCADView* top = f.frame().modelView(PanePosition::LeftBottom);
    // A corner of the base plate, away from the walls.
    const Projection p = top->editProjection();
    // The projection turns model units into pane pixels by scaling and then shifting: with a scale
    // of 0.5 and an offset of 300, for instance, -300 lands on pixel 150.
    clickPane(top, QPoint(static_cast<int>(-300 * p.sx + p.ox), static_cast<int>(-300 * p.sy + p.oy)));
    // The base plate is the first part in the sample, so the click must have selected exactly this
    // position.
    const int plate = firstPart(f.doc());
    ASSERT_EQ(f.doc().singleSelectedPosition(), plate);
    top->repaint();
    EXPECT_TRUE(top->frames().any());
    // Close to the corner of the pane, where the fitted model does not reach.
    clickPane(top, QPoint(3, 3));
    EXPECT_TRUE(f.doc().activeModel().selection.empty());
}

TEST(EditorWindow, ClosingKeepsTheLayoutForTheNextStart) {
    // Lives outside the block so that the settings written by the first window are there for the
    // second.
    auto store = std::make_shared<test::TempStore>();
    SplitterPositions saved{};
    QRect placed;
    {
        WindowFixture f(test::bundledSample(), store);
        ASSERT_TRUE(f.start());
        showActive(f.frame());
        f.frame().viewsSplitter()->setColumnInfo(0, 300, 50);
        f.frame().viewsSplitter()->recalcLayout();
        f.frame().modelView(PanePosition::LeftTop)->setFocus();
        // The command below changes the view type of the active view, so the left top pane is made
        // active first.
        f.frame().setActiveView(f.frame().modelView(PanePosition::LeftTop));
        EXPECT_TRUE(f.editor->shell().chain().execute(cmd::View3D));
        test::settle();
        // Read while the window still exists; after the block there is just the store to compare
        // with.
        saved = f.frame().splitterPositions();
        placed = f.frame().normalGeometry();
        EXPECT_TRUE(f.frame().close());
    }
    // 6 is the number the 3D view is stored under. The default of -1 would show that nothing had
    // been written.
    EXPECT_EQ(store->store.getInt(kSettingsSection, "ViewLT", -1), 6);
    WindowFixture again(test::bundledSample(), store);
    // The second start opens no file, so the layout has to come from the settings alone.
    again.options.file.clear();
    ASSERT_TRUE(again.start());
    test::settle();
    EXPECT_EQ(again.frame().splitterPositions(), saved);
    // The size is compared and the position is not, as the window system may place a window where
    // it likes.
    EXPECT_EQ(again.frame().geometry().size(), placed.size());
    EXPECT_EQ(again.frame().modelView(PanePosition::LeftTop)->viewType(), VIEW_3D);
}

// The title names the file at once after Save As and carries the modified mark while there
// are unsaved changes.
TEST(EditorWindow, TitleFollowsTheFileAndTheUnsavedChanges) {
    WindowFixture f(test::bundledSample());
    ASSERT_TRUE(f.start());
    showActive(f.frame());
    EXPECT_EQ(test::shownTitle(f.frame()), "gatehouse.ldr - TALVO");
    key(f.frame(), Qt::Key_F3);
    // Adding a step is enough to change the document, which puts the mark between the file name
    // and the program's name.
    f.frame().commands().action(cmd::AddStep)->trigger();
    test::settle();
    EXPECT_EQ(test::shownTitle(f.frame()), "gatehouse.ldr* - TALVO");

    // The scripted answer to the file dialog, set before the action is triggered because the
    // dialog is answered during the call.
    f.ui.files = {(f.files.path() / "castle.ldr").string()};
    f.frame().commands().action(cmd::FileSaveAs)->trigger();
    test::settle();
    EXPECT_EQ(test::shownTitle(f.frame()), "castle.ldr - TALVO");
    f.frame().commands().action(cmd::FileSaveAs)->trigger();  // unmodified, under the next name
    f.ui.files = {(f.files.path() / "tower.ldr").string()};
    f.frame().commands().action(cmd::FileSaveAs)->trigger();
    test::settle();
    EXPECT_EQ(test::shownTitle(f.frame()), "tower.ldr - TALVO");
}

// The status bar tells where the user is: the active model, and in view mode the step.
TEST(EditorWindow, StatusBarShowsTheModelAndTheStep) {
    WindowFixture f(test::bundledSample());
    ASSERT_TRUE(f.start());
    showActive(f.frame());
    auto* model = f.frame().findChild<QLabel*>("modelName");
    auto* step = f.frame().findChild<QLabel*>("step");
    // findChild gives null when no label has that name, and both pointers are used from here on.
    ASSERT_TRUE(model && step);
    const QString steps = QString::number(f.doc().stepCountWithFinal());
    EXPECT_EQ(model->text(), "gatehouse.ldr");
    EXPECT_EQ(step->text(), "Step 1 of " + steps);
    key(f.frame(), Qt::Key_PageDown);
    EXPECT_EQ(step->text(), "Step 2 of " + steps);
    // isVisible is true only if all parents are visible too, which is why the window was shown
    // first.
    EXPECT_TRUE(step->isVisible());
    key(f.frame(), Qt::Key_F3);
    EXPECT_FALSE(step->isVisible());

    f.frame().commands().action(cmd::NewModel)->trigger();  // answered Cancel: nothing changes
    // Now there is an answer for the dialog, so the same command adds a model and makes it the
    // active one.
    f.ui.subModels = {{"wing.ldr", "Wing"}};
    f.frame().commands().action(cmd::NewModel)->trigger();
    test::settle();
    EXPECT_EQ(model->text(), "wing.ldr");
}

// The shell's own Open (the command before the document takes it over) asks through the Ui,
// starting beside the open model with the model filters; Cancel keeps the model, a chosen file
// opens, joins the recent files and becomes the folder last chosen.
TEST(EditorWindow, TheShellsOpenAsksForTheFileBesideTheOpenModel) {
    WindowFixture f(test::bundledSample());
    ASSERT_TRUE(f.start());
    fs::create_directories(f.files.path() / "more");
    const fs::path other = f.files.path() / "more" / "x.ldr";
    fs::copy_file(f.model, other);

    ShellCommands& shell = f.editor->shell().shellCommands();
    EXPECT_TRUE(shell.execute(cmd::FileOpen));
    ASSERT_EQ(f.ui.fileRequests.size(), 1u);
    const FileDialogRequest& asked = f.ui.fileRequests[0];
    EXPECT_EQ(asked.title, "Open File");
    EXPECT_FALSE(asked.save);
    EXPECT_EQ(asked.folder, f.files.path().string());
    EXPECT_EQ(qtFileFilter(asked.filter),
              "All Ldraw Files (*.dat *.mpd *.ldr);;Model Files (*.dat *.ldr);;Multipart Files (*.mpd);;All Files (*)");
    EXPECT_EQ(f.doc().path(), f.model.string()) << "Cancel";

    f.ui.files = {other.string()};
    EXPECT_TRUE(shell.execute(cmd::FileOpen));
    EXPECT_EQ(f.doc().path(), other.string());
    EXPECT_EQ(settings().savePath, other.parent_path().string());
    EXPECT_EQ(f.editor->shell().recentFiles().paths().front().toStdString(), other.string());
}

// A file named relative to the working folder opens, the working folder stays as it was, and
// the recent files hold the file's real path.
TEST(EditorWindow, RelativePathsCountFromTheWorkingFolderWhichStays) {
    WindowFixture f(test::bundledSample());
    // Starts without a document, so that the file opened below is the one that the path checks
    // speak of.
    f.options.file.clear();
    ASSERT_TRUE(f.start());
    fs::create_directories(f.files.path() / "models");
    fs::copy_file(f.model, f.files.path() / "models" / "x.ldr");
    fs::current_path(f.files.path());
    // Resolved against the working folder set above, so this names the copy made in the models
    // folder.
    ASSERT_TRUE(f.editor->shell().shellCommands().openFile("models/x.ldr"));
    EXPECT_EQ(fs::current_path(), f.files.path());
    // The newest file stands first in the list, with its full path in place of the relative name
    // it was opened by.
    EXPECT_EQ(f.editor->shell().recentFiles().paths().front().toStdString(), (f.files.path() / "models" / "x.ldr").string());
    EXPECT_EQ(f.doc().path(), (f.files.path() / "models" / "x.ldr").string());
}

TEST(EditorWindow, OpensSharedModelsStepsSelectsAndMoves) {
    TALVO_REQUIRE_SHARED();
    test::LibraryOverlay library(test::sharedLibrary());
    EditorFixture f(library.path());
    f.ui.yesNo = {false};  // no Parts.lst to be made: the parts are found in their folders
    f.options.file = QString::fromStdString((test::sharedModels() / "7140-1-X-wingFighter.mpd").string());
    ASSERT_TRUE(f.start());
    showActive(f.frame());
    // Moved parts were upgraded on reading: the document starts modified, and the title says so.
    EXPECT_EQ(test::shownTitle(f.frame()),
              QString("7140-1-X-wingFighter.mpd") + (f.doc().isModified() ? "*" : "") + " - TALVO");
    EXPECT_TRUE(f.doc().models().isMultiPart());
    key(f.frame(), Qt::Key_PageDown);
    EXPECT_EQ(f.doc().currentStep(), 2);
    key(f.frame(), Qt::Key_F3);
    const int part = firstPart(f.doc());
    ASSERT_GE(part, 0);
    for (int k = 0; k <= part; ++k) key(f.frame(), Qt::Key_PageDown);
    auto* moved = dynamic_cast<PartElement*>(f.doc().activeModel().at(part));
    ASSERT_NE(moved, nullptr);
    const Vec3 before = moved->position;
    key(f.frame(), Qt::Key_Up);
    // In the pane that is active here, Up raises z by one grid step of 10.
    EXPECT_EQ(moved->position.z, before.z + 10);
    EXPECT_TRUE(f.doc().isModified());
    // Set before closing, because close asks about the unsaved change and waits for the answer.
    // After No the window closes without saving.
    f.ui.yesNoCancel = {Answer::No};
    EXPECT_TRUE(f.frame().close());
    EXPECT_TRUE(f.ui.asked("The document has been modified!\nSave changes?"));
}

// Ends the whole run with a message when it is not gone within its time: a hang fails at once
// instead of at the test's time limit.
class Watchdog {
public:
    // The thread starts as soon as the object is made. It keeps the pointer to the text, so the
    // text must live as long as the object; the caller below passes a literal.
    Watchdog(std::chrono::seconds limit, const char* what)
        : thread_([this, limit, what] {
              std::unique_lock<std::mutex> lock(lock_);
              // False means that the time ran out with done_ still unset. The predicate makes
              // stray wake-ups harmless and ends the wait at once if done_ was set before it
              // began.
              if (!gone_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "%s took longer than %lld s\n", what, static_cast<long long>(limit.count()));
                  // Ends the process from this thread without running destructors or exit
                  // handlers, which might wait for the thread that hangs.
                  std::_Exit(1);
              }
          }) {}
    ~Watchdog() {
        {
            const std::lock_guard<std::mutex> lock(lock_);
            // Set under the lock, so that it cannot fall between the waiting thread's check and
            // its going to sleep, where the notification would be lost.
            done_ = true;
        }
        gone_.notify_all();
        // The thread uses the members of this object, so it has to end before they are destroyed.
        thread_.join();
    }
    // The thread holds this object's address, which a copy would not share.
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex lock_;
    std::condition_variable gone_;
    bool done_ = false;
    // Declared last because members are built in this order: the thread may use the lock, the
    // condition and the flag from its first moment.
    std::thread thread_;
};

// 40 sections that each place the next one twice, 2^40 bricks: the editor opens the file at
// once, its panes draw the parts as boxes and the status bar says why.
TEST(EditorWindow, AFileThatFansOutOpensWithItsPartsDrawnAsBoxes) {
    TempDir source;
    test::writeFile(source / "fan.mpd", test::fanOutFile(40, "3001.dat"));
    // Made before the fixture and destroyed after it, so the limit covers closing the editor as
    // well as opening the file.
    const Watchdog watchdog(std::chrono::seconds(60), "opening a file that fans out");
    WindowFixture f(source / "fan.mpd");
    ASSERT_TRUE(f.start());
    showActive(f.frame());
    // Each section counts once, however often it is placed, so the count is 40 and not the number
    // of bricks.
    EXPECT_EQ(f.doc().models().countModels(), 40u);
    for (PanePosition p : {PanePosition::LeftTop, PanePosition::RightTop, PanePosition::LeftBottom,
                           PanePosition::RightBottom}) {
        CVornCADView* v = f.frame().modelView(p);
        // The panes must really have drawn within the time, not merely have stayed empty.
        EXPECT_GT(v->redrawCount(), 0) << static_cast<int>(p);
        EXPECT_TRUE(v->renderer().frameValid());
    }
    // The beginning of the message is checked; the reason that follows it is left open.
    EXPECT_TRUE(f.frame().statusBar()->currentMessage().startsWith("Parts drawn as boxes: "))
        << f.frame().statusBar()->currentMessage().toStdString();
}

}  // namespace
}  // namespace talvo
