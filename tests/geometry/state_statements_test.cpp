#include <gtest/gtest.h>

#include "common/context.h"
#include "common/error.h"
#include "common/ui.h"
#include "geometry/element_list.h"
#include "geometry/export_context.h"
#include "geometry/state_statements.h"
#include "test_support.h"

namespace talvo {
namespace {

std::string written(const ModelElement& e) {
    std::string out;
    EXPECT_TRUE(e.write(out));
    return out;
}

TEST(BfcTest, ReadAndWrite) {
    struct Case {
        const char* text;
        int stateBefore;
        bool accepted;
        int stateAfter;
        const char* out;
    };
    // The state passed in and out is 0 for undecided, 1 for uncertified and 2 for certified. A
    // refused statement returns null and sets the state to 1, whatever it was before, while an
    // empty one is accepted and leaves it alone. Words are written in a fixed order, so "ccw clip"
    // comes back as CLIP CCW, and NOCERTIFY drops the words after it.
    const Case cases[] = {
        {"CERTIFY CCW", 0, true, 2, "0 BFC CERTIFY CCW\n"},
        {"CERTIFY", 0, true, 2, "0 BFC CERTIFY\n"},
        {"certify clip cw", 0, true, 2, "0 BFC CERTIFY CLIP CW\n"},
        // Any other word certifies too, but is written as LDraw spells it: without CERTIFY.
        {"INVERTNEXT", 0, true, 2, "0 BFC INVERTNEXT\n"},
        {"CW", 0, true, 2, "0 BFC CW\n"},
        {"NOCLIP", 2, true, 2, "0 BFC NOCLIP\n"},
        {"ccw clip", 2, true, 2, "0 BFC CLIP CCW\n"},
        {"NOWIND", 2, true, 2, "0 BFC NOWIND\n"},
        {"CERTIFY INVERTNEXT", 2, true, 2, "0 BFC CERTIFY INVERTNEXT\n"},  // as it was read
        {"NOCERTIFY CLIP", 0, true, 1, "0 BFC NOCERTIFY\n"},
        {"CW CCW", 0, false, 1, nullptr},
        {"CERTIFY", 1, false, 1, nullptr},
        {"NOCERTIFY", 2, false, 1, nullptr},
        {"FOO", 2, false, 1, nullptr},
        {"", 0, true, 0, "0 BFC\n"},
    };
    for (const Case& c : cases) {
        int state = c.stateBefore;
        auto e = BfcElement::fromText(c.text, state);
        EXPECT_EQ(e != nullptr, c.accepted) << c.text;
        EXPECT_EQ(state, c.stateAfter) << c.text;
        // Refused rows have no expected text, so out is null there and must not be compared.
        if (e && c.out) {
            EXPECT_EQ(written(*e), c.out) << c.text;
        }
    }
}

TEST(BfcTest, DescribeAndClone) {
    int state = 0;
    auto e = BfcElement::fromText("CERTIFY CLIP CCW INVERTNEXT", state);
    ASSERT_TRUE(e);
    ElementDescription d;
    ASSERT_TRUE(e->clone()->describe(d));
    EXPECT_EQ(d.status, "CERTIFIED CLIP CCW INVERTNEXT");
    EXPECT_EQ(d.colorName, "-");
    // The state has to be reset, because the first statement left it at 2 and NOCERTIFY is refused
    // after a certification. The assignment yields the variable itself, so it can still bind to
    // the reference.
    auto n = BfcElement::fromText("NOCERTIFY", state = 0);
    n->describe(d);
    EXPECT_EQ(d.status, "UNCERTIFIED");
}

TEST(BfcTest, TheDialogGivesCertifyOnlyWhenItChangesTheCertification) {
    ScriptedUi ui;
    ScopedContext ctx({&ui});
    int state = 2;
    auto e = BfcElement::fromText("INVERTNEXT", state);
    // The choice holds the certification, clipping, winding and INVERTNEXT in that order. Here it
    // goes from 2 to 2, so CERTIFY is not written; the last choice goes from 0 to 2, so it is.
    ui.bfcAnswer = BfcChoice{2, 1, 0, true};  // still certified: the words stay LDraw's
    ASSERT_EQ(e->edit(), 2);
    EXPECT_EQ(written(*e->clone()), "0 BFC NOCLIP INVERTNEXT\n");
    ui.bfcAnswer = BfcChoice{0, 0, 0, false};
    e->edit();
    EXPECT_EQ(written(*e), "0 BFC\n");
    ui.bfcAnswer = BfcChoice{2, 0, 1, false};  // certified by the user's choice
    e->edit();
    EXPECT_EQ(written(*e), "0 BFC CERTIFY CCW\n");
}

TEST(RotStepTest, ReadModes) {
    struct Case {
        const char* text;
        int type;
        int mode;
        const char* out;
    };
    // Without a mode word the angles are relative, and a word other than ABS or REL falls back to
    // ADD.
    const Case cases[] = {
        {"0 90 0", TYPE_ROTSTEP, ROT_REL, "0 ROTSTEP 0 90 0 REL\n"},
        {"0 90 0 ABS", TYPE_ROTSTEP, ROT_ABS, "0 ROTSTEP 0 90 0 ABS\n"},
        {"1.5 -2 3 add", TYPE_ROTSTEP, ROT_ADD, "0 ROTSTEP 1.5 -2 3 ADD\n"},
        {"1 2 3 whatever", TYPE_ROTSTEP, ROT_ADD, "0 ROTSTEP 1 2 3 ADD\n"},
        {"end", TYPE_ROTSTEP_END, ROT_REL, "0 ROTSTEP END\n"},
    };
    for (const Case& c : cases) {
        auto e = RotStepElement::fromText(c.text);
        ASSERT_TRUE(e) << c.text;
        EXPECT_EQ(e->type, c.type) << c.text;
        EXPECT_EQ(e->rotMode, c.mode) << c.text;
        EXPECT_EQ(e->stepBreak, 1);
        EXPECT_EQ(written(*e), c.out) << c.text;
    }
    const std::string longWord = "1 2 3 " + std::string(400, 'Q');
    EXPECT_EQ(RotStepElement::fromText(longWord)->rotMode, ROT_ADD);
    // Fewer than three finite angles raise an error, unlike the other two statements, whose
    // fromText() returns null for bad text.
    EXPECT_THROW(RotStepElement::fromText("1 2"), CVCError);
    EXPECT_THROW(RotStepElement::fromText("nan 0 0"), CVCError);
}

TEST(RotStepTest, ViewMatrixStaysInForceUntilNext) {
    ElementList model;
    auto part = [] {
        auto p = std::make_unique<ModelElement>(TYPE_PART);
        p->content = 1;
        return p;
    };
    model.append(part());
    model.append(RotStepElement::fromText("0 90 0 ABS"));
    model.append(part());
    auto step = std::make_unique<ModelElement>(TYPE_STEP);
    step->stepBreak = 1;
    model.append(std::move(step));
    model.append(part());
    const Mat3 base = fromAngles(23, 45, 0);
    const Mat3 abs = fromAngles(0, 90, 0);
    // The rotation already applies to step 1, the step that the ROTSTEP line itself closes. The
    // plain STEP after it keeps the view, so steps 2 and 3 match too.
    for (int n : {1, 2, 3, -1}) EXPECT_EQ(rotStepViewMatrix(model, base, n), abs) << n;
    model.append(std::make_unique<RotStepElement>(true));
    EXPECT_EQ(rotStepViewMatrix(model, base, -1), base);

    auto rel = RotStepElement::fromText("0 0 30");
    // REL starts from the base view and ADD from the view currently in force; both then multiply
    // by their own matrix on the right.
    EXPECT_EQ(rel->applyToView(base, abs), base * rel->matrix);
    auto add = RotStepElement::fromText("0 0 30 ADD");
    EXPECT_EQ(add->applyToView(base, abs), abs * add->matrix);
}

TEST(BufExchgTest, ReadAndWrite) {
    auto e = BufExchgElement::fromText("c STORE");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->bufferLetter, 2);
    EXPECT_EQ(e->content, 0);
    EXPECT_EQ(written(*e), "0 BUFEXCHG C STORE\n");
    auto r = BufExchgElement::fromText("H RETRIEVE");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->content, 1);
    ElementDescription d;
    r->describe(d);
    EXPECT_EQ(d.status, "RETRIEVE H");
    // The buffer letter may be in either case, but the word must be exactly STORE or RETRIEVE in
    // capitals, and the letters stop at H.
    for (const char* bad : {"A store", "I STORE", "A", "", "A " /* no word */, "A STOREX"})
        EXPECT_FALSE(BufExchgElement::fromText(bad)) << bad;
    EXPECT_FALSE(BufExchgElement::fromText("A " + std::string(500, 'S')));
}

