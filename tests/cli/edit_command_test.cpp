/*
 * Runs talvo-cli edit as a child process and compares the file it writes, or the error it reports,
 * with what the steps should give. Each test hands edit() a model text and a list of steps; edit()
 * turns them into --do arguments and returns the exit status, both streams and the output file. A
 * step can be a command number or a readable name, with its values behind it. Status 1 means a
 * well-formed step that was refused, status 2 a malformed one, and in the cases that check the
 * output neither leaves a file written. Elements are selected by position from 0, and editing
 * needs place-mode first, since a run starts in view mode.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_helpers.h"

namespace talvo::test {
namespace {

// Already quoted for the shell, as edit() expects of its lib argument.
std::string library() { return shellQuote((fixturesDir() / "editlib").string()); }

std::string brickLine(const std::string& colour, const std::string& position) {
    return "1 " + colour + " " + position + " 1 0 0 0 1 0 0 0 1 3001.dat";
}

// Runs talvo-cli edit on the text with the steps; the written file's lines with LF ends, or
// "(not written)".
struct EditRun {
    CliResult result;
    std::string out;
};

// lib is put into the command unquoted, so a caller with another library quotes it first.
EditRun edit(const TempDir& dir, const std::string& text, const std::vector<std::string>& steps,
             const std::string& lib = library()) {
    const std::string in = (dir / "in.ldr").string(), out = (dir / "out.ldr").string();
    writeFile(in, text);
    // The marker replaces the output of an earlier edit in the same folder, so what is read back
    // afterwards comes from this run or is the marker itself.
    writeFile(out, "(not written)");
    std::string args = "edit " + shellQuote(in) + " -o " + shellQuote(out) + " --library " + lib;
    // Quoting makes a step one argument, so blanks, double blanks and even line breaks inside it
    // reach the program.
    for (const std::string& s : steps) args += " --do " + shellQuote(s);
    EditRun r;
    r.result = runCli(dir, args);
    r.out = readFile(out);
    // Every CR is dropped, so these tests say nothing about the kind of line end written.
    std::string lf;
    for (char c : r.out)
        if (c != '\r') lf += c;
    r.out = lf;
    return r;
}

// Both bricks start off the multiples of 10, at x 3 and x 5, so that snapping and moving show in
// the result.
const std::string kTwoBricks = brickLine("4", "3 0 0") + "\n" + brickLine("1", "5 0 0") + "\n";

// Numbers and names may be mixed in one run. The last three steps act on both bricks alike, so the
// growth of the gap between them from 2 (x 3 and 5) to 10 (x 1 and 11) comes from the steps run on
// one brick at a time.
TEST(CliEditTest, MovesSnapsAndColoursOnTheCoarseGrid) {
    TempDir dir;
    const EditRun r = edit(dir, kTwoBricks,
                           {"32922", "select 0", "32962", "select 1", "snap", "select 0,1", "32792", "move-y-", "32879 14"});
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    EXPECT_EQ(r.result.err, "");
    EXPECT_EQ(r.result.out, "");
    EXPECT_EQ(r.out, brickLine("14", "1 -1 0") + "\n" + brickLine("14", "11 -1 0") + "\n0\n");
}

// The two lists match entry by entry, for instance 32922 with place-mode and 57637 with paste, and
// have to stay in the same order when one is extended.
TEST(CliEditTest, ReadableNamesAreTheNumbers) {
    TempDir dir;
    const std::vector<std::string> numbers = {"32922", "select 1", "32819", "32796", "32881", "32882", "32794",
                                              "57634", "57637", "32866", "32955"};
    const std::vector<std::string> names = {"place-mode", "select 1", "rotate-y+", "move-z+", "grid-coarse",
                                            "grid-medium", "move-y-", "copy", "paste", "hide", "ghost"};
    const EditRun a = edit(dir, kTwoBricks, numbers);
    ASSERT_EQ(a.result.status, 0) << a.result.err;
    const EditRun b = edit(dir, kTwoBricks, names);
    ASSERT_EQ(b.result.status, 0) << b.result.err;
    EXPECT_EQ(a.out, b.out);
    // Equal outputs would also come from two runs that did nothing, so one line is pinned. The
    // quarter turn lays the brick's own z axis along x, so move-z+ takes x from 5 to 15 and leaves
    // z at 0; move-y- on the medium grid gives -4.
    EXPECT_NE(a.out.find("0 GHOST 1 1 15 -4 0 0 0 1 0 1 0 -1 0 0 3001.dat"), std::string::npos) << a.out;
}

// Each new element lands behind the one added before it, so the file lists them in the order of
// the steps.
TEST(CliEditTest, EveryAddCommandTakesTheValuesOfItsDialog) {
    TempDir dir;
    const EditRun r = edit(dir, brickLine("4", "0 0 0") + "\n",
                           {"place-mode", "select 0", "add-step", "32785 Hello  world", "add-rotation-step 0 90 0 rel",
                            "add-rotation-end", "add-background sky.bmp", "add-clear", "add-bfc certify ccw",
                            "add-line 0 0 0 10 0 0", "add-triangle 0 0 0 1 0 0 0 1 0", "add-quad 0 0 0 1 0 0 1 1 0 0 1 0",
                            "add-optional-line 0 0 0 1 0 0 0 1 0 0 -1 0", "buffer-exchange b retrieve",
                            "add-part 3024.dat", "add-comment"});
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    // The double blank in the comment survives, keywords are written in capitals and the file name
    // gets quotes. No step names a colour, yet the lines and the part carry 4, the colour of the
    // selected brick. add-comment without a value writes a default text.
    EXPECT_EQ(r.out, brickLine("4", "0 0 0") +
                         "\n0 STEP\n0 WRITE Hello  world\n0 ROTSTEP 0 90 0 REL\n0 ROTSTEP END\n"
                         "0 BACKGROUND \"sky.bmp\"\n0 CLEAR\n0 BFC CERTIFY CCW\n2 4 0 0 0 10 0 0\n"
                         "3 4 0 0 0 1 0 0 0 1 0\n4 4 0 0 0 1 0 0 1 1 0 0 1 0\n5 4 0 0 0 1 0 0 0 1 0 0 -1 0\n"
                         "0 BUFEXCHG B RETRIEVE\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3024.dat\n0 WRITE Type in the comment\n0\n");
}

// Grouping shifts the positions: the note, element 2 of the input, is selected as 3 afterwards.
// Selecting 1 then takes the whole group, so cut removes both bricks and paste puts them behind
// the note. erase removes the pasted bricks again, and the second paste shows that the clipboard
// still holds them. No group line is left in the file.
TEST(CliEditTest, GroupsPasteAsTheirMembersAndModifyTakesAValue) {
    TempDir dir;
    const EditRun r = edit(dir, kTwoBricks + "0 WRITE note\n",
                           {"place-mode", "select 0,1", "group Wing", "select 3", "modify changed", "select 1", "cut",
                            "paste", "erase", "paste"});
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    EXPECT_EQ(r.out, "0 WRITE changed\n" + kTwoBricks + "0\n");
}

TEST(CliEditTest, EnterPositionAndOrientation) {
    TempDir dir;
    EditRun r = edit(dir, kTwoBricks, {"place-mode", "select 0", "enter pos 10.4 0 0", "select 1",
                                       "32953 vector 0 1 0 90"});
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    // The entered 10.4 is written as 10. A turn of 90 degrees about 0 1 0 gives the matrix 0 0 1 0
    // 1 0 -1 0 0 and leaves the brick at x 5.
    EXPECT_EQ(r.out, brickLine("4", "10 0 0") + "\n1 1 5 0 0 0 0 1 0 1 0 -1 0 0 3001.dat\n0\n");

    r = edit(dir, kTwoBricks, {"place-mode", "select 0,1", "enter pos 0 -8 0 matrix 0 0 1 0 1 0 -1 0 0"});
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    // With two bricks selected the matrix turns their positions too: x 3 becomes z -3 and x 5
    // becomes z -5, and then -8 is added to y.
    EXPECT_EQ(r.out, "1 4 0 -8 -3 0 0 1 0 1 0 -1 0 0 3001.dat\n1 1 0 -8 -5 0 0 1 0 1 0 -1 0 0 3001.dat\n0\n");

    // The step is well formed and fails only because two elements are selected, hence status 1 and
    // not 2.
    r = edit(dir, kTwoBricks, {"place-mode", "select 0,1", "enter pos 1 0 0 absolute"});
    EXPECT_EQ(r.result.status, 1);
    EXPECT_NE(r.result.err.find("absolute needs exactly one selected element"), std::string::npos) << r.result.err;
    EXPECT_EQ(r.out, "(not written)");
}

TEST(CliEditTest, UndoAndRedoTakeStepsBackAndDoThemAgain) {
    TempDir dir;
    // Three changes are made and, with the redo counted back, three are undone: the depth goes 3,
    // 2, 1, 2, 1, 0, which is the input again.
    const EditRun back = edit(dir, kTwoBricks, {"place-mode", "select 0,1", "move-x+", "color 14", "erase", "undo",
                                                "undo", "redo", "undo", "undo"});
    ASSERT_EQ(back.result.status, 0) << back.result.err;
    EXPECT_EQ(back.out, kTwoBricks + "0\n");
    const EditRun again = edit(dir, kTwoBricks, {"place-mode", "select 0", "57644" /* nothing undone */});
    EXPECT_EQ(again.result.status, 1);
    EXPECT_NE(again.result.err.find("command 57644 redo (\"Redo\") is disabled; nothing written"), std::string::npos)
        << again.result.err;
    // 57643 is undo by its number; the redo after it brings colour 2 back.
    const EditRun redone = edit(dir, kTwoBricks, {"place-mode", "select 1", "color 2", "57643", "redo"});
    ASSERT_EQ(redone.result.status, 0) << redone.result.err;
    EXPECT_EQ(redone.out, brickLine("4", "3 0 0") + "\n" + brickLine("2", "5 0 0") + "\n0\n");
}

