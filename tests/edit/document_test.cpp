/*
 * Drives a document through commands, file dialogs, questions and steps, and checks what reaches
 * the models, the disk and the views. A test puts files into a temporary library folder, queues
 * answers in ctx.ui, calls the document and then reads back the requests, questions and messages
 * kept there and the hints kept by the view. Answers and settings must be in place before the call
 * that uses them, and a dialog that finds no queued file counts as cancelled. Documents reach ctx
 * without being handed it, so a test can make further ones.
 */
#include <gtest/gtest.h>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/error.h"
#include "dialog_ui.h"
#include "common/user_folders.h"
#include "edit/document.h"
#include "geometry/meta_elements.h"
#include "geometry/part_element.h"
#include "geometry/primitive_elements.h"
#include "ldraw/writer.h"
#include "library/scan.h"
#include "mini_library.h"
#include "test_support.h"

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

// Gives each test a small library, a context and a new document with one view attached. The new
// model has four header elements at positions 0 to 3, so what a test appends starts at position 4;
// the closing 0 line of the written text is no element.
class DocumentTest : public ::testing::Test {
protected:
    DocumentTest() {
        makeMiniLibrary(dir.path());
        ctx.settings.author = "Ann";
        ctx.settings.apvt = 1;
        ctx.settings.editOnLoad = 1;
        ctx.settings.autoPartUpgrade = 0;
        doc.newDocument();  // with the author above
        // The view joins after newDocument, so the notification of this first document is not
        // among the hints a test sees.
        doc.addView(&view);
    }
    // Members are destroyed in reverse order, the view before the document, so the document has to
    // let go of its pointer to the view first.
    ~DocumentTest() override { doc.removeView(&view); }

    // Writes one model, counted from 0, with plain \n line ends. The files that save() writes have
    // \r\n instead, so the two texts are not directly comparable.
    std::string text(size_t model = 0) {
        std::string out;
        writeModel(*doc.models().models()[model], out);
        return out;
    }
    // Opens the text as a file of the given name, through the dialog.
    bool openText(const std::string& name, const std::string& content) {
        writeFile(dir / name, content);
        ctx.ui.files.push_back((dir / name).string());
        return doc.open();
    }
    std::optional<CommandState> state(int id) { return doc.state(id); }
    // An id without a command falls back to a default CommandState; use state() where not handled
    // and disabled must be told apart.
    bool enabled(int id) { return doc.state(id).value_or(CommandState{}).enabled; }

    // The order of these members matters: ctx is built from the folder's path and doc works with
    // ctx, so each must exist before the next one and outlive it.
    TempDir dir;
    DocumentContext ctx{dir.path()};
    CVornCADDoc doc;
    RecordingView view;
};

// Three steps of lines: STEP, line, STEP, line, STEP, line.
const char* const kThreeSteps = "0 STEP\n2 24 0 0 0 1 1 1\n0 STEP\n2 24 0 0 0 1 1 1\n0 STEP\n2 24 0 0 0 1 1 1\n";

TEST_F(DocumentTest, NewDocument) {
    // The document is modified, so newDocument asks first. No goes on without saving; Cancel,
    // further down, makes the call fail and keeps the modified flag.
    ctx.ui.yesNoCancel = {Answer::No};
    doc.markModified();
    ASSERT_TRUE(doc.newDocument());
    EXPECT_EQ(doc.title(), "Untitled");
    EXPECT_EQ(doc.path(), "");
    EXPECT_EQ(doc.activeModel().name(), "Untitled.dat");
    EXPECT_EQ(text(), "0 Untitled\n0 Name: Untitled.dat\n0 Author: Ann\n0 Unofficial Model\n0\n");
    EXPECT_TRUE(doc.editMode());
    EXPECT_EQ(doc.editSubMode(), kPlaceMode);
    // In edit mode the current step is -1, which stands for no step; view mode counts its steps
    // from 1.
    EXPECT_EQ(doc.currentStep(), -1);
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(view.hints.back(), HintNewContent | HintNewFile);

    ctx.ui.yesNoCancel = {Answer::Cancel};
    doc.markModified();
    EXPECT_FALSE(doc.newDocument());
    EXPECT_TRUE(doc.isModified());
}