TEST(BufExchgTest, ExportStoresAndRetrievesTheOutputFile) {
    test::TempDir dir;
    ExportContext ctx;
    ctx.outputPath = (dir / "step.dat").string();
    ctx.basePath = dir.path().string();
    ASSERT_TRUE(ctx.openForWriting());
    ASSERT_TRUE(ctx.put("first\n"));
    BufExchgElement store(0, false), retrieve(0, true);
    ASSERT_TRUE(store.writeFlat(ctx, {}, {}, 0));
    ASSERT_TRUE(ctx.put("second\n"));
    ctx.close();
    EXPECT_EQ(test::readFile(dir / "TALVOTMP.A"), "first\n");
    ASSERT_TRUE(ctx.openForAppending());
    ASSERT_TRUE(retrieve.writeFlat(ctx, {}, {}, 0));
    ASSERT_TRUE(ctx.put("third\n"));
    ctx.close();
    EXPECT_EQ(test::readFile(dir / "step.dat"), "first\nthird\n");
    // A buffer that was never stored retrieves nothing: the file goes on as it was.
    BufExchgElement missing(5, true);
    ASSERT_TRUE(ctx.openForAppending());
    EXPECT_TRUE(missing.writeFlat(ctx, {}, {}, 0));
    ASSERT_TRUE(ctx.put("fourth\n"));
    ctx.close();
    EXPECT_EQ(test::readFile(dir / "step.dat"), "first\nthird\nfourth\n");
    // A buffer that cannot be copied back (a folder in its place) makes the export fail.
    std::filesystem::create_directory(dir / "TALVOTMP.C");
    ASSERT_TRUE(ctx.openForAppending());
    EXPECT_FALSE(BufExchgElement(2, true).writeFlat(ctx, {}, {}, 0));
}

}  // namespace
}  // namespace talvo