TEST(CliEditTest, RefusedStepsWriteNothing) {
    TempDir dir;
    // main.ldr already places wing.dat, so adding main.ldr to wing.dat (model 2, counted from 1)
    // would make the two contain each other.
    const std::string mpd = "0 FILE main.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 wing.dat\n0 FILE wing.dat\n" +
                            brickLine("4", "0 0 0") + "\n";
    // Each case fails at a step that is well formed but not possible in the state the steps before
    // it have led to, or whose value could not be read back from the file. In the move case 3e38
    // and 1e38 add up to 4e38, beyond the largest single-precision number, about 3.4e38.
    const struct {
        std::string text;
        std::vector<std::string> steps;
        // Only a part of the error text, so a case can leave out the step prefix or the ending.
        std::string message;
    } cases[] = {
        {kTwoBricks, {"32792"}, "step 1 \"32792\": command 32792 move-x+ (\"Move X ->\") is disabled; nothing written"},
        {kTwoBricks, {"select 0"}, "select: the document is in view mode"},
        {kTwoBricks, {"place-mode", "select 2"}, "select: no element at position 2 (the model has 2)"},
        {kTwoBricks, {"place-mode", "paste"}, "command 57637 paste (\"Paste\") is disabled"},
        {kTwoBricks, {"place-mode", "select 0", "move-mode", "add-step"}, "add-step (\"Add Step\") is disabled"},
        {mpd, {"model 2", "place-mode", "add-part main.ldr"}, "You must not include this sub-model since this would"},
        {"0 STEP\n" + kTwoBricks, {"place-mode", "select 0", "select-add 1", "modify"}, "cannot be modified"},
        // Values the next read would not give back: a step that would take a part beyond the
        // coordinates a file holds, a comment that would become new statements.
        {brickLine("4", "3e+38 0 0") + "\n", {"place-mode", "select 0", "enter pos 1e38 0 0 relative"},
         "The selection cannot be moved or turned there"},
        {kTwoBricks, {"place-mode", "add-comment one\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat"},
         "A comment is one line"},
        // Unicode's own line breaks (NEL, the line and paragraph separators) end a line for many readers.
        {kTwoBricks, {"place-mode", "add-comment one\xC2\x85two"}, "A comment is one line"},
        {kTwoBricks, {"place-mode", "add-comment one\xE2\x80\xA8two"}, "A comment is one line"},
        {kTwoBricks, {"place-mode", "add-comment one\xE2\x80\xA9two"}, "A comment is one line"},
        {kTwoBricks, {"place-mode", "select 0,1", "group a\nb"}, "A group name is one line"},
    };
    for (const auto& c : cases) {
        const EditRun r = edit(dir, c.text, c.steps);
        EXPECT_EQ(r.result.status, 1) << c.message;
        EXPECT_NE(r.result.err.find(c.message), std::string::npos) << r.result.err;
        EXPECT_EQ(r.out, "(not written)");
    }
}

