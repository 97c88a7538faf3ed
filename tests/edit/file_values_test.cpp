// Edits that would make values the reader does not read back as they were are refused, with a
// message, and change nothing: a coordinate beyond single precision would make its line
// unreadable, a line break in a comment would start new statements.
#include <gtest/gtest.h>

#include "edit/position_entry.h"
#include "edit_fixture.h"
#include "geometry/meta_elements.h"
#include "ldraw/reader.h"

namespace talvo::test {
namespace {

class FileValues : public EditTest {
protected:
    // What a new read of the written file gives, as text.
    std::string reread() {
        const std::string text = written();
        CVornCADDoc again;
        EXPECT_TRUE(again.readDocument(text, "again.ldr"));
        std::string out;
        EXPECT_TRUE(again.models().writeFile(out));
        return out;
    }
    // Runs the command and expects it to be refused with a message, the model as before.
    void expectRefused(int id, const std::string& what) {
        const std::string before = written();
        const int messages = lib.ui.messages;
        run(id);
        EXPECT_EQ(lib.ui.messages, messages + 1) << what;
        EXPECT_EQ(written(), before) << what;
    }
};

TEST_F(FileValues, CoordinatesBeyondWhatAFileHoldsAreRefused) {
    load(brick(0, 0, 0) + "2 24 0 0 0 1 1 1\n");
    select({1});
    lib.ui.pointsAnswer = std::array<Vec3, 4>{Vec3(1e39, 0, 0), Vec3(1, 1, 1), Vec3(), Vec3()};
    expectRefused(cmd::AddLine, "a new line at 1e39");
    select({1});
    expectRefused(cmd::Modify, "a line moved to 1e39");

    select({0});
    const char* matrices[] = {nullptr, "1e39 0 0 0 1 0 0 0 1"};
    for (const char* matrix : matrices) {
        lib.ui.positionAnswer = [matrix](PositionEntry& e) {
            e.position = Vec3(1e308, 0, 0);
            if (matrix) {
                e.usePosition = false;
                e.setUseMatrix(true);
                e.matrixText = matrix;
            }
            return true;
        };
        expectRefused(cmd::EnterPosRot, matrix ? "a matrix entry of 1e39" : "a position of 1e308");
    }

    // Steps that are fine one at a time until the sum leaves the range: the last one is refused.
    lib.ui.positionAnswer = [](PositionEntry& e) {
        e.setAbsolute(false);
        e.position = Vec3(1e38, 0, 0);
        return true;
    };
    for (int k = 0; k < 3; ++k) run(cmd::EnterPosRot);
    EXPECT_EQ(positionOf(0), Vec3(3e38, 0, 0));
    expectRefused(cmd::EnterPosRot, "a fourth relative move");
    select({1});
    doc.dragVertex(0, Vec3(3.5e38, 0, 0));
    EXPECT_EQ(at(1).points[0], Vec3(0, 0, 0));
    EXPECT_EQ(reread(), written());
}

TEST_F(FileValues, CommentsAndNamesMustReadBackTheSame) {
    load("0 Plain comment\n0 WRITE Written\n" + brick(0, 0, 0) + "0 BACKGROUND \"sky.bmp\"\n");
    const struct {
        int position;  // -1: a new element
        int command;
        std::string text;
    } refused[] = {
        {-1, cmd::AddComment, "hi\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat"},
        {-1, cmd::AddComment, "carriage\rreturn"},
        {-1, cmd::AddComment, std::string(503, 'x')},
        {-1, cmd::AddComment, "   "},
        {1, cmd::Modify, "two\nlines"},
        {0, cmd::Modify, "STEP"},      // a plain comment the reader would take for a STEP
        {0, cmd::Modify, "FILE x.ldr"},  // or for a new model
        {2, cmd::Modify, std::string(100000, 'p') + ".dat"},
        {2, cmd::Modify, "3001\n.dat"},
        {3, cmd::Modify, "sky\".bmp"},
    };
    for (const auto& c : refused) {
        lib.ui.textAnswer = c.text;
        if (c.position >= 0) select({c.position});
        expectRefused(c.command, c.text.substr(0, 20));
    }
    EXPECT_FALSE(doc.addPartByName(std::string(100000, 'p') + ".dat"));

    // What the reader keeps is taken; white space it would drop at the end goes at once.
    lib.ui.textAnswer = "  indented, with spaces after   ";
    select({1});
    run(cmd::Modify);
    EXPECT_EQ(at(1).text, "  indented, with spaces after");
    lib.ui.textAnswer = std::string(502, 'y');
    run(cmd::AddComment);
    EXPECT_EQ(model().count(), 5u);
    EXPECT_EQ(reread(), written());
}

}  // namespace
}  // namespace talvo::test
