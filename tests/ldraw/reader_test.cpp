/*
 * Checks how LDraw text becomes a list of elements and how that list goes back to text. Single
 * statements go through parseLine and trimLine, whole texts through readModel, and files on disk
 * through readModelFile. The Read helper does a whole read in its constructor with a scripted yes
 * or no, and keeps the model, the report and the questions for the checks that follow. Tests that
 * compare written() depend on the writer as well as the reader, so a change in either can make
 * them fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sys/stat.h>

#include "common/context.h"
#include "geometry/element_list.h"
#include "geometry/meta_elements.h"
#include "ldraw/reader.h"
#include "ldraw/writer.h"
#include "test_support.h"

namespace talvo {
namespace {

using test::TempDir;
using test::writeFile;

// A result of 1 does not promise an element: bare zeros, plain words and a colour definition give
// 1 and leave the list empty. A result of 0 marks a statement that cannot be read, and it must
// leave the list empty too.
TEST(ReaderTest, DispatchOfOneStatement) {
    struct Case {
        std::string line;
        int result;
        int type;  // of the one element appended, 0 for none
        // The GHOST prefix sets a flag and does not count: "0 GHOST 0 GHOST 0 STEP" gives one STEP
        // with ghost 1, not 2.
        int ghost = 0;
    };
    // The rows with a NUL byte pass an explicit length, because a string built from a plain
    // literal would stop at the NUL. In the first, 17 characters of statement, the NUL and 7 of
    // garbage make 25. In the second, the NUL cuts the statement to "2 24 0 0", which has too few
    // coordinates for a line.
    const Case cases[] = {
        {"0", 1, 0},
        {"0    ", 1, 0},
        {"", 1, 0},
        {"plain words", 1, 0},
        {"#!/bin/sh", 1, 0},
        {"0STEP", 0, 0},  // a digit followed by something other than white space
        {"1x", 0, 0},
        {"22 1 0 0 0 1 1 1", 0, 0},
        {"7 anything", 0, 0},
        {"6 1 2 3", 0, 0},
        {"9", 0, 0},
        {"2", 0, 0},
        {"0 STEP", 1, TYPE_STEP},
        {"0 STEP extra words", 1, TYPE_STEP},
        {"0 step", 1, TYPE_COMMENT},
        {"0 CLEAR", 1, TYPE_CLEAR},
        {"0 BACKGROUND x.bmp", 1, TYPE_BACKGROUND},
        {"0 just a comment", 1, TYPE_COMMENT},
        {"0 WRITE text", 1, TYPE_COMMENT},
        {"2 24 0 0 0 10 0 0", 1, TYPE_LINE},
        {"3 16 0 0 0 1 0 0 0 1 0", 1, TYPE_TRIANGLE},
        {"4 16 0 0 0 1 0 0 1 1 0 0 1 0", 1, TYPE_QUAD},
        {"5 24 0 0 0 1 0 0 0 1 0 0 -1 0", 1, TYPE_OPTLINE},
        {"0 GHOST 2 24 0 0 0 10 0 0", 1, TYPE_LINE, 1},
        {"0 GHOST  2 24 0 0 0 10 0 0", 1, 0},  // the remainder starts with a blank: ignored
        {"0 GHOST 0 GHOST 0 STEP", 1, TYPE_STEP, 1},
        {"0 GHOST 3 1 2", 0, 0},
        {"0 GHOST", 1, TYPE_COMMENT},
        {"0 COLOUR 64 MyBlue 0 0 0 255 255 0 0 255 255", 1, 0},
        {"0 COLOR 63 Taken 0 0 0 255 255 0 0 255 255", 0, 0},
        {"0 COLOR 64 Short 0", 0, 0},
        {"0 BFC CERTIFY CCW", 1, TYPE_BFC},
        {"0 BFC CW CCW", 0, 0},
        {"0 ROTSTEP 0 90 0 ABS", 1, TYPE_ROTSTEP},
        {"0 ROTSTEP 0 90", 0, 0},
        {"0 ROTATE END", 1, TYPE_ROTSTEP_END},  // closes no block: a ROTSTEP END
        {"0 ROTATE 0 90 0 ADD", 1, TYPE_ROTSTEP},
        {"0 BUFEXCHG a STORE", 1, TYPE_BUFEXCHG},
        {"0 BUFEXCHG I STORE", 0, 0},
        {"0 TRANSLATE 10 0 0", 0, 0},  // block commands need a model being read
        {"1 16 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat", 1, TYPE_PART},
        {"1 16 0 0 0 1 0 0 0 1 0 0 0 1", 0, 0},  // no file name
        {"1 16 0 0 0 1 0 0 0 1 0 0 0", 0, 0},
        // A NUL byte ends the statement.
        {std::string("2 24 0 0 0 10 0 0\0garbage", 25), 1, TYPE_LINE},
        {std::string("2 24 0 0\0 0 10 0 0", 18), 0, 0},
    };
    for (const Case& c : cases) {
        // A new list for each case lets the counts below be exact and keeps one case from
        // affecting the next.
        ElementList list;
        EXPECT_EQ(parseLine(list, c.line, 0), c.result) << '"' << c.line << '"';
        if (c.type == 0) {
            EXPECT_EQ(list.count(), 0u) << '"' << c.line << '"';
            continue;
        }
        // This has to stop the test on failure, since at(0) below needs an element to look at.
        ASSERT_EQ(list.count(), 1u) << '"' << c.line << '"';
        EXPECT_EQ(list.at(0)->type, c.type) << '"' << c.line << '"';
        EXPECT_EQ(list.at(0)->ghost, c.ghost) << '"' << c.line << '"';
    }
}

// Both overloads, for std::string and for a char buffer, trim in place at both ends and return the
// new length. Blanks inside the text stay, as in " a b " becoming "a b".
TEST(ReaderTest, TrimLine) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {{"  0 STEP \r\n", "0 STEP"}, {"\t\v\f", ""}, {"", ""}, {"x", "x"}, {" a b ", "a b"}};
    for (const Case& c : cases) {
        std::string s = c.in;
        EXPECT_EQ(trimLine(s), std::strlen(c.out));
        EXPECT_EQ(s, c.out);
        // The longest input has 11 characters, so 32 bytes hold each case uncut.
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s", c.in);
        EXPECT_EQ(trimLine(buf), std::strlen(c.out));
        EXPECT_STREQ(buf, c.out);
    }
    // The cast selects the char pointer overload, for which null counts as an empty line.
    EXPECT_EQ(trimLine(static_cast<char*>(nullptr)), 0u);
}

// The members are public so that a test can look at the outcome from each side: what was asked,
// what was kept and what was reported.
struct Read {
    ScriptedUi ui;
    ElementList model;
    ReadReport report;
    bool ok = false;

    explicit Read(std::string_view text, bool answer = true) : ui(answer) {
        // The context lasts only for the constructor, so the scripted answers serve the read and
        // not the later call of written().
        ScopedContext ctx({&ui});
        ok = readModel(model, text, "test.ldr", &report);
    }
    std::string written() const {
        std::string out;
        EXPECT_TRUE(writeModel(model, out));
        return out;
    }
};

TEST(ReaderTest, IgnoredLinesGiveNoElementAndNoQuestion) {
    Read r("0\n0   \nplain words\n\n   \n");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.model.count(), 0u);
    EXPECT_EQ(r.ui.questions, 0);
}

// One yes covers the rest of the read: the second bad line is reported but raises no further
// question.
TEST(ReaderTest, TwoUnreadableLinesAnsweredYesAskOnce) {
    Read r("0 STEP\n7 bad\n2 24 0 0 0 1 1 1\n0STEP\n");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.ui.questions, 1);
    EXPECT_EQ(r.ui.lastQuestion, "Error in test.ldr at line 2!\nContinue loading?");
    EXPECT_EQ(r.report.unreadableLines, (std::vector<unsigned long>{2, 4}));
    // The unreadable lines are kept in their places and written back as they were read.
    ASSERT_EQ(r.model.count(), 4u);
    EXPECT_EQ(r.model.at(1)->type, TYPE_UNREADABLE);
    EXPECT_EQ(r.model.at(3)->type, TYPE_UNREADABLE);
    EXPECT_EQ(r.written(), "0 STEP\n7 bad\n2 24 0 0 0 1 1 1\n0STEP\n0\n");
    EXPECT_FALSE(r.model.busy);
    EXPECT_FALSE(r.model.transformBlock);
}

TEST(ReaderTest, AnsweringNoStopsTheReadAndKeepsWhatWasRead) {
    Read r("0 STEP\n\n3 1 2\n2 24 0 0 0 1 1 1\n", false);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.report.refused);
    EXPECT_EQ(r.ui.lastQuestion, "Error in test.ldr at line 3!\nContinue loading?");  // blank lines count
    EXPECT_EQ(r.model.count(), 1u);
    EXPECT_FALSE(r.model.busy);
    EXPECT_FALSE(r.model.transformBlock);
}

TEST(ReaderTest, LongLinesAreReadInPiecesOf510) {
    // 510 characters of comment, then the rest of the physical line is a statement of its own.
    const std::string comment = "0 " + std::string(508, 'c');
    Read r(comment + "2 24 0 0 0 1 1 1\n7 bad\n");
    EXPECT_TRUE(r.ok);
    ASSERT_EQ(r.model.count(), 3u);
    EXPECT_EQ(r.model.at(0)->type, TYPE_COMMENT);
    // The stored text lacks the leading "0 ", hence 508 and not 510.
    EXPECT_EQ(r.model.at(0)->text.size(), 508u);
    EXPECT_EQ(r.model.at(1)->type, TYPE_LINE);
    EXPECT_EQ(r.report.unreadableLines, std::vector<unsigned long>{3});  // the pieces count as lines

    // Exactly 510 characters is one line, with CR LF too.
    Read exact(comment + "\r\n7 bad\r\n");
    EXPECT_EQ(exact.model.count(), 2u);
    EXPECT_EQ(exact.report.unreadableLines, std::vector<unsigned long>{2});

    // A line of 600 characters is its first 510 and the rest; a huge one many pieces.
    Read huge(std::string(100000, 'x') + "\n0 STEP");
    // 100000 characters make 196 full pieces and one of 40. Each starts with x and is ignored as
    // plain words, which leaves the STEP as the only element.
    EXPECT_TRUE(huge.ok);
    EXPECT_EQ(huge.model.count(), 1u);
}

TEST(ReaderTest, LfCrLfAndCrAloneEndLinesAlike) {
    const std::string lf = "0 Title\n0 STEP\n2 24 0 0 0 1 1 1\n0 WRITE a\n0 last without line end";
    auto replaced = [&](const char* end) {
        std::string out;
        // The source text has no line end after its last statement, so each variant also checks
        // that a final line without one is read.
        for (char c : lf) out += c == '\n' ? std::string(end) : std::string(1, c);
        return out;
    };
    Read a(lf), crlf(replaced("\r\n")), cr(replaced("\r"));
    EXPECT_EQ(a.model.count(), 5u);
    EXPECT_EQ(crlf.written(), a.written());
    EXPECT_EQ(cr.written(), a.written());
    // A CR alone inside a CR LF file ends a line too; the numbers count it.
    Read lone("1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\r0 STEP\r\n7 bad\r\n");
    ASSERT_EQ(lone.model.count(), 3u);
    EXPECT_EQ(lone.model.at(0)->text, "3001.dat");
    EXPECT_EQ(lone.model.at(1)->type, TYPE_STEP);
    EXPECT_EQ(lone.report.unreadableLines, std::vector<unsigned long>{3});
}

TEST(ReaderTest, AByteOrderMarkIsSkipped) {
    Read line("\xEF\xBB\xBF" "2 24 0 0 0 1 1 1\n");
    EXPECT_EQ(line.ui.questions, 0);
    ASSERT_EQ(line.model.count(), 1u);
    EXPECT_EQ(line.model.at(0)->type, TYPE_LINE);
    EXPECT_EQ(line.written(), "2 24 0 0 0 1 1 1\n0\n");  // and none is written
    // Only at the very start: elsewhere the bytes are text of the line.
    Read inside("0 STEP\n\xEF\xBB\xBF" "0 STEP\n");
    // With the three bytes in front, the second line no longer starts with a digit and is ignored
    // like plain words.
    EXPECT_EQ(inside.model.count(), 1u);
}

TEST(ReaderTest, WrittenModelEndsWithZeroWhichReadsAsNothing) {
    Read r("0 STEP\n");
    const std::string out = r.written();
    EXPECT_EQ(out, "0 STEP\n0\n");
    Read again(out);
    EXPECT_EQ(again.model.count(), 1u);
    EXPECT_EQ(again.written(), out);
}

// Four statements give three elements, because the colour definition is kept apart from the
// element list. The writer therefore has to choose a place for it, and it spells the keyword COLOR
// whichever form was read.
TEST(ReaderTest, ColourStatementIsWrittenBeforeTheFirstElementThatIsNoComment) {
    Read r("0 Title\n0 Name: x.ldr\n0 COLOUR 64 MyBlue 0 0 0 255 255 0 0 255 255\n0 STEP\n");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.model.count(), 3u);
    EXPECT_EQ(r.written(), "0 Title\n0 Name: x.ldr\n0 COLOR 64 MyBlue 0 0 0 255 255 0 0 255 255\n0 STEP\n0\n");
}

// The offset is added to the coordinates as the lines are read, so x values 0 and 1 become 10 and
// 11. The TRANSLATE pair itself leaves no element, and the line after its END keeps its own
// coordinates.
TEST(ReaderTest, BlockStatementsApplyWhileReading) {
    Read r("0 TRANSLATE 10 0 0\n2 24 0 0 0 1 0 0\n0 TRANSLATE END\n2 24 0 0 0 1 0 0\n0 SCALE END\n");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.written(), "2 24 10 0 0 11 0 0\n2 24 0 0 0 1 0 0\n0 SCALE END\n0\n");
    EXPECT_EQ(r.report.unreadableLines, std::vector<unsigned long>{5});  // END of no block, kept
    // A file ending inside a block keeps what was transformed.
    Read open("0 TRANSLATE 0 5 0\n2 24 0 0 0 1 0 0\n");
    EXPECT_EQ(open.written(), "2 24 0 5 0 1 5 0\n0\n");
    EXPECT_FALSE(open.model.transformBlock);
}

// A set busy flag makes readModel refuse before it adds anything. The refused call also leaves the
// flag at 0, so callers cannot count on it staying set.
TEST(ReaderTest, ModelAlreadyBeingReadFails) {
    ElementList model;
    model.busy = 1;
    EXPECT_FALSE(readModel(model, "0 STEP\n", "x"));
    EXPECT_EQ(model.busy, 0);
    EXPECT_EQ(model.count(), 0u);
}

TEST(ReaderTest, BinaryDataNeitherCrashesNorHangs) {
    // The fixed seed gives the same blobs on every run, so a failure can be repeated.
    std::mt19937 rng(3);
    for (int i = 0; i < 300; ++i) {
        std::string blob(static_cast<size_t>(rng() % 3000), '\0');
        // About one byte in four comes from the literal, so that digits and line ends are frequent
        // enough to reach the statement parsers. Index 14, the highest, is the literal's
        // terminating NUL, which adds NUL bytes on purpose or not at the same rate as each listed
        // character.
        for (char& c : blob) c = static_cast<char>(rng() % 4 == 0 ? "0123456789 \n\r\t"[rng() % 15] : rng());
        Read r(blob);
        Read again(r.written());  // whatever was kept writes and reads back
        EXPECT_EQ(again.written(), r.written());
        // One broken blob is enough to look at; going on could repeat the same failure hundreds of
        // times.
        if (HasFailure()) return;
    }
}

TEST(ReaderTest, FilesThatCannotBeReadFailClearly) {
    TempDir dir;
    writeFile(dir / "binary.dat", std::string("0 STEP\n\0\x01\x02", 10));
    writeFile(dir / "ok.ldr", "0 STEP\r\n");
    // Opening a pipe for reading normally waits for a writer, and there is none here, so the
    // reader must find out the file type first or the test would hang.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {(dir / "missing.ldr").string(), "No such file"},
        {dir.path().string(), "folder"},
        {(dir / "binary.dat").string(), "binary"},
        {(dir / "fifo").string(), "not a regular file"},
    };
    for (const Case& c : cases) {
        ElementList model;
        std::string error;
        // Path and display name are the same here, so the check on the error text holds whichever
        // of the two the message uses.
        EXPECT_FALSE(readModelFile(model, c.path, c.path, nullptr, &error)) << c.path;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(model.count(), 0u);
    }
    ElementList model;
    std::string error;
    EXPECT_TRUE(readModelFile(model, dir / "ok.ldr", "ok.ldr", nullptr, &error)) << error;
    EXPECT_EQ(model.count(), 1u);
}

}  // namespace
}  // namespace talvo