// Up is negative y: a brick on a brick goes to y -24, and a plate 8 high on top of that to -32.
// The round brick is undone before the tile goes on the same stud, so the tile sits at y -8,
// straight on element 1. Without a turn it takes over that element's orientation; turn -3 equals
// one quarter turn the other way.
TEST(CliEditTest, AttachPlacesAPartOnAStudOfAnother) {
    TempDir dir;
    const std::string studs = shellQuote((fixturesDir() / "studlib").string());
    const std::string base = brickLine("4", "0 0 0") + "\n" + "1 1 100 0 0 0 0 1 0 1 0 -1 0 0 3001.dat\n";
    const EditRun r = edit(dir, base,
                           {"place-mode", "attach 3001.dat 14 on 0", "attach 3020.dat 2 on 0 stud 8 turn -3",
                            "attach 3062b.dat 0x2FF0000 on 1 stud 2", "undo", "attach 3070b.dat 15 on 1 stud 2"},
                           studs);
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    EXPECT_EQ(r.out, base + brickLine("14", "0 -24 0") + "\n" +
                         // stud 8 of the first brick is under the second: it goes on that one's stud 8
                         "1 2 20 -32 40 0 0 -1 0 1 0 1 0 0 3020.dat\n" +
                         "1 15 90 -8 10 0 0 1 0 1 0 -1 0 0 3070b.dat\n0\n");
    // Uses the file just written, where position 4 is the tile: two base bricks, the brick and the
    // plate come before it.
    const EditRun onTile = edit(dir, r.out, {"place-mode", "attach 3001.dat 4 on 4"}, studs);
    EXPECT_EQ(onTile.result.status, 1);
    EXPECT_NE(onTile.result.err.find("step 2 \"attach 3001.dat 4 on 4\": attach: the element at position 4 has no studs; "
                                     "nothing written"),
              std::string::npos)
        << onTile.result.err;
    EXPECT_EQ(edit(dir, base, {"attach 3001.dat 4 on 0"}, studs).result.status, 1) << "view mode";
    EXPECT_EQ(edit(dir, base, {"place-mode", "attach 3001.dat 4 on 2"}, studs).result.status, 1) << "no element 2";
    // A part the library lacks is named as such, not as a part without receptors.
    const EditRun unknown = edit(dir, base, {"place-mode", "attach nosuch.dat 4 on 0"}, studs);
    EXPECT_EQ(unknown.result.status, 1);
    EXPECT_NE(unknown.result.err.find("attach: the part nosuch.dat could not be loaded; nothing written"),
              std::string::npos)
        << unknown.result.err;
}