TEST_F(DocumentTest, SaveAsksForANameWhenNeeded) {
    doc.markModified();
    ctx.ui.files = {(dir / "house.dat").string()};
    ASSERT_TRUE(doc.save(false));
    ASSERT_EQ(ctx.ui.fileRequests.size(), 1u);
    // This refers into the recorded requests, so it is read before a later dialog adds another
    // one.
    const FileDialogRequest& r = ctx.ui.fileRequests[0];
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.title, "Save Model");
    EXPECT_EQ(r.defaultExtension, "dat");
    EXPECT_EQ(r.fileName, "Untitled");
    // The folder last chosen is the library's here: the dialog starts outside it.
    EXPECT_EQ(r.folder, dialogStartFolder({}, dir.path()).string());
    // Saving puts the chosen file name into the Name line, while the title line above it stays
    // Untitled.
    EXPECT_EQ(readFile(dir / "house.dat"),
              "0 Untitled\r\n0 Name: house.dat\r\n0 Author: Ann\r\n0 Unofficial Model\r\n0\r\n");
    EXPECT_EQ(doc.title(), "house.dat");
    EXPECT_EQ(doc.path(), (dir / "house.dat").string());
    EXPECT_EQ(ctx.ui.recentFiles, std::vector<std::string>{(dir / "house.dat").string()});
    EXPECT_FALSE(doc.isModified());
    // Searched for among all hints, since it need not be the last one a save sends.
    EXPECT_NE(std::find(view.hints.begin(), view.hints.end(), HintNames), view.hints.end());

    // With a path, Save writes without asking...
    doc.markModified();
    ASSERT_TRUE(doc.save(false));
    EXPECT_EQ(ctx.ui.fileRequests.size(), 1u);
    // ...until the file became multi-part: then it proposes the other kind. Cancel fails.
    ctx.ui.subModels = {{"wheel", "Wheel"}};
    ASSERT_TRUE(doc.execute(cmd::NewModel));
    EXPECT_TRUE(doc.isModified());
    // The document has a path, house.dat, but now holds two models, so the dialog comes up again.
    // No file is queued, which makes it a cancelled dialog: the save fails and the document stays
    // modified.
    EXPECT_FALSE(doc.save(false));
    ASSERT_EQ(ctx.ui.fileRequests.size(), 2u);
    EXPECT_EQ(ctx.ui.fileRequests[1].title, "Save Multipart File");
    EXPECT_EQ(ctx.ui.fileRequests[1].defaultExtension, "mpd");
    EXPECT_TRUE(doc.isModified());

    ctx.ui.files = {(dir / "house.mpd").string()};
    ASSERT_TRUE(doc.save(false));
    const std::string mpd = readFile(dir / "house.mpd");
    // rfind with position 0 can match at the very start only, so this checks how the file begins.
    EXPECT_EQ(mpd.rfind("0 FILE house.dat\r\n0 Untitled\r\n", 0), 0u) << mpd;
    EXPECT_NE(mpd.find("0\r\n0 FILE wheel.dat\r\n0 Wheel\r\n"), std::string::npos) << mpd;
    EXPECT_TRUE(doc.lastSavedMultiPart());
}

// Wherever a file dialog offers LDraw files by "*.dat" it offers "*.ldr" too.
TEST_F(DocumentTest, LdrawFileFiltersListLdrFiles) {
    doc.open();
    doc.save(true);
    doc.execute(cmd::ImportModel);
    doc.models().addModel("sub.ldr", "Sub");  // a multi-part file saves with its own filter
    doc.save(true);
    // All the dialogs are cancelled, as no file is queued; what counts is the request each one
    // leaves: open, save, import and the multi-part save. The exact number makes sure the loop
    // below looks at all of them.
    ASSERT_EQ(ctx.ui.fileRequests.size(), 4u);
    for (const FileDialogRequest& r : ctx.ui.fileRequests) {
        ASSERT_NE(r.filter.find("*.dat"), std::string::npos) << r.title;
        EXPECT_NE(r.filter.find("*.ldr"), std::string::npos) << r.title << ": " << r.filter;
    }
}

TEST_F(DocumentTest, ChangingTheExtensionWarns) {
    ctx.ui.subModels = {{"wheel", "Wheel"}};
    ASSERT_TRUE(doc.newModel());
    ctx.ui.files = {(dir / "set.dat").string()};
    // The second model makes this a multi-part file, for which mpd is proposed, so choosing .dat
    // brings up the warning. The queued No makes the save fail before a file is made.
    ctx.ui.yesNo = {false};
    EXPECT_FALSE(doc.save(true));
    EXPECT_EQ(ctx.ui.questions.back(), kExtensionWarning);
    EXPECT_FALSE(fs::exists(dir / "set.dat"));

    // With the warnings off the same choice is saved without a question. The old questions are
    // cleared first, so that the list being empty speaks for this save alone.
    ctx.settings.showWarnings = 0;
    ctx.ui.questions.clear();
    ctx.ui.files = {(dir / "set.dat").string()};
    EXPECT_TRUE(doc.save(true));
    EXPECT_TRUE(ctx.ui.questions.empty());
    EXPECT_TRUE(fs::exists(dir / "set.dat"));
}

TEST_F(DocumentTest, AFailedSaveLeavesThePreviousFileAndTheModifiedFlag) {
    ctx.ui.files = {(dir / "keep.dat").string()};
    ASSERT_TRUE(doc.save(true));
    const std::string before = readFile(dir / "keep.dat");

    // An element without a file form: nothing of the new text reaches the file.
    doc.activeModel().append(std::make_unique<ModelElement>(99));
    // Set here so that the check below can see the flag survive the failed save.
    doc.markModified();
    EXPECT_FALSE(doc.save(false));
    EXPECT_TRUE(ctx.ui.shownMessage(kSaveFailed));
    EXPECT_EQ(readFile(dir / "keep.dat"), before);
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(doc.path(), (dir / "keep.dat").string());

    // A file that cannot be created.
    doc.activeModel().take(static_cast<int>(doc.activeModel().count()) - 1);
    // The unwritable element has been taken out again, so this failure comes from the target
    // alone: its parent folders do not exist. The document must keep the path and title of its
    // last good save rather than take those of the failed one.
    ctx.ui.files = {(dir / "no" / "such" / "x.dat").string()};
    EXPECT_FALSE(doc.save(true));
    EXPECT_EQ(ctx.ui.messages.back().text, kCreateFailed);
    EXPECT_EQ(ctx.ui.messages.back().icon, MessageIcon::Warning);
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(doc.path(), (dir / "keep.dat").string());
    EXPECT_EQ(doc.title(), "keep.dat");
}

