#include <gtest/gtest.h>

#include "app/settings.h"
#include "color/color_table.h"
#include "common/context.h"
#include "geometry/element_list.h"
#include "geometry/primitive_elements.h"
#include "ldraw/reader.h"

namespace talvo {
namespace {

// The one element a statement yields, or null.
ElementPtr readOne(const std::string& line) {
    // The list is local, so take(0) has to move the element out before the list is destroyed. A
    // refused statement and one yielding more than one element both come back as null.
    ElementList list;
    if (parseLine(list, line, 0) != 1 || list.count() != 1) return nullptr;
    return list.take(0);
}

std::string written(const ModelElement& e) {
    std::string out;
    EXPECT_TRUE(e.write(out));
    return out;
}

TEST(PrimitiveElementsTest, ReadAndWriteEveryLineType) {
    struct Case {
        const char* line;
        int type;
        const char* out;
    };
    const Case cases[] = {
        {"2 24 0 0 0 10 0 0", TYPE_LINE, "2 24 0 0 0 10 0 0\n"},
        {"3 16 0 0 0 1 0 0 0 1 0", TYPE_TRIANGLE, "3 16 0 0 0 1 0 0 0 1 0\n"},
        {"4 4 0 0 0 1 0 0 1 1 0 0 1 0", TYPE_QUAD, "4 4 0 0 0 1 0 0 1 1 0 0 1 0\n"},
        {"5 24 0 0 0 0 -4 0 1 0 0 -1 0 0", TYPE_OPTLINE, "5 24 0 0 0 0 -4 0 1 0 0 -1 0 0\n"},
        // Hexadecimal colours come back in decimal.
        {"2 0x2FF0000 1 2 3 4 5 6", TYPE_LINE, "2 50266112 1 2 3 4 5 6\n"},
        {"2 0Xff 1 2 3 4 5 6", TYPE_LINE, "2 255 1 2 3 4 5 6\n"},
        // Single precision, as many digits as it takes; text after the last number is ignored.
        {"2 1 0.1234567 -0.5 +2.5 .25 5. 1e3 trailing words", TYPE_LINE, "2 1 0.1234567 -0.5 2.5 0.25 5 1000\n"},
        {"2 1 1234567 0.0000123 1e20 0 0 0", TYPE_LINE, "2 1 1.234567e+06 1.23e-05 1e+20 0 0 0\n"},
        {"2\t7\t1\t2\t3\t4\t5\t6", TYPE_LINE, "2 7 1 2 3 4 5 6\n"},
        // -1 is written as its 32 bits, and reads back as -1.
        {"2 -1 0 0 0 1 1 1", TYPE_LINE, "2 4294967295 0 0 0 1 1 1\n"},
        {"2 4294967295 0 0 0 1 1 1", TYPE_LINE, "2 4294967295 0 0 0 1 1 1\n"},
    };
    for (const Case& c : cases) {
        ElementPtr e = readOne(c.line);
        ASSERT_TRUE(e) << c.line;
        EXPECT_EQ(e->type, c.type) << c.line;
        EXPECT_EQ(e->geometric, 1);
        EXPECT_EQ(e->content, 1);
        EXPECT_EQ(written(*e), c.out) << c.line;
    }
}

TEST(PrimitiveElementsTest, StatementsTheClassCannotReadAreUnreadable) {
    const char* const cases[] = {
        "3 16 0 0 0 1 0 0 0 1",         // eight numbers for a triangle
        "2 24 0 0 0 10 0",              // one short
        "4 4 0 0 0 1 0 0 1 1 0 0 1 x",  // not a number
        "2 x 0 0 0 1 1 1",              // no colour
        "2 24 0 0 0 nan 0 0",           // not finite
        "2 24 0 0 0 1e39 0 0",          // out of single-precision range
        "2 24 0 0 inf 1 0 0",
        "2 99999999999 0 0 0 1 1 1",    // colour beyond 32 bits
        // A colour that is no whole number, or hexadecimal without 0x: the fields would shift.
        "2 4.5 0 0 0 1 1 1",
        "2 1e3 0 0 0 1 1 1",
        "2 ff 0 0 0 1 1 1",
        "1 4.5 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat",
        "1 1e3 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat",
    };
    for (const char* line : cases) {
        ElementList list;
        EXPECT_EQ(parseLine(list, line, 0), 0) << line;
        EXPECT_EQ(list.count(), 0u) << line;
    }
}

TEST(PrimitiveElementsTest, GhostIsWrittenAsPrefixOnTheSameLine) {
    QuadElement q;
    q.ghost = 1;
    q.colour = 4;
    q.points[1] = {1, 0, 0};
    // After the prefix, the first 4 is the line type and the second the colour. Points that were
    // not set are written as zeros.
    EXPECT_EQ(written(q), "0 GHOST 4 4 0 0 0 1 0 0 0 0 0 0 0 0\n");
}

TEST(PrimitiveElementsTest, CloneKeepsClassFieldsAndEveryHeldPoint) {
    OptionalLineElement o;
    o.colour = 24;
    o.ghost = 1;
    o.hidden = 1;
    // Each point is different, point 3 being (3, 6, -3), so a skipped or swapped point would
    // change the written line.
    for (int k = 0; k < 4; ++k) o.points[k] = {double(k), double(k * 2), double(-k)};
    ElementPtr c = o.clone();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->type, TYPE_OPTLINE);
    EXPECT_EQ(written(*c), written(o));
    EXPECT_EQ(c->hidden, 1);
    EXPECT_TRUE(dynamic_cast<OptionalLineElement*>(c.get()));
}

TEST(PrimitiveElementsTest, DescribeColumns) {
    TriangleElement t;
    t.set({1, 2, 3}, {0.5, 0, 0}, {-1, 0, 1e7}, 4);
    ElementDescription d;
    ASSERT_TRUE(t.describe(d));
    EXPECT_EQ(d.colorName, "Red");
    EXPECT_EQ(d.position, "(1,2,3) (0.5,0,0) (-1,0,1e+07)");
    EXPECT_EQ(d.matrix, "------");
    EXPECT_EQ(d.status, "Triangle");
    EXPECT_EQ(d.handle, 0u);
    EXPECT_EQ(d.type, TYPE_TRIANGLE);

    // Hidden ghosts carry both flags; the status says Hidden, nothing says Ghost.
    t.hidden = 1;
    t.ghost = 1;
    ASSERT_TRUE(t.describe(d));
    EXPECT_EQ(d.status, "Hidden");
    EXPECT_EQ(d.type, TYPE_TRIANGLE | DESCRIBE_HIDDEN | DESCRIBE_GHOST);

    // Colours outside the table; a private table names the colour when given.
    for (int32_t c : {256, -1, 0x2000000}) {
        LineElement l;
        l.colour = c;
        l.describe(d);
        EXPECT_EQ(d.colorName, "Custom Color") << c;
    }
    ColorTable table;
    std::snprintf(table[64].name, sizeof table[64].name, "MyBlue");
    LineElement l;
    l.colour = 64;
    // The colors member is an input that describe() reads, unlike the text columns it fills. It
    // stays set for the later calls with the same d.
    d.colors = &table;
    l.describe(d);
    EXPECT_EQ(d.colorName, "MyBlue");
    EXPECT_EQ(d.status, "Line");

    QuadElement q;
    q.describe(d);
    EXPECT_EQ(d.position, "(0,0,0) (0,0,0) (0,0,0) (0,0,0)");
    EXPECT_EQ(d.status, "Quadrilateral");
    OptionalLineElement o;
    o.describe(d);
    EXPECT_EQ(d.position, "(0,0,0) (0,0,0) (0,0,0) (0,0,0)");
    EXPECT_EQ(d.status, "Optional-Line");
}

TEST(PrimitiveElementsTest, EditShowsHeldPointsAndStoresSinglePrecision) {
    ScriptedUi ui;
    ScopedContext ctx({&ui});
    struct Case {
        ElementPtr e;
        const char* caption;
        int count;
    };
    Case cases[] = {
        {std::make_unique<LineElement>(), "Modify line", 2},
        {std::make_unique<TriangleElement>(), "Modify triangle", 3},
        {std::make_unique<QuadElement>(), "Modify quad", 4},
        {std::make_unique<OptionalLineElement>(), "Modify optional line", 4},
    };
    for (Case& c : cases) {
        EXPECT_TRUE(c.e->isEditable());
        // An empty answer stands for Cancel. It is tried first, while the points are still zero,
        // so the check below would notice a stray write.
        ui.pointsAnswer.reset();
        EXPECT_EQ(c.e->edit(), 0);  // Cancel changes nothing
        EXPECT_EQ(ui.lastCaption, c.caption);
        EXPECT_EQ(ui.lastPointCount, c.count);
        EXPECT_EQ(c.e->points[0], Vec3());

        ui.pointsAnswer = std::array<Vec3, 4>{Vec3(0.1, 2, 3), Vec3(4, 5, 6), Vec3(7, 8, 9), Vec3(10, 11, 12)};
        EXPECT_EQ(c.e->edit(), 2);
        // The double 0.1 is narrowed to float and widened again, giving about 0.1000000015, so
        // comparing with plain 0.1 would fail.
        EXPECT_EQ(c.e->points[0].x, static_cast<double>(0.1f));
        EXPECT_EQ(c.e->points[1], Vec3(4, 5, 6));
        // Points the class does not hold stay as they were.
        if (c.count < 4) {
            EXPECT_EQ(c.e->points[3], Vec3());
        }
    }
}

TEST(PrimitiveElementsTest, MovingAnOptionalLineByAGridStepMovesItsControlPoints) {
    const PlacementOptions grid;  // grid step 10, 8, 10
    ElementPtr o = readOne("5 24 0 0 0 10 0 0 0 5 0 0 -5 0");
    ASSERT_TRUE(o);
    o->move({1, 0, 0}, 0, grid);
    EXPECT_EQ(written(*o), "5 24 10 0 0 20 0 0 10 5 0 10 -5 0\n");
}

}  // namespace
}  // namespace talvo