// These steps are wrong whatever the model holds: missing, extra or unreadable values, or numbers
// out of range. 1e39 and 1e308 are valid doubles but too large for single precision. A position
// that is merely absent from the model, such as select 2 with two elements, is status 1 instead.
TEST(CliEditTest, MalformedStepsAreUsageErrors) {
    TempDir dir;
    for (const char* step : {"", "select", "select a", "select-add 1,2", "model 0", "frobnicate", "32792 5", "color",
                             "color 0x8000000", "add-line 1 2 3", "add-line 1 2 3 4 5 x",
                             "add-rotation-step 0 0 0 sideways", "add-bfc cw ccw", "buffer-exchange i",
                             "enter vector 0 1 0 200", "enter pos 1 2", "add-part", "enter pos 1e308 0 0 absolute",
                             "add-line 1e39 0 0 1 1 1", "enter matrix 1e39 0 0 0 1 0 0 0 1", "attach",
                             "attach 3001.dat 4", "attach 3001.dat 4 at 0", "attach 3001.dat red on 0",
                             "attach 3001.dat 4 on x", "attach 3001.dat 4 on 0 stud 0", "attach 3001.dat 4 on 0 stud",
                             "attach 3001.dat 4 on 0 turn 1 turn 2", "attach 3001.dat 4 on 0 sideways 1",
                             // A matrix that flattens the part or blows it up, empty positions.
                             "enter matrix 0 0 0 0 0 0 0 0 0", "enter matrix 1e30 0 0 0 1e30 0 0 0 1e30",
                             "enter matrix 1 0 0 0 1 0 0 0 0", "select 1,,2", "select 1,", "select ,1",
                             "add-rotation-step 0 400 -370"}) {
        const EditRun r = edit(dir, kTwoBricks, {"place-mode", step});
        EXPECT_EQ(r.result.status, 2) << step;
        // place-mode is step 1, so the error has to point at step 2.
        EXPECT_NE(r.result.err.find("step 2"), std::string::npos) << step << ": " << r.result.err;
        EXPECT_EQ(r.out, "(not written)");
    }
    // The counterpart of the refused 400 and -370: 360 either way is still in range. Without a
    // mode word the step is written as ABS.
    const EditRun whole = edit(dir, kTwoBricks, {"place-mode", "add-rotation-step 0 360 -360"});
    ASSERT_EQ(whole.result.status, 0) << "a whole turn either way is taken: " << whole.result.err;
    EXPECT_NE(whole.out.find("0 ROTSTEP 0 360 -360 ABS"), std::string::npos) << whole.out;
    // A run without a single --do is a usage error as well.
    const EditRun r = edit(dir, kTwoBricks, {});
    EXPECT_EQ(r.result.status, 2);
}

}  // namespace
}  // namespace talvo::test
