/*
 * Checks that undo and redo give back exact document states. A fixture builds a document over
 * scripted dialogs and a small part library, and its text snapshot of the file, groups, hidden
 * elements, active model and selection is what most comparisons rest on. One table drives a shared
 * round trip: prepare, snapshot, command, snapshot, then undo, redo and undo again with a
 * comparison after each. The tests after it cover menu texts, the modified flag, the memory bound,
 * merged steps and a long pseudo-random run. The table names elements by their positions in the
 * fixture models, so inserting a line into such a model shifts what the rows select.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <utility>

#include "app/settings.h"
#include "edit/document.h"
#include "edit/position_entry.h"
#include "geometry/meta_elements.h"
#include "library_fixture.h"
#include "test_support.h"

namespace talvo::test {
namespace {

// "1 colour x y z a..i 3001.dat".
std::string brick(int colour, const char* placement) {
    return "1 " + std::to_string(colour) + " " + placement + " 3001.dat\n";
}

// Positions: 0, 1 header comments; 2, 3 bricks; 4 STEP; 5 brick; 6 line; 7 triangle; 8 WRITE
// comment; 9 BFC; 10 ROTSTEP; 11 BUFEXCHG; 12 BACKGROUND.
const std::string kModel = "0 Model\n0 Name: model.ldr\n" + brick(4, "0 0 0 1 0 0 0 1 0 0 0 1") +
                           brick(1, "20 -24 10 0 0 1 0 1 0 -1 0 0") + "0 STEP\n" +
                           brick(2, "43 0 7 1 0 0 0 1 0 0 0 1") + "2 24 0 0 0 10 0 0\n" +
                           "3 16 0 0 0 10 0 0 0 0 10\n" + "0 WRITE a note\n" + "0 BFC CERTIFY CCW\n" +
                           "0 ROTSTEP 10 20 30 ABS\n" + "0 BUFEXCHG A STORE\n" + "0 BACKGROUND pic.bmp\n";

// The main model uses the wing twice; the wing holds a brick.
const std::string kTwoModels = "0 FILE main.ldr\n0 Main\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 wing.dat\n" +
                               brick(14, "40 0 0 1 0 0 0 1 0 0 0 1") +
                               "1 4 80 0 0 1 0 0 0 1 0 0 0 1 wing.dat\n0 FILE wing.dat\n0 Wing\n" +
                               brick(1, "0 0 0 1 0 0 0 1 0 0 0 1");

// The scripted dialogs of the element commands, with the sub-model, model and file dialogs.
class UndoUi : public ScriptedUi {
public:
    // Takes one queued answer per call, in order. With an empty queue it returns false and leaves
    // the name and description as they came in.
    bool editSubModel(const std::string&, std::string& name, std::string& description) override {
        if (subModels.empty()) return false;
        std::tie(name, description) = subModels.front();
        subModels.pop_front();
        return true;
    }
    // The same answer comes back at each call until a test changes it. The tests count models from
    // 1 here, so 2 means the wing in kTwoModels.
    int chooseModel(const std::string&, const std::vector<ModelRow>&, int) override { return modelChoice; }
    std::optional<std::string> chooseFile(const FileDialogRequest&) override { return file; }

    std::deque<std::pair<std::string, std::string>> subModels;
    int modelChoice = -1;
    std::optional<std::string> file;
};

// The members are public, unlike in the usual fixture, because the table's steps are free lambdas
// that get a UndoTest& and reach into doc, ui and dir from outside the class.
class UndoTest : public ::testing::Test {
public:
    // The body runs after all members exist, so the context and the document already point to this
    // settings object when its values are filled in. The cache is given the folder explicitly,
    // from the same path.
    UndoTest() {
        settings.vornPath = (fixturesDir() / "editlib").string();
        settings.editOnLoad = 1;
        cache.setLibraryFolder(settings.vornPath);
    }

    // A failed ASSERT leaves only this function, not the test that called it; the failure is
    // recorded and the caller runs on.
    void load(const std::string& text) { ASSERT_TRUE(doc.readDocument(text, "model.ldr")); }
    void select(std::initializer_list<int> positions) {
        // Clearing first makes the result depend only on the positions given. They are added one
        // by one because the order of selection is part of the state compared.
        doc.clearSelection();
        for (int p : positions) doc.addToSelection(p);
    }
    // A command for which the document returns no state is judged by a default CommandState
    // instead of dereferencing an empty optional.
    bool enabled(int id) { return doc.state(id).value_or(CommandState{}).enabled; }
    void run(int id) {
        // Without this check a command that is wrongly disabled could pass unnoticed in tests that
        // look only at the end state.
        ASSERT_TRUE(enabled(id)) << "command " << id << " is disabled";
        doc.execute(id);
    }
    // Everything Undo gives back: what Save writes, what is hidden and grouped (not saved), the
    // active model and its selection.
    std::string shown() {
        // Two states count as equal when these strings match, so a new kind of state that undo has
        // to restore must be added here, or the round trips will not notice its loss.
        std::string out;
        EXPECT_TRUE(doc.models().writeFile(out));
        for (const auto& m : doc.models().models()) {
            out += "-- " + m->name() + ":";
            for (int p = 0; p < static_cast<int>(m->count()); ++p) {
                const ModelElement& e = *m->at(p);
                if (e.hidden) out += " " + std::to_string(p) + " hidden";
                // The group is written as the position of its group element, not as a pointer or
                // name, so the text shows membership and also whether that element came back in
                // the same place.
                if (e.group) out += " " + std::to_string(p) + " in " + std::to_string(m->positionOf(e.group));
            }
            out += "\n";
        }
        out += "active " + std::to_string(doc.models().activePosition()) + ", selected:";
        // Walks the selection list itself rather than the selected flags, so a selection restored
        // in another order gives a different text.
        for (const ModelElement* e : doc.activeModel().selection)
            out += " " + std::to_string(doc.activeModel().positionOf(e));
        return out;
    }

    TempDir dir;
    UndoUi ui;
    AppSettings settings;
    ColorTable colors;
    PartIndex index;
    PartCache cache;
    // Installs pointers to the members above, so these must be declared before it, and the
    // document after it. Destruction runs backwards: the document goes first, while the context
    // and what it points to still exist.
    ScopedContext scope{Context{&ui, &settings, &colors, &index, &cache}};
    CVornCADDoc doc;
};

// One row of the table. The fixture is held as a pointer to a model text, and the two functions
// run on the live fixture at test time, not when the table is built.
struct RoundTrip {
    const char* name;
    const std::string* fixture;
    std::function<void(UndoTest&)> prepare;  // selects, answers the dialogs, runs earlier commands
    std::function<void(UndoTest&)> command;  // the command undone and redone
    // False for commands that alter only what the file does not hold, such as grouping and hiding;
    // they must leave the modified flag clear while still being undoable.
    bool changesFile = true;
};

class UndoRoundTrip : public UndoTest, public ::testing::WithParamInterface<RoundTrip> {};

using T = UndoTest;

// Selects the positions (the selection order counts).
std::function<void(T&)> sel(std::initializer_list<int> positions) {
    // Copied into a vector because the array behind an initializer_list ends with the call, while
    // the returned function runs much later.
    std::vector<int> p(positions);
    return [p](T& t) {
        t.doc.clearSelection();
        for (int q : p) t.doc.addToSelection(q);
    };
}

// Selects, then runs the earlier command.
std::function<void(T&)> after(std::initializer_list<int> positions, int id) {
    auto select = sel(positions);
    // The step run here lands in the history before the command under test, so it is part of the
    // state that undo must come back to.
    return [select, id](T& t) {
        select(t);
        t.run(id);
    };
}

std::function<void(T&)> command(int id) {
    return [id](T& t) { t.run(id); };
}

// Runs the steps in order.
std::function<void(T&)> then(std::function<void(T&)> a, std::function<void(T&)> b) {
    // Both functions are captured by value, since the arguments are usually temporaries that are
    // gone by the time the table row runs.
    return [a, b](T& t) {
        a(t);
        b(t);
    };
}

// One set of four points answers the dialogs of lines, triangles, quads and optional lines alike.
std::array<Vec3, 4> somePoints() { return {Vec3(1, 2, 3), Vec3(4, 5, 6), Vec3(7, 8, 9), Vec3(10, 11, 12)}; }

std::function<void(T&)> points(std::initializer_list<int> positions) {
    return then(sel(positions), [](T& t) { t.ui.pointsAnswer = somePoints(); });
}

std::function<void(T&)> text(std::initializer_list<int> positions, const char* answer) {
    // Captures the bare pointer, not a copy of the text, so the answer must outlive the table; the
    // string literals passed here do.
    return then(sel(positions), [answer](T& t) { t.ui.textAnswer = answer; });
}

// Scripts the group's name and then really creates the group. It serves as preparation for rows
// that act on an existing group, so its own step stays below theirs in the history.
std::function<void(T&)> group(std::initializer_list<int> positions, const char* name) {
    return then(text(positions, name), command(cmd::GroupCreate));
}

// Each name becomes part of a test's name, so it must be unique and hold only letters, digits or
// underscores. A row may leave out the last field, which then says that the command changes the
// file.
const RoundTrip kRoundTrips[] = {
    {"MoveOne", &kModel, sel({3}), command(cmd::MoveXRight)},
    {"MoveSeveral", &kModel, sel({2, 3, 5, 6}), command(cmd::MoveZLeft)},
    {"RotateOne", &kModel, sel({3}), command(cmd::RotateYRight)},
    {"RotateSeveral", &kModel, sel({2, 7}), command(cmd::RotateXLeft)},
    {"Snap", &kModel, sel({5}), command(cmd::SnapToGrid)},
    {"EnterPosition", &kModel,
     then(sel({3}),
          [](T& t) {
              // Stands in for the user filling in the dialog. It reports success only if accept
              // returns something empty, so an entry that is turned down does not count as
              // confirmed.
              t.ui.positionAnswer = [](PositionEntry& e) {
                  e.position = Vec3(10, -8, 30);
                  e.setUseVector(true);
                  e.vector = Vec3(0, 1, 0);
                  e.angle = 90;
                  return e.accept().empty();
              };
          }),
     command(cmd::EnterPosRot)},
    {"AddPart", &kModel, then(sel({3}), [](T& t) { t.ui.partAnswer = PartChoice{0, true, "3024.dat"}; }),
     command(cmd::AddPart)},
    {"AddStep", &kModel, sel({5}), command(cmd::AddStep)},
    {"AddComment", &kModel, text({2}, "hello"), command(cmd::AddComment)},
    {"AddRotationStep", &kModel,
     then(sel({5}), [](T& t) { t.ui.rotationAnswer = ScriptedUi::RotationAnswer{Vec3(0, 90, 0), 0}; }),
     command(cmd::AddRotationStep)},
    {"AddRotationEnd", &kModel, sel({}), command(cmd::AddRotationEnd)},
    {"AddBackground", &kModel, text({0}, "sky.bmp"), command(cmd::AddBackground)},
    {"AddClear", &kModel, sel({6}), command(cmd::AddClear)},
    {"AddBfc", &kModel, then(sel({5}), [](T& t) { t.ui.bfcAnswer = BfcChoice{2, 2, 2, true}; }), command(cmd::AddBfc)},
    {"AddLine", &kModel, points({5}), command(cmd::AddLine)},
    {"AddTriangle", &kModel, points({}), command(cmd::AddTriangle)},
    {"AddQuad", &kModel, points({3}), command(cmd::AddQuad)},
    {"AddOptionalLine", &kModel, points({3}), command(cmd::AddOptionalLine)},
    {"BufferExchange", &kModel, then(sel({4}), [](T& t) { t.ui.bufferAnswer = ScriptedUi::BufferAnswer{3, true}; }),
     command(cmd::BufferExchange)},
    {"ModifyPart", &kModel, text({3}, "3024.dat"), command(cmd::Modify)},
    {"ModifyComment", &kModel, text({8}, "another note"), command(cmd::Modify)},
    {"ModifyLine", &kModel, points({6}), command(cmd::Modify)},
    {"ModifyBfc", &kModel, then(sel({9}), [](T& t) { t.ui.bfcAnswer = BfcChoice{2, 1, 3, false}; }),
     command(cmd::Modify)},
    {"ModifyRotationStep", &kModel,
     then(sel({10}), [](T& t) { t.ui.rotationAnswer = ScriptedUi::RotationAnswer{Vec3(-5, 0, 45), 2}; }),
     command(cmd::Modify)},
    {"ModifyBufferExchange", &kModel,
     then(sel({11}), [](T& t) { t.ui.bufferAnswer = ScriptedUi::BufferAnswer{7, true}; }), command(cmd::Modify)},
    {"ModifyBackground", &kModel, text({12}, "other.bmp"), command(cmd::Modify)},
    {"PartColor", &kModel, then(sel({2, 6, 7}), [](T& t) { t.ui.colorAnswer = 14; }), command(cmd::PartColor)},
    {"PartColorOfANewColour", &kModel,
     then(sel({3}),
          [](T& t) {
              // Defines colour 100 while the dialog is open, and the answer below then picks it,
              // so one command both changes the colour table and recolours the brick.
              t.ui.colorEdits = [](ColorChoice& c) {
                  c.colors->defineCustom(100, Rgba{10, 20, 30, 255}, Rgba{10, 20, 30, 255}, "Night");
                  c.colorsChanged = true;
              };
              t.ui.colorAnswer = 100;
          }),
     command(cmd::PartColor)},
    {"Erase", &kModel, sel({3, 6, 12}), command(cmd::Erase)},
    {"Cut", &kModel, sel({2, 5}), command(cmd::Cut)},
    {"Paste", &kModel, then(after({2, 7}, cmd::Copy), sel({4})), command(cmd::Paste)},
    {"Duplicate", &kModel, sel({5, 2}), command(cmd::Duplicate)},
    {"Group", &kModel, text({2, 5}, "wheels"), command(cmd::GroupCreate), false},
    {"GroupAcrossAGroup", &kModel, then(group({2, 3}, "first"), text({2, 6}, "second")), command(cmd::GroupCreate),
     false},
    {"Ungroup", &kModel, then(group({2, 3}, "pair"), sel({2})), command(cmd::Ungroup), false},
    {"EraseAGroup", &kModel, then(group({2, 5}, "pair"), sel({5})), command(cmd::Erase)},
    {"Hide", &kModel, sel({2, 5, 4}), command(cmd::Hide), false},
    {"Show", &kModel, then(after({2, 5}, cmd::Hide), sel({5})), command(cmd::Show), false},
    {"ShowAll", &kModel, then(after({2, 4, 5}, cmd::Hide), sel({})), command(cmd::ShowAll), false},
    {"Ghost", &kModel, sel({2, 3}), command(cmd::Ghost)},
    {"GhostOff", &kModel, then(after({2, 3}, cmd::Ghost), sel({3})), command(cmd::GhostOff)},
    {"DragMove", &kModel, sel({2, 6}), [](T& t) { t.doc.dragMoveSelection(Vec3(20, 0, -10)); }},
    {"DragCopy", &kModel, sel({3}), [](T& t) { t.doc.dragCopySelection(Vec3(0, -24, 0)); }},
    {"DragPoint", &kModel, sel({7}), [](T& t) { t.doc.dragVertex(1, Vec3(1, 0, 2)); }},
    {"DropRows", &kModel, sel({7, 2}), [](T& t) { t.doc.moveSelectionBefore(4); }},
    {"DropAGroupAtTheEnd", &kModel, group({2, 5}, "pair"), [](T& t) { t.doc.moveSelectionBefore(-1); }},
    {"NewModel", &kTwoModels, [](T& t) { t.ui.subModels.emplace_back("tail.dat", "Tail"); }, command(cmd::NewModel)},
    {"NewModelInAPlainFile", &kModel, [](T& t) { t.ui.subModels.emplace_back("tail.dat", "Tail"); },
     command(cmd::NewModel)},
    {"ImportModel", &kTwoModels,
     [](T& t) {
         // The file is written during preparation because the temporary folder exists only once
         // the fixture does. The scripted file dialog then answers with its path.
         const auto path = t.dir.path() / "engine.ldr";
         writeFile(path, "0 Engine\n" + brick(7, "0 0 0 1 0 0 0 1 0 0 0 1"));
         t.ui.file = path.string();
     },
     command(cmd::ImportModel)},
    {"RemoveAReferencedModel", &kTwoModels, then(sel({3}), [](T& t) { t.ui.modelChoice = 2; }),
     command(cmd::RemoveModel)},
    {"RemoveTheActiveModel", &kTwoModels, then(sel({2}), [](T& t) { t.ui.modelChoice = 1; }),
     command(cmd::RemoveModel)},
    {"ChangeModelInfo", &kTwoModels,
     [](T& t) {
         // Makes the wing the active model, so the queued name and description are meant for it
         // and not for the main model.
         t.doc.selectModel(2);
         t.ui.subModels.emplace_back("fin.dat", "Fin");
     },
     command(cmd::ChangeModelInfo)},
};

// For every command: undo gives back exactly what was there before (what Save writes, and the
// selection, the active model and the modified flag), redo exactly what the command made.
TEST_P(UndoRoundTrip, UndoGivesBackTheStateBeforeAndRedoTheStateAfter) {
    load(*GetParam().fixture);
    GetParam().prepare(*this);
    // Preparation may already have changed the document. Clearing the flag makes this point the
    // saved state, so the flag checked below speaks for the tested command alone.
    doc.markModified(false);
    const std::string before = shown();
    GetParam().command(*this);
    const std::string after = shown();
    // If the command had no effect, every comparison below would hold trivially, so the test stops
    // here.
    ASSERT_NE(after, before) << "the command changed nothing";
    EXPECT_EQ(doc.isModified(), GetParam().changesFile);

    run(cmd::Undo);
    EXPECT_EQ(shown(), before);
    // Undo has to do more than restore the content: it must recognise that it is back at the point
    // marked unmodified above.
    EXPECT_FALSE(doc.isModified());

    run(cmd::Redo);
    EXPECT_EQ(shown(), after);
    EXPECT_EQ(doc.isModified(), GetParam().changesFile);
    EXPECT_FALSE(enabled(cmd::Redo));

    // Redo has to leave the step able to be undone again, with the same result as the first time.
    run(cmd::Undo);
    EXPECT_EQ(shown(), before) << "a second undo after redo";
}

INSTANTIATE_TEST_SUITE_P(EveryEditingCommand, UndoRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const ::testing::TestParamInfo<RoundTrip>& p) { return std::string(p.param.name); });

// Records every notification.
struct Hints : DocumentView {
    // Only stores the hints in the order they arrive, so a test can check the latest one, or that
    // none came.
    void onUpdate(ViewHintSet hint) override { seen.push_back(hint); }
    std::vector<ViewHintSet> seen;
};

TEST_F(UndoTest, MenuTextsNameTheStepAndNothingToUndoDoesNothing) {
    load(kModel);
    Hints hints;
    doc.addView(&hints);
    EXPECT_FALSE(enabled(cmd::Undo));
    EXPECT_FALSE(enabled(cmd::Redo));
    // Called directly on the document, past the disabled menu command: with an empty history both
    // return false and, as checked below, notify no view.
    EXPECT_FALSE(doc.undo());
    EXPECT_FALSE(doc.redo());
    EXPECT_TRUE(hints.seen.empty());
    EXPECT_EQ(doc.state(cmd::Redo)->text, "&Redo\tCtrl+Y");

    select({2});
    run(cmd::MoveXRight);
    ui.colorAnswer = 1;
    run(cmd::PartColor);
    EXPECT_EQ(doc.state(cmd::Undo)->text, "&Undo Part Color\tCtrl+Z");
    run(cmd::Undo);
    // The two steps are Move and then Part Color. After one undo the newest step left to undo is
    // Move, and Part Color is the one to redo.
    EXPECT_EQ(doc.state(cmd::Undo)->text, "&Undo Move\tCtrl+Z");
    EXPECT_EQ(doc.state(cmd::Redo)->text, "&Redo Part Color\tCtrl+Y");
    EXPECT_EQ(hints.seen.back(), static_cast<ViewHintSet>(HintAll));

    ui.positionAnswer = [](PositionEntry& e) {
        e.position = Vec3(0, -8, 0);
        return e.accept().empty();
    };
    run(cmd::EnterPosRot);
    // The doubled ampersand is how menu texts write a literal one; a single ampersand marks the
    // access key.
    EXPECT_EQ(doc.state(cmd::Undo)->text, "&Undo Enter Position && Orientation\tCtrl+Z");
    EXPECT_FALSE(enabled(cmd::Redo)) << "a new change drops what was undone";
    // The recorder is a local, while the document is a fixture member that outlives it, so it must
    // be taken off before the test body ends.
    doc.removeView(&hints);
}

// Undo and redo exchange the elements themselves, so what points to them (a pane's hit
// element, a group) stays good.
TEST_F(UndoTest, ElementsComeBackAsThemselves) {
    load(kModel);
    // This pointer is kept across the erase and compared afterwards. That holds only as long as
    // the history keeps the erased element alive and puts the same object back, instead of
    // rebuilding it from text.
    ModelElement* brick = doc.activeModel().at(3);
    select({3});
    run(cmd::Erase);
    run(cmd::Undo);
    EXPECT_EQ(doc.activeModel().at(3), brick);
    EXPECT_EQ(doc.activeModel().selection, std::vector<ModelElement*>{brick});
    EXPECT_TRUE(brick->selected);
    run(cmd::MoveXLeft);
    run(cmd::Undo);
    EXPECT_EQ(doc.activeModel().at(3), brick);
}

TEST_F(UndoTest, UndoingBackToTheSavedStateClearsModified) {
    load(kModel);
    select({2});
    run(cmd::MoveXRight);
    run(cmd::MoveXRight);
    // The file is written after two moves, so the saved state lies two steps deep. The flag is
    // expected to follow the distance from that point, not from the loaded text.
    ASSERT_TRUE(doc.writeDocument((dir / "saved.ldr").string()));
    EXPECT_FALSE(doc.isModified());
    EXPECT_TRUE(enabled(cmd::Undo)) << "saving keeps the history";
    run(cmd::Undo);
    EXPECT_TRUE(doc.isModified()) << "one move before the file";
    run(cmd::Redo);
    EXPECT_FALSE(doc.isModified());

    run(cmd::Hide);  // not saved: the document still equals its file
    EXPECT_FALSE(doc.isModified());
    run(cmd::Undo);
    EXPECT_FALSE(doc.isModified());
    run(cmd::Undo);
    EXPECT_TRUE(doc.isModified());

    // A new change while the saved state lies ahead: it can no longer be reached.
    select({3});
    // The second move and the hiding have been undone, so this new change drops both from the redo
    // side, and with them the only way back to the saved state.
    run(cmd::MoveZLeft);
    run(cmd::Undo);
    run(cmd::Undo);
    // Back at the loaded text with no steps applied, but the file on disk holds two moves, so the
    // document still differs from it.
    EXPECT_TRUE(doc.isModified());
    run(cmd::Redo);
    run(cmd::Redo);
    // Two steps are applied again, the same depth as when the file was written, but the second is
    // now another move. Comparing depths alone would wrongly call this state saved.
    EXPECT_TRUE(doc.isModified());
}

TEST_F(UndoTest, NewAndOpenForgetTheHistory) {
    load(kModel);
    select({2});
    run(cmd::Erase);
    ASSERT_TRUE(doc.openText(kTwoModels, "two.mpd"));
    EXPECT_FALSE(enabled(cmd::Undo));
    select({2});
    run(cmd::MoveXRight);
    doc.markModified(false);
    ASSERT_TRUE(doc.newDocument());
    EXPECT_FALSE(enabled(cmd::Undo));
    // The steps must really be released, not just made unreachable.
    EXPECT_EQ(doc.history().memoryBytes(), 0u);
}

TEST_F(UndoTest, UndoShowsTheModelTheChangeWasMadeIn) {
    load(kTwoModels);
    // The change is made in model 2 and model 1 is shown before the undo, so the undo has to
    // switch models as well as move the brick back.
    ASSERT_TRUE(doc.selectModel(2));
    select({1});
    run(cmd::MoveXRight);
    ASSERT_TRUE(doc.selectModel(1));
    select({3});
    Hints hints;
    doc.addView(&hints);
    run(cmd::Undo);
    // This position counts from 0 while selectModel counts from 1, so 1 here is the model chosen
    // above with 2.
    EXPECT_EQ(doc.models().activePosition(), 1);
    EXPECT_EQ(doc.activeModel().selection, std::vector<ModelElement*>{doc.activeModel().at(1)});
    // Undo within the shown model ends with HintAll, as the menu test checks; switching to another
    // model needs the stronger hint.
    EXPECT_EQ(hints.seen.back(), static_cast<ViewHintSet>(HintNewContent));
    doc.removeView(&hints);

    // In view mode the selection stays empty.
    doc.setViewMode();
    run(cmd::Redo);
    // The step was recorded with a selection, but redo must not bring it back in view mode.
    EXPECT_TRUE(doc.activeModel().selection.empty());
    EXPECT_EQ(doc.currentStep(), 1);
}

// The history keeps its steps within the memory the setting gives, dropping the oldest; the
// newest step always stays, and the default holds well over a hundred steps of a large move.
TEST_F(UndoTest, TheHistoryIsBoundedByMemory) {
    std::string big;
    for (int k = 0; k < 2000; ++k) big += brick(4, "0 0 0 1 0 0 0 1 0 0 0 1");
    load(big);
    for (int k = 0; k < 2000; ++k) doc.addToSelection(k);
    // Each call adds a step of its own: 150 moves of 2000 bricks must all still be there under the
    // default limit.
    for (int k = 0; k < 150; ++k) doc.moveCommand(cmd::MoveXRight);
    EXPECT_EQ(doc.history().size(), 150u);
    EXPECT_LE(doc.history().memoryBytes(), doc.history().limit());

    // The tests below expect this setting to count in units of 1 << 20 bytes. The next move is
    // made so that the history is trimmed to the new limit.
    settings.undoMemory = 1;
    doc.moveCommand(cmd::MoveXRight);
    EXPECT_LE(doc.history().memoryBytes(), size_t{1} << 20);
    // Even a step larger than the whole limit has to stay, so that the latest change can be
    // undone.
    EXPECT_GE(doc.history().size(), 1u);
    EXPECT_LT(doc.history().size(), 10u);
    while (enabled(cmd::Undo)) run(cmd::Undo);
    EXPECT_TRUE(doc.isModified()) << "the saved state went with the oldest steps";
    // Of the 151 moves only the kept ones could be undone, and size still counts them after the
    // undo. With 4 steps kept, for example, x would be 151 - 4 = 147.
    EXPECT_EQ(doc.activeModel().at(0)->position.x, 151.0 - static_cast<double>(doc.history().size()));  // moved together: 1 unit
}

TEST_F(UndoTest, EditsWithTheSameMergeKeyBecomeOneStep) {
    load(kModel);
    select({2, 3});
    const std::string before = shown();
    for (int k = 0; k < 3; ++k) {
        // The edit has no explicit commit here; it ends with each pass of the loop, and its step
        // is in the history after that.
        DocumentEdit edit(doc, "Move");
        edit.setMergeKey(7);
        doc.moveSelection(edit, Vec3(10, 0, 0), 1);
    }
    EXPECT_EQ(doc.history().size(), 1u);
    // The brick starts at x = 0 and three moves of 10 give 30, so merging has to add up the moves,
    // not keep just the last one.
    EXPECT_EQ(doc.activeModel().at(2)->position.x, 30);
    run(cmd::Undo);
    EXPECT_EQ(shown(), before);
    run(cmd::Redo);
    EXPECT_EQ(doc.activeModel().at(2)->position.x, 30);

    DocumentEdit other(doc, "Move");
    // The name is the same but the key differs, so this must become a second step: the key
    // decides, not the text.
    other.setMergeKey(8);
    doc.moveSelection(other, Vec3(10, 0, 0), 1);
    // Committed by hand because the edit is still alive when the history is counted on the next
    // line.
    other.commit();
    EXPECT_EQ(doc.history().size(), 2u);
}

// A long run of commands, undos and redos over two models (removing and adding models, cutting
// and pasting references to them): undoing all of it gives back the file, and nothing the steps
// hold outlives what it names (the sanitizer build watches).
TEST_F(UndoTest, ALongMixedRunUndoesBackToTheFile) {
    load(kTwoModels);
    // Compares only what Save writes, so hidden elements, groups and the selection play no part in
    // the final check.
    const auto saved = [this] {
        std::string out;
        EXPECT_TRUE(doc.models().writeFile(out));
        return out;
    };
    const std::string file = saved();
    ui.textAnswer = "g";
    ui.colorAnswer = 2;
    // A fixed seed makes each run choose the same commands, so a failure can be repeated.
    unsigned seed = 12345;
    const auto next = [&seed](unsigned n) {
        // The unsigned arithmetic may wrap, which is well defined. The upper bits are used because
        // the low bits of such a generator repeat after short cycles. The bound n must not be 0,
        // as it is a divisor.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    // Undo stands here twice, so it is drawn in about 2 of 18 passes and redo in 1. That lets new
    // changes often start from the middle of the history.
    const int commands[] = {cmd::MoveXRight, cmd::Cut,         cmd::Paste,       cmd::Duplicate, cmd::Erase,
                            cmd::PartColor,  cmd::GroupCreate, cmd::Ungroup,     cmd::Hide,      cmd::ShowAll,
                            cmd::RemoveModel, cmd::NewModel,   cmd::RotateYLeft, cmd::Undo,      cmd::Undo,
                            cmd::Redo,       cmd::ChangeModelInfo, 0 /* rows dropped in the list */};
    for (int k = 0; k < 400; ++k) {
        const size_t models = doc.models().countModels();
        doc.selectModel(1 + static_cast<int>(next(static_cast<unsigned>(models))));
        const int n = static_cast<int>(doc.activeModel().count());
        doc.clearSelection();
        // An empty model is skipped, since next(0) would divide by zero. Otherwise one to three
        // positions are drawn, and the same one may come up twice.
        if (n > 0)
            for (unsigned j = next(3) + 1; j > 0; --j) doc.addToSelection(static_cast<int>(next(static_cast<unsigned>(n))));
        const int id = commands[next(sizeof commands / sizeof *commands)];
        ui.modelChoice = 1 + static_cast<int>(next(static_cast<unsigned>(models)));
        ui.subModels.clear();
        // The loop counter makes the name differ in each pass, so a new or renamed model does not
        // clash with one from an earlier pass.
        ui.subModels.emplace_back("extra" + std::to_string(k) + ".dat", "Extra");
        // The target runs from -1 to n - 1, where -1 drops the rows at the end. With an empty
        // model next(1) gives 0, so the target is -1.
        if (id == 0) doc.moveSelectionBefore(static_cast<int>(next(static_cast<unsigned>(n + 1))) - 1);
        else if (enabled(id)) doc.execute(id);
    }
    while (enabled(cmd::Undo)) run(cmd::Undo);
    // Steps that moved, removed or renamed models are all taken back by now, so the text must
    // match the one from the start byte for byte.
    EXPECT_EQ(saved(), file);
    while (enabled(cmd::Redo)) run(cmd::Redo);
    // By now everything has been redone, so the new document discards the history with all its
    // steps applied, after the undo loop has already passed through the opposite state.
    doc.markModified(false);
    ASSERT_TRUE(doc.newDocument());
}

}  // namespace
}  // namespace talvo::test
