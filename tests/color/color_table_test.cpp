/*
 * Checks the colour table, the rules that turn colour numbers into channels, and the colour
 * statements a model file can carry. A model starts out sharing the default table and gets a table
 * of its own once it defines a colour; saving as default or reverting links the two again. The
 * fixture makes a fresh default table current for each test, so a test that changes the default
 * leaves nothing behind for the next.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "color/color_table.h"
#include "common/context.h"

namespace talvo {
namespace {

// Each test works on its own default table.
class ColorTableTest : public ::testing::Test {
protected:
    // Must be declared before scope, which takes its address. Being destroyed in reverse order,
    // scope then ends while the table still exists.
    ColorTable defaults;
    ScopedContext scope{Context{nullptr, nullptr, &defaults, nullptr, nullptr}};
};

TEST_F(ColorTableTest, BuiltInEntries) {
    const ColorTable& t = ColorTable::builtIn();
    EXPECT_STREQ(t[4].name, "Red");
    // The edge is a colour number, not a channel value: red is edged with colour 12.
    EXPECT_EQ(t[4].edge, 12u);
    EXPECT_EQ(t[4].primary, (Rgba{204, 0, 0, 255}));
    EXPECT_EQ(t[49].edge, 2u);
    EXPECT_STREQ(t[57].name, "Trans-Orange");
    EXPECT_EQ(t[36].secondary, (Rgba{127, 127, 127, 0}));
    EXPECT_STREQ(t[200].name, "unused");
    EXPECT_EQ(t[200].secondary.a, 0);
    // Bytes after each name's NUL and the filler are zero (the records are stored as they stand).
    for (int i = 0; i < 256; ++i) {
        const ColorRecord& r = t[i];
        for (size_t k = std::strlen(r.name); k < sizeof r.name; ++k) ASSERT_EQ(r.name[k], 0);
        // The OR of the three bytes is zero only if each of them is.
        ASSERT_EQ(r.filler[0] | r.filler[1] | r.filler[2], 0);
    }
}

TEST_F(ColorTableTest, ChannelsOfEveryRange) {
    const ColorTable& t = defaults;
    struct Case {
        int32_t n;
        Rgba p, s;
    };
    // 262 is 256 plus 0 * 16 + 6, so it pairs colour 0 with colour 6. From 0x2000000 on, the
    // digits are the colour itself: in 0x4000F00 the last three give the primary, F becoming 15 *
    // 16 = 240, and the three before them the secondary. Leading digits 3, 5 and 6 make one of the
    // two transparent. Numbers outside the known ranges give opaque grey.
    const Case cases[] = {
        {4, {204, 0, 0, 255}, {204, 0, 0, 255}},
        {262, {34, 34, 34, 255}, {102, 51, 0, 255}},  // black mixed with brown
        {0x2FF0000, {255, 0, 0, 255}, {255, 0, 0, 255}},
        {0x3FF0000, {255, 0, 0, 255}, {255, 0, 0, 0}},
        {0x4000F00, {240, 0, 0, 255}, {0, 0, 0, 255}},
        {0x5000F00, {240, 0, 0, 0}, {0, 0, 0, 255}},
        {0x6000F00, {240, 0, 0, 255}, {0, 0, 0, 0}},
        {-5, {127, 127, 127, 255}, {127, 127, 127, 255}},
        {0x1000000, {127, 127, 127, 255}, {127, 127, 127, 255}},
        {0x8000000, {127, 127, 127, 255}, {127, 127, 127, 255}},
    };
    for (const Case& c : cases) {
        const ColorChannels ch = colorChannels(t, c.n);
        EXPECT_EQ(ch.primary, c.p) << std::hex << c.n;
        EXPECT_EQ(ch.secondary, c.s) << std::hex << c.n;
    }
}

TEST_F(ColorTableTest, ResolveInheritsMainAndEdge) {
    const ColorTable& t = defaults;
    // 16 and -1 take the colour of the surrounding part, and 0 if that has none either.
    EXPECT_EQ(resolveColor(16, 4, t), 4);
    EXPECT_EQ(resolveColor(-1, 4, t), 4);
    EXPECT_EQ(resolveColor(16, -1, t), 0);
    // 24 takes the edge of the surrounding colour: 9 for colour 1, and 8, the edge of colour 0,
    // when there is none. For the mixed colour 0x116 the first of its pair decides, (0x116 - 256)
    // / 16 = 1. Direct colours get a direct black edge, and an unknown number such as 999 gives 0.
    EXPECT_EQ(resolveColor(24, 1, t), 9);
    EXPECT_EQ(resolveColor(24, -1, t), 8);
    EXPECT_EQ(resolveColor(24, 0x116, t), static_cast<int32_t>(t[1].edge));
    EXPECT_EQ(resolveColor(24, 0x2123456, t), 0x2000000);
    EXPECT_EQ(resolveColor(24, 0x4123456, t), 0x4000000);
    EXPECT_EQ(resolveColor(24, 999, t), 0);
    EXPECT_EQ(resolveColor(7, 4, t), 7);
    EXPECT_EQ(colorName(t, 14), "Yellow");
    EXPECT_EQ(colorName(t, 256), "Custom Color");
    EXPECT_EQ(colorName(t, -1), "Custom Color");
}

TEST_F(ColorTableTest, ColorStatementDefinesAndWritesBack) {
    ModelColors colors;
    EXPECT_TRUE(colors.isShared());
    ASSERT_TRUE(parseColorStatement(colors, "0 COLOR 64 MyBlue 0 0 0 255 255 0 0 255 255"));
    EXPECT_FALSE(colors.isShared());
    EXPECT_EQ(colors.table()[64].primary, (Rgba{0, 0, 255, 255}));
    // Both spellings of the keyword, hexadecimal numbers and words after the thirteenth are
    // accepted. Writing back gives one form: 0x41 comes out as 65, 0xFF as 255, and the extra
    // words are gone.
    ASSERT_TRUE(parseColorStatement(colors, "0 COLOUR 0x41 Other 0xFF 0x7 1 2 3 4 5 6 7 extra words"));
    EXPECT_EQ(colors.table()[65].edge, 255u);
    EXPECT_EQ(colors.table()[65].primary, (Rgba{7, 1, 2, 3}));
    std::string out;
    ASSERT_TRUE(writeColorStatements(colors, out));
    EXPECT_EQ(out,
              "0 COLOR 64 MyBlue 0 0 0 255 255 0 0 255 255\n"
              "0 COLOR 65 Other 255 7 1 2 3 4 5 6 7\n");
}

TEST_F(ColorTableTest, MalformedColorStatementsChangeNothing) {
    // A statement needs thirteen tokens: 0, the keyword, the number, the name, the edge and two
    // colours of four bytes.
    const char* bad[] = {
        "0 COLOR 63 X 0 0 0 0 255 0 0 0 255",       // below the custom range
        "0 COLOR 256 X 0 0 0 0 255 0 0 0 255",      // above it
        "0 COLOR 64 X 0 0 0 0 255 0 0 0",           // twelve tokens
        "0 COLOR 64 X 0xG1 0 0 0 255 0 0 0 255",    // not a hex byte
        "0 COLOR 64 X 256 0 0 0 255 0 0 0 255",     // byte out of range
        "0 COLOR 64 X 0255 0 0 0 255 0 0 0 255",    // four decimal digits
        "0 COLOR 0x X 0 0 0 0 255 0 0 0 255",       // hex prefix without digits
        "0 COLOR 12345678901 X 0 0 0 0 255 0 0 0 255",
        "0 COLOR -64 X 0 0 0 0 255 0 0 0 255",
    };
    for (const char* line : bad) {
        ModelColors colors;
        EXPECT_FALSE(parseColorStatement(colors, line)) << line;
        // A refused line must not even give the model its own table, or it would stop following
        // the default.
        EXPECT_TRUE(colors.isShared()) << line;
    }
}

TEST_F(ColorTableTest, LongNamesAreCutAndUnusedIsNotWritten) {
    ModelColors colors;
    const std::string name(45, 'n');
    ASSERT_TRUE(parseColorStatement(colors, "0 COLOR 70 " + name + " 0 1 2 3 255 1 2 3 255"));
    EXPECT_EQ(std::string(colors.table()[70].name), std::string(40, 'n'));
    // The name marks a free entry whatever its case, so the statement is accepted but colour 71 is
    // not written below.
    ASSERT_TRUE(parseColorStatement(colors, "0 COLOR 71 UNUSED 0 1 2 3 255 1 2 3 255"));
    std::string out;
    ASSERT_TRUE(writeColorStatements(colors, out));
    EXPECT_EQ(out, "0 COLOR 70 " + std::string(40, 'n') + " 0 1 2 3 255 1 2 3 255\n");
}

TEST_F(ColorTableTest, SharedTablesFollowTheDefault) {
    // Both begin with the default table; only own leaves it, through the definition on the next
    // line.
    ModelColors shared, own;
    ASSERT_TRUE(parseColorStatement(own, "0 COLOR 64 Mine 0 1 2 3 255 1 2 3 255"));
    ModelColors source;
    source.defineCustom(80, {9, 9, 9, 255}, {9, 9, 9, 255}, "Nine");
    source.saveAsDefault();
    EXPECT_STREQ(shared.table()[80].name, "Nine");
    EXPECT_STREQ(own.table()[80].name, "unused");
    std::string out;
    ASSERT_TRUE(writeColorStatements(shared, out));
    // A shared table is written too, with the colours of the new default. The edge, which
    // defineCustom was not given, comes out as 0.
    EXPECT_EQ(out, "0 COLOR 80 Nine 0 9 9 9 255 9 9 9 255\n");
    // Drops the model's own definitions and links it to the default as it is now, not as it was
    // when the model was made.
    own.revertToDefault();
    EXPECT_TRUE(own.isShared());
    EXPECT_STREQ(own.table()[80].name, "Nine");
}

TEST_F(ColorTableTest, EdgesOfBlackPartsAreMadeVisibleAndOthersKeepTheirEdgeColour) {
    const ColorTable& t = defaultColorTable();
    struct Case {
        const char* what;
        int32_t part, edge, expected;
    };
    // Halfway to white is (c + 255) / 2 without the fraction: 102 gives 178, 88 gives 171, and the
    // 34 of colour 0 gives 144. The result is put together as a direct colour, 0x2000000 plus red,
    // green and blue. Other rows return the edge number unchanged.
    const Case cases[] = {
        // Dark-Gray (102, 102, 88) halfway to white.
        {"black with its dark grey edge", 0, 8, 0x2000000 | 178 << 16 | 178 << 8 | 171},
        {"trans-black likewise", 32, 8, 0x2000000 | 178 << 16 | 178 << 8 | 171},
        {"a near-black direct colour with a black edge", 0x2101010, 0, 0x2000000 | 144 << 16 | 144 << 8 | 144},
        {"black with an edge bright enough", 0, 15, 15},
        {"blue is not dark enough", 1, 9, 9},
        {"light grey keeps its dark edge", 7, 8, 8},
        {"red keeps its light red edge", 4, 12, 12},
    };
    for (const Case& c : cases) EXPECT_EQ(visibleEdgeColour(c.part, c.edge, t), c.expected) << c.what;
}

}  // namespace
}  // namespace talvo