TEST_F(DocumentTest, SaveModifiedAnswers) {
    // One row of the table: result is what saveModified returns, true when the caller may go on,
    // and saved tells whether the file was written. The two differ for No, which goes on without
    // writing: result true, saved false.
    struct Case {
        bool modified;
        std::optional<Answer> answer;  // none: no question expected
        bool dialogAnswered;
        bool result;
        bool saved;
    };
    const Case cases[] = {
        {false, std::nullopt, false, true, false},
        {true, Answer::Cancel, false, false, false},
        {true, Answer::No, false, true, false},
        {true, Answer::Yes, true, true, true},
        {true, Answer::Yes, false, false, false},  // Yes, then Cancel in the file dialog
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i);
        // The counter goes up here, after the trace above has taken it. Each row gets its own file
        // name, so a file written by one row cannot make the check of another pass.
        const fs::path target = dir / ("case" + std::to_string(i++) + ".dat");
        ctx.ui.questions.clear();
        ctx.ui.yesNoCancel.clear();
        if (c.answer) ctx.ui.yesNoCancel.push_back(*c.answer);
        ctx.ui.files.clear();
        if (c.dialogAnswered) ctx.ui.files.push_back(target.string());
        // A new document for each row keeps the path and the modified flag of one row out of the
        // next. With a path left over, Yes would save without the dialog this table wants to see.
        CVornCADDoc fresh;
        fresh.markModified(c.modified);
        EXPECT_EQ(fresh.saveModified(), c.result);
        EXPECT_EQ(ctx.ui.questions.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(ctx.ui.questions[0], kModifiedQuestion);
        }
        EXPECT_EQ(fs::exists(target), c.saved);
    }
}

TEST_F(DocumentTest, OpenNamesASingleModelAfterTheFile) {
    ctx.settings.editOnLoad = 0;
    // The file calls itself old.dat in its Name line, but a single model takes the name of the
    // file it was read from: both the model's name and the element at position 1 change to
    // car.ldr, and that alone does not count as a modification.
    ASSERT_TRUE(openText("car.ldr", "0 Car\n0 Name: old.dat\n" + std::string(kThreeSteps)));
    EXPECT_EQ(ctx.ui.fileRequests.back().title, "Open File");
    EXPECT_EQ(doc.title(), "car.ldr");
    EXPECT_EQ(doc.path(), (dir / "car.ldr").string());
    EXPECT_EQ(ctx.settings.savePath, dir.path().string());
    EXPECT_EQ(doc.activeModel().name(), "car.ldr");
    EXPECT_EQ(doc.activeModel().at(1)->text, "Name: car.ldr");
    EXPECT_FALSE(doc.isModified());
    EXPECT_FALSE(doc.editMode());  // EditOnLoad off: view mode at step 1
    EXPECT_EQ(doc.currentStep(), 1);
    EXPECT_EQ(doc.drawnStep(), -1);
    EXPECT_EQ(view.hints.back(), HintNewContent | HintNewFile);

    EXPECT_TRUE(doc.openFile((dir / "car.ldr").string()));  // recent files, command line
    // Opening by path sends HintSkipNext on top of the hints that opening through the dialog
    // sends.
    EXPECT_EQ(view.hints.back(), HintNewContent | HintSkipNext | HintNewFile);
}

// The file dialogs start beside the document's file, else in the folder last chosen, but never
// inside the library.
TEST_F(DocumentTest, FileDialogsStartBesideTheDocumentOutsideTheLibrary) {
    TempDir work;
    ASSERT_TRUE(openText("m.ldr", "0 Model\n"));  // in the library's folder
    const std::string outside = dialogStartFolder({}, dir.path()).string();
    EXPECT_EQ(doc.dialogFolder(), outside);
    // The document's own file lies inside the library and is passed over, so the folder last
    // chosen gets its turn.
    ctx.settings.savePath = work.path().string();
    EXPECT_EQ(doc.dialogFolder(), work.path().string()) << "the folder last chosen";
    ctx.ui.files = {(work / "away.ldr").string()};
    ASSERT_TRUE(doc.save(true));
    // The folder last chosen now lies in the library, so the expected folder can come only from
    // the document's new path.
    ctx.settings.savePath = (dir / "parts").string();
    EXPECT_EQ(doc.dialogFolder(), work.path().string()) << "beside the document";
}

TEST_F(DocumentTest, AFailedOpenKeepsNoPath) {
    ctx.ui.files = {(dir / "first.dat").string()};
    ASSERT_TRUE(doc.save(true));

    // A file that cannot be opened leaves the document as it was; the message names the file
    // and says why.
    fs::create_directory(dir / "folder.dat");
    // The length is given because the text holds a zero byte, at which a plain C string would end:
    // 0, space, x, zero byte, y and line end make 6.
    writeFile(dir / "binary.dat", std::string("0 x\0y\n", 6));
    const std::pair<std::string, std::string> cases[] = {
        {"missing.dat", "No such file or directory"},
        {"folder.dat", "is a folder, not a file"},
        {"binary.dat", "is not a text file (it holds binary data)"},
    };
    for (const auto& [name, reason] : cases) {
        ctx.ui.files = {(dir / name).string()};
        EXPECT_FALSE(doc.open());
        EXPECT_EQ(ctx.ui.messages.back().text, std::string(kOpenFailed) + "\n" + (dir / name).string() + ": " + reason);
        // The path of the earlier save shows that a failed open has not touched the document.
        EXPECT_EQ(doc.path(), (dir / "first.dat").string());
    }

    // A read answered No leaves one empty, unnamed model and no path: Save must ask.
    ctx.ui.yesNo = {false};
    // LDraw line types run from 0 to 5, so the line that starts with 7 is a read error. By now the
    // old document is gone, unlike in the cases above where the file could not be opened at all.
    EXPECT_FALSE(openText("broken.dat", "0 Broken\n7 bad\n"));
    EXPECT_TRUE(ctx.ui.shownMessage(std::string(kReadFailed) + "\n" + (dir / "broken.dat").string())) << "the message names the file";
    EXPECT_EQ(doc.path(), "");
    EXPECT_EQ(doc.title(), "Untitled");
    ASSERT_EQ(doc.models().countModels(), 1u);
    EXPECT_EQ(doc.activeModel().count(), 0u);
    EXPECT_EQ(doc.activeModel().name(), "");
    // Counted beforehand, so the check sees that save(false) opened one more dialog. Had the path
    // of the broken file been kept, this save would have written the empty model over it.
    const size_t requests = ctx.ui.fileRequests.size();
    EXPECT_FALSE(doc.save(false));  // asks, and the dialog is cancelled
    EXPECT_EQ(ctx.ui.fileRequests.size(), requests + 1);
    EXPECT_EQ(readFile(dir / "broken.dat"), "0 Broken\n7 bad\n");
}

// A model too large for the memory there is: the message names the file, the document is left
// with one empty model and opens the next file as usual.
#if !defined(__SANITIZE_ADDRESS__)
// Pages of address space in use, from /proc/self/statm.
size_t addressSpaceBytes() {
    // The first field of statm is the total size of the address space in pages. If it cannot be
    // read, pages stays 0.
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    return pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}
#endif

TEST_F(DocumentTest, AModelTooLargeForTheMemoryLeavesAnEmptyDocument) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the test allows";
#else
    std::string lines;
    // Each line is 17 bytes, so the file is 6.8 million bytes and its text alone fits into the 48
    // MiB allowed below. Those 48 MiB are about 125 bytes for each of the 400000 lines, and it is
    // the elements made from them that have to use this up.
    for (int i = 0; i < 400000; ++i) lines += "2 24 0 0 0 1 1 1\n";
    writeFile(dir / "large.ldr", lines);
    writeFile(dir / "small.ldr", kThreeSteps);
    lines = {};
    const pid_t pid = ::fork();
    // The limit is set in a child process, so that it does not bind the tests that follow. Failed
    // expectations in the child would not reach the parent either, so its findings are gathered in
    // flags and returned as the exit code, 0 or 3. Leaving through _exit skips the child's
    // destructors, and the fixture is cleaned up by the parent alone.
    if (pid == 0) {
        // The limit is what the process uses now plus 48 MiB, since a fixed number would depend on
        // how much the test program has already mapped.
        const rlimit limit{addressSpaceBytes() + (48u << 20), RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &limit);
        const bool opened = doc.openFile((dir / "large.ldr").string());
        const bool named = ctx.ui.messages.back().text == outOfMemoryMessage((dir / "large.ldr").string());
        const bool empty = doc.models().countModels() == 1 && doc.activeModel().count() == 0 && doc.path().empty();
        const bool reported = doc.lastReadReport().outOfMemory;
        // The small file opens under the same limit, so the memory of the failed read must have
        // become usable again. Its 6 elements are three STEP lines and three lines.
        const bool next = doc.openFile((dir / "small.ldr").string()) && doc.activeModel().count() == 6;
        ::_exit(!opened && named && empty && reported && next ? 0 : 3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Checked first, because the exit code has a meaning only for a child that ended by itself.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

// Without a change of the working folder, a part typed in after opening is still found beside
// the document's file.
TEST_F(DocumentTest, NamesTypedInAreLookedForBesideTheDocument) {
    fs::create_directory(dir / "work");
    writeFile(dir / "work" / "local.dat", "2 24 0 0 0 1 1 1\n");
    writeFile(dir / "work" / "m.ldr", "0 Model\n");
    ASSERT_TRUE(doc.openFile((dir / "work" / "m.ldr").string()));
    doc.setEditMode(kPlaceMode);
    ASSERT_TRUE(doc.addPartByName("local.dat"));
    const ModelElement* added = doc.activeModel().at(static_cast<int>(doc.activeModel().count()) - 1);
    // The definition shows that the part was found in the document's folder, and its one element
    // that it is the file written above. The cache must not have noted the name as missing on the
    // way.
    ASSERT_NE(added->definition, nullptr);
    EXPECT_EQ(added->definition->count(), 1u);
    EXPECT_FALSE(ctx.cache.wasMissing("local.dat"));
}

TEST_F(DocumentTest, AddPartOfAMovedFileAddsThePartItMovedTo) {
    writeFile(dir / "parts" / "old.dat", "0 ~Moved to 3001\n");
    writeFile(dir / "parts" / "older.dat", "0 ~Moved to old\n");
    writeFile(dir / "parts" / "loop.dat", "0 ~Moved to loop\n");
    ASSERT_TRUE(openText("m.ldr", "0 Model\n"));
    doc.setEditMode(kPlaceMode);
    const struct {
        const char* typed;
        const char* added;
    } cases[] = {{"old.dat", "3001.dat"}, {"older.dat", "3001.dat"}, {"loop.dat", "loop.dat"}};
    // older.dat takes two moves, to old and from there to 3001. loop.dat names itself as its
    // target, so following it has to end somewhere: the part is added under its own name.
    for (const auto& c : cases) {
        ASSERT_TRUE(doc.addPartByName(c.typed)) << c.typed;
        const ModelElement* added = doc.activeModel().at(static_cast<int>(doc.activeModel().count()) - 1);
        EXPECT_EQ(added->text, c.added) << c.typed;
    }
}

TEST_F(DocumentTest, StepNavigationInViewMode) {
    ASSERT_TRUE(openText("steps.dat", kThreeSteps));
    doc.setViewMode();
    EXPECT_EQ(view.hints.back(), HintMode);
    // The finished model counts as a step of its own while apvt is 1, as the fixture sets it: 3 +
    // 1 = 4. At the end of the test apvt is 0 and the count is 3.
    EXPECT_EQ(doc.stepCountWithFinal(), 4);  // three steps and the finished model
    EXPECT_FALSE(enabled(cmd::NavFirst));
    EXPECT_TRUE(enabled(cmd::NavNext));

    doc.execute(cmd::NavLast);
    EXPECT_EQ(doc.currentStep(), 4);
    // Going forward, the drawn step is the one that was left: from 1 to 4 it is 1, and so it is
    // from 1 to 2 further down. Going back to step 1 makes it 0.
    EXPECT_EQ(doc.drawnStep(), 1);
    EXPECT_FALSE(enabled(cmd::NavNext));
    EXPECT_FALSE(enabled(cmd::NavLast));
    EXPECT_TRUE(enabled(cmd::NavPrev));

    EXPECT_TRUE(doc.advanceStepOnClick());  // past the last step: back to the first
    EXPECT_EQ(doc.currentStep(), 1);
    EXPECT_EQ(doc.drawnStep(), 0);
    EXPECT_EQ(view.hints.back(), HintRedraw);
    doc.advanceStepOnClick();
    EXPECT_EQ(doc.currentStep(), 2);
    EXPECT_EQ(doc.drawnStep(), 1);
    // From step 1 to 2 the picture just grows, so the hint allows adding to it; the jump back to
    // step 1 above asked for a full redraw.
    EXPECT_EQ(view.hints.back(), HintRedraw | HintIncremental);
    doc.execute(cmd::NavPrev);
    EXPECT_EQ(doc.currentStep(), 1);
    EXPECT_EQ(doc.drawnStep(), 0);

    doc.enterOutputMode();
    EXPECT_FALSE(enabled(cmd::NavNext));
    const size_t hints = view.hints.size();
    doc.advanceStepOnClick();
    EXPECT_EQ(view.hints.size(), hints);  // nothing is sent while printing
    // The click made in output mode has no lasting effect: the document is at step 1 again, as it
    // was on entering.
    doc.leaveOutputMode();
    EXPECT_EQ(doc.currentStep(), 1);
    EXPECT_FALSE(doc.outputMode());

    ctx.settings.apvt = 0;
    EXPECT_EQ(doc.stepCountWithFinal(), 3);
}

TEST_F(DocumentTest, ElementNavigationInEditMode) {
    ASSERT_TRUE(openText("lines.dat", kThreeSteps));
    ASSERT_TRUE(doc.editMode());
    // The model has STEP at positions 0, 2 and 4 and lines at 1, 3 and 5, so this selects the
    // three lines.
    for (int p : {1, 3, 5}) doc.addToSelection(p);
    EXPECT_TRUE(enabled(cmd::NavPrev));
    doc.execute(cmd::NavPrev);  // several selected: asks for position -2, which clears
    EXPECT_TRUE(doc.activeModel().selection.empty());
    EXPECT_EQ(view.hints.back(), HintSelection);
    doc.execute(cmd::NavNext);  // none selected: the first element
    EXPECT_EQ(doc.singleSelectedPosition(), 0);
    EXPECT_FALSE(enabled(cmd::NavFirst));
    EXPECT_FALSE(enabled(cmd::NavPrev));
    doc.execute(cmd::NavLast);
    EXPECT_EQ(doc.singleSelectedPosition(), 5);
    EXPECT_FALSE(enabled(cmd::NavNext));
    EXPECT_TRUE(enabled(cmd::NavFirst));
    // A click moves on through the steps in view mode only; in edit mode it reports that nothing
    // was done.
    EXPECT_EQ(doc.advanceStepOnClick(), false);
}

TEST_F(DocumentTest, SelectionTakesGroupsWhole) {
    ElementList& m = doc.activeModel();
    auto group = std::make_unique<GroupElement>();
    // The model takes ownership of the group in the next line, so a plain pointer is kept for
    // adding members and comparing.
    GroupElement* g = group.get();
    m.append(std::move(group));  // position 4, after the header
    for (int i = 0; i < 3; ++i) m.append(std::make_unique<LineElement>());  // 5, 6, 7
    g->addMember(m.at(5));
    g->addMember(m.at(7));

    EXPECT_TRUE(doc.selectElement(7, true));
    // The element asked for comes first, then its group, then the other members. The line at
    // position 6 is in no group and stays out.
    EXPECT_EQ(m.selection, (std::vector<ModelElement*>{m.at(7), g, m.at(5)}));
    EXPECT_EQ(view.hints.back(), HintSelection);
    EXPECT_TRUE(doc.selectElement(8, true));
    EXPECT_TRUE(m.selection.empty());  // a position outside the model clears

    doc.keys.ctrlOrShift = true;
    // With the key held the selection grows: the line at 6, then through the line at 5 the whole
    // group. That makes 4 elements, three lines and the group, of which 1 is a group.
    EXPECT_TRUE(doc.selectElement(6, false));
    EXPECT_TRUE(doc.selectElement(5, false));
    EXPECT_EQ(view.hints.back(), HintSelection | HintRedraw);
    EXPECT_EQ(doc.countSelected(COUNT_ALL), 4);
    EXPECT_EQ(doc.countSelected(COUNT_GROUPS), 1);
    EXPECT_FALSE(doc.selectElement(-1, false));  // adding nothing fails
    doc.keys.ctrlOrShift = false;

    EXPECT_TRUE(doc.deselectElement(7, false));  // a member takes its group along
    EXPECT_EQ(m.selection, (std::vector<ModelElement*>{m.at(6)}));
    EXPECT_FALSE(m.at(5)->selected || g->selected);
    EXPECT_FALSE(doc.selectElement(6, true));  // already the only selected element
    // New elements go in right after the selected one: 6 + 1 = 7.
    EXPECT_EQ(doc.insertionPoint(), 7);

    // Drawing up to the selection: with Tab held the redraw waits for the key's release.
    ctx.settings.drawToSelection = 1;
    doc.keys.tab = true;
    EXPECT_TRUE(doc.selectElement(0, true));
    EXPECT_EQ(view.hints.back(), HintSelection);
    EXPECT_TRUE(doc.pendingRedraw());
    doc.keyReleased();
    EXPECT_EQ(view.hints.back(), HintAll);
    EXPECT_FALSE(doc.pendingRedraw());
    // With Tab up again the next selection redraws at once, and nothing is left pending.
    doc.keys.tab = false;
    EXPECT_TRUE(doc.selectElement(1, false));
    EXPECT_EQ(view.hints.back(), HintRedraw);
}

TEST_F(DocumentTest, ModesAndTheirChecks) {
    EXPECT_TRUE(state(cmd::PlaceMode)->checked);
    doc.execute(cmd::MoveMode);
    EXPECT_EQ(view.hints.back(), HintSubMode);
    EXPECT_TRUE(state(cmd::MoveMode)->checked);
    EXPECT_FALSE(state(cmd::PlaceMode)->checked);
    const size_t hints = view.hints.size();
    doc.execute(cmd::MoveMode);
    EXPECT_EQ(view.hints.size(), hints);  // no change, no notification

    doc.addToSelection(0);
    // Going to view mode drops the selection and starts at step 1. The zoom commands are disabled
    // there.
    doc.execute(cmd::ViewMode);
    EXPECT_EQ(view.hints.back(), HintMode);
    EXPECT_TRUE(state(cmd::ViewMode)->checked);
    EXPECT_FALSE(state(cmd::MoveMode)->checked);
    EXPECT_TRUE(doc.activeModel().selection.empty());
    EXPECT_EQ(doc.currentStep(), 1);
    EXPECT_FALSE(enabled(cmd::Zoom300));

    // One command leads from view mode straight into an edit sub-mode. As the main mode changes
    // too, the views get HintMode and not the HintSubMode sent between sub-modes.
    doc.execute(cmd::SizeMode);
    EXPECT_EQ(view.hints.back(), HintMode);
    EXPECT_EQ(doc.editSubMode(), kSizeMode);
    EXPECT_EQ(doc.currentStep(), -1);
    // The zoom commands have consecutive ids, and the fourth stands for 100 percent. The
    // percentage is combined into the hint; for ZoomFit, below, it is left at 0.
    doc.execute(cmd::Zoom300 + 3);
    EXPECT_EQ(view.hints.back(), HintZoom | 100u);
    doc.execute(cmd::ZoomFit);
    EXPECT_EQ(view.hints.back(), HintZoom);
}

TEST_F(DocumentTest, CommandCatalogue) {
    struct Case {
        int id;
        bool handled, enabled;
    };
    // A new document: not modified, one model, nothing selected, in edit mode.
    const Case cases[] = {
        {cmd::FileNew, true, true},        {cmd::FileOpen, true, true},      {cmd::FileSave, true, false},
        {cmd::FileSaveAs, true, true},     {cmd::Undo, true, false},     {cmd::NewModel, true, true},
        {cmd::ImportModel, true, true},    {cmd::SelectModel, true, false},  {cmd::RemoveModel, true, false},
        {cmd::ExportModels, true, false},  {cmd::ChangeModelInfo, true, false}, {cmd::Refresh, true, false},
        {cmd::ScanParts, true, true},      {cmd::Zoom300, true, true},       {cmd::MoveXRight, true, false},
    };
    for (const Case& c : cases) {
        const std::optional<CommandState> s = state(c.id);
        // A command that is disabled still has a state; no state at all means that the document
        // does not handle the id.
        EXPECT_EQ(s.has_value(), c.handled) << c.id;
        if (s) {
            EXPECT_EQ(s->enabled, c.enabled) << c.id;
        }
    }
    EXPECT_TRUE(doc.execute(cmd::Undo)) << "handled, and does nothing while disabled";
    EXPECT_EQ(state(cmd::Undo)->text, "&Undo\tCtrl+Z");

    doc.markModified();
    EXPECT_TRUE(enabled(cmd::FileSave));
    doc.addToSelection(0);
    EXPECT_FALSE(enabled(cmd::Refresh));  // a comment is no content
    doc.activeModel().append(std::make_unique<LineElement>());
    // The new line is at position 4, right after the four header elements. With it in the
    // selection, the comment selected before no longer keeps Refresh disabled.
    doc.addToSelection(4);
    EXPECT_TRUE(enabled(cmd::Refresh));
    ctx.ui.subModels = {{"b", "B"}};
    doc.execute(cmd::NewModel);
    EXPECT_TRUE(enabled(cmd::SelectModel));
    EXPECT_TRUE(enabled(cmd::ExportModels));

    // Commands added later share the catalogue; an error they raise is shown.
    doc.addCommand(4242, {[] { return CommandState{true, false}; }, [] { throw CVCError(kMemoryProblems); }});
    // The error raised by the action does not leave execute: its text becomes a message, and the
    // command still counts as handled.
    EXPECT_TRUE(doc.execute(4242));
    EXPECT_EQ(ctx.ui.messages.back().text, kMemoryProblems);
}

TEST_F(DocumentTest, MultipartCommandsMarkTheDocument) {
    ASSERT_TRUE(openText("set.mpd", "0 FILE a.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 b.ldr\n0 FILE b.ldr\n0 B\n"
                                    "0 FILE c.ldr\n0 C\n"));
    EXPECT_FALSE(doc.isModified());
    // The choices of the dialog count from 1 and the positions of the models from 0, so choice 2
    // makes the model at position 1 active.
    ctx.ui.modelChoices = {2};
    ASSERT_TRUE(doc.execute(cmd::SelectModel));
    EXPECT_EQ(doc.models().activePosition(), 1);
    EXPECT_EQ(view.hints.back(), HintNewContent);
    EXPECT_FALSE(doc.isModified());  // selecting changes nothing in the file

    ctx.ui.subModels = {{"b.ldr", "Bee"}};
    doc.execute(cmd::ChangeModelInfo);
    EXPECT_EQ(view.hints.back(), HintModelInfo);
    EXPECT_TRUE(doc.isModified());

    // Removing a model that is not the active one still changes the file.
    doc.markModified(false);
    // Choice 3 is c.ldr. The active model b.ldr comes before it and keeps position 1. The flag was
    // cleared above, so it can only come from this removal.
    ctx.ui.modelChoices = {3};
    doc.execute(cmd::RemoveModel);
    EXPECT_EQ(doc.models().countModels(), 2u);
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(view.hints.back(), HintAll);
    EXPECT_EQ(doc.models().activePosition(), 1);

    ctx.ui.folders = {dir.path().string()};
    fs::create_directory(dir / "out");
    // The export writes the models as separate files into the chosen folder, each under its own
    // model name.
    ctx.ui.folders = {(dir / "out").string()};
    doc.execute(cmd::ExportModels);
    EXPECT_TRUE(fs::exists(dir / "out" / "a.ldr"));
    EXPECT_TRUE(fs::exists(dir / "out" / "b.ldr"));
}

TEST_F(DocumentTest, PartUpgradeAfterReading) {
    writeFile(dir / "parts" / "old.dat", "0 ~Moved to 3001\n");
    writeFile(dir / "parts" / "gone.dat", "0 ~Moved to nowhere\n");
    writeFile(dir / "parts" / "via.dat", "0 ~Moved to gone\n");
    // The loop writes one file more than the limit: m0 needs longest + 1 moves to reach 3001, m1
    // exactly longest. Taken from the constant, the two cases stay on either side of the limit if
    // it changes.
    const int longest = PartElement::kMaxMoveChain;
    for (int k = 0; k <= longest; ++k)
        writeFile(dir / "parts" / ("m" + std::to_string(k) + ".dat"),
                  "0 ~Moved to " + (k == longest ? std::string("3001") : "m" + std::to_string(k + 1)) + "\n");
    const std::string model = "1 4 0 0 0 1 0 0 0 1 0 0 0 1 old.dat\n";
    // One row for each way the setting can go: 0 leaves the parts alone, 1 asks and 2 upgrades
    // without asking. Just the rows that upgrade expect a message and a modified document.
    struct Case {
        int setting;
        std::optional<bool> answer;  // the question, when asked
        const char* file;
        const char* message;  // null: none
        bool modified;
    };
    const Case cases[] = {
        {0, std::nullopt, "old.dat", nullptr, false},
        {1, false, "old.dat", nullptr, false},
        {1, true, "3001.dat", kUpgradeDone, true},
        {2, std::nullopt, "3001.dat", kUpgradeDone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        ctx.settings.autoPartUpgrade = c.setting;
        ctx.ui.questions.clear();
        ctx.ui.messages.clear();
        if (c.answer) ctx.ui.yesNo = {*c.answer};
        ASSERT_TRUE(doc.readDocument(model, (dir / "m.dat").string()));
        EXPECT_EQ(ctx.ui.questions, c.answer ? std::vector<std::string>{kUpgradeQuestion} : std::vector<std::string>{});
        EXPECT_EQ(doc.activeModel().at(0)->text, c.file);
        EXPECT_EQ(ctx.ui.messages.empty(), c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(ctx.ui.messages.back().text, c.message);
        }
        EXPECT_EQ(doc.isModified(), c.modified);
    }
    // An answer with "Don't ask again" ticked becomes the setting: the next file is not asked.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        ctx.settings.autoPartUpgrade = 1;
        ctx.ui.questions.clear();
        ctx.ui.yesNo = {yes};
        ctx.ui.dontAsk = {true};
        ASSERT_TRUE(doc.readDocument(model, (dir / "m.dat").string()));
        // Yes turns the setting from 1 into 2 and No turns it into 0, so the second read below
        // follows the answer without asking, and one question remains after two reads.
        EXPECT_EQ(ctx.settings.autoPartUpgrade, yes ? 2 : 0);
        ASSERT_TRUE(doc.readDocument(model, (dir / "m.dat").string()));
        EXPECT_EQ(ctx.ui.questions.size(), 1u);
        EXPECT_EQ(doc.activeModel().at(0)->text, yes ? "3001.dat" : "old.dat");
    }
    ctx.settings.autoPartUpgrade = 2;
    // A part whose new number is not in the library keeps its file, and the document is
    // modified all the same (what could be upgraded was).
    ctx.ui.messages.clear();
    // Both parts have moved, but the target of gone.dat does not exist. One success and one
    // failure in the same file give the failure message, while the first part still becomes
    // 3001.dat.
    ASSERT_TRUE(doc.readDocument(model + "1 4 0 0 0 1 0 0 0 1 0 0 0 1 gone.dat\n", (dir / "m.dat").string()));
    EXPECT_EQ(ctx.ui.messages.back().text, kUpgradeFailed);
    EXPECT_EQ(ctx.ui.messages.back().icon, MessageIcon::Error);
    EXPECT_EQ(doc.activeModel().at(0)->text, "3001.dat");
    EXPECT_EQ(doc.activeModel().at(1)->text, "gone.dat");
    EXPECT_TRUE(doc.isModified());

    // Chains of moves: one whose end is missing, and one of more moves than an upgrade follows
    // (m0 -> m1 -> ... -> 3001), fail and leave the reference on its own file; one of exactly
    // that many moves reaches the part.
    const std::pair<std::string, std::string> chains[] = {
        {"via.dat", "via.dat"}, {"m0.dat", "m0.dat"}, {"m1.dat", "3001.dat"}};
    // via.dat moves to gone, and from there to a part that does not exist. The reference must then
    // stay on via.dat and not stop halfway on gone.dat.
    for (const auto& [from, to] : chains) {
        ASSERT_TRUE(doc.readDocument("1 4 0 0 0 1 0 0 0 1 0 0 0 1 " + from + "\n", (dir / "m.dat").string()));
        EXPECT_EQ(doc.activeModel().at(0)->text, to) << from;
        EXPECT_EQ(ctx.ui.messages.back().text, to == from ? kUpgradeFailed : kUpgradeDone) << from;
    }
}

TEST_F(DocumentTest, ScanCommands) {
    writeFile(dir / "Parts.lst", "3001.dat      Brick 2 x 4\n");
    ASSERT_TRUE(ctx.index.loadFrom(dir.path()));
    installModelScan(ctx.index);
    ASSERT_TRUE(ctx.index.loadFrom(dir.path()));  // models now come with the index
    // Kept to compare with Parts.old, which must hold this list after the new one is written.
    const std::string original = readFile(dir / "Parts.lst");

    // Nothing new among the parts (both.dat and late.dat are new in the mini library: drop them).
    fs::remove(dir / "parts" / "both.dat");
    fs::remove(dir / "parts" / "late.dat");
    doc.markModified();
    // The document is modified, so the scan asks first; No lets it go on without saving.
    ctx.ui.yesNoCancel = {Answer::No};
    EXPECT_TRUE(doc.execute(cmd::ScanParts));
    EXPECT_EQ(ctx.ui.messages.back().text, kNoNewParts);
    EXPECT_TRUE(doc.isModified());  // the document is left as it was
    ctx.ui.yesNoCancel = {Answer::No};
    doc.scanModels();
    EXPECT_EQ(ctx.ui.messages.back().text, kNoNewModels);

    // A new part: asked to write Parts.lst; the document starts anew and the cache is emptied.
    writeFile(dir / "parts" / "3002.dat", "0 Brick 2 x 3\n");
    writeFile(dir / "parts" / "old.dat", "0 ~Moved to 3001\n");
    ctx.ui.yesNo = {true};
    ctx.ui.yesNoCancel = {Answer::No};
    // Puts a part into the cache, so that the size of 0 checked below shows that the scan emptied
    // it.
    ctx.cache.acquire("3001.dat");
    EXPECT_TRUE(doc.scanParts());
    EXPECT_EQ(ctx.ui.questions.back(), kNewPartsQuestion);
    EXPECT_EQ(readFile(dir / "Parts.old"), original);
    // The new part has its line ahead of the old one, and old.dat, which merely points to 3001,
    // has none. The insert puts the carriage return behind the first 78 characters, where the
    // written file has it.
    EXPECT_EQ(readFile(dir / "Parts.lst"), partsListLine({"3002.dat", "Brick 2 x 3"}).insert(78, "\r") +
                                                partsListLine({"3001.dat", "Brick 2 x 4"}).insert(78, "\r"));
    EXPECT_EQ(ctx.cache.size(), 0u);
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(doc.path(), "");
    EXPECT_EQ(view.partTreeRebuilds, 1);
    // The size is unsigned, so size() - 2 would wrap around with fewer than two hints. The views
    // hear of the changed library before they are told to redraw everything.
    ASSERT_GE(view.hints.size(), 2u);
    EXPECT_EQ(view.hints[view.hints.size() - 2], HintLibrary);
    EXPECT_EQ(view.hints.back(), HintAll);

    // Cancel at the question about the modified document: nothing happens.
    doc.markModified();
    ctx.ui.yesNoCancel = {Answer::Cancel};
    writeFile(dir / "parts" / "3003.dat", "0 Brick 2 x 2\n");
    // Cancel ends the command before the index changes: 3003.dat is in the folder, but looking it
    // up gives 0.
    EXPECT_FALSE(doc.scanParts());
    EXPECT_EQ(ctx.index.find("3003.dat"), 0u);
}

}  // namespace
}  // namespace talvo::test
