/*
 * Checks the texts and icons that elementRow builds for single elements, and the list that
 * elementRows builds for a whole model. Each test loads LDraw text into a document, then asks for
 * rows by position, counted from 0 in the order of the lines. Names and descriptions of parts come
 * from the fixture's library index, so a test that expects a description adds the part there. A
 * row is computed afresh on each request, so a change to an element shows in the next one.
 */
#include "views/element_rows.h"

#include <gtest/gtest.h>

#include "edit/document.h"
#include "geometry/meta_elements.h"
#include "library/part_index.h"
#include "library_fixture.h"
#include "test_support.h"

namespace talvo::test {
namespace {

class ElementRowsTest : public ::testing::Test {
protected:
    ElementRowsTest() { lib.settings.editOnLoad = 1; }
    // A failed ASSERT leaves only this helper, not the calling test, which would go on with
    // whatever the document holds.
    void load(const std::string& text) { ASSERT_TRUE(doc.readDocument(text, "rows.ldr")); }
    ElementRow row(int position) {
        return elementRow(*doc.activeModel().at(position), doc.activeModel().colors.table(), lib.index);
    }

    // Declared before the document, so the context is current when the document is made and still
    // there when it is destroyed.
    LibraryContext lib{fixturesDir() / "editlib"};
    CVornCADDoc doc;
};

TEST_F(ElementRowsTest, EveryKindOfElementHasItsTextsAndIcon) {
    // 3024.dat is listed with an empty description and missing.dat is not listed, which gives two
    // different ways to lack a description.
    lib.index.append(kCategoryParts, {{"3001.dat", "Brick  2 x  4"}, {"3024.dat", ""}});
    load("0 Header\n"
         "1 4 10 -8 0.5 1 0 0 0 1 0 0 0 1 3001.dat\n"
         "1 256 0 0 0 0 0 1 0 1 0 -1 0 0 3024.dat\n"
         "1 7 0 0 0 1 0 0 0 1 0 0 0 1 missing.dat\n"
         "0 GHOST 1 2 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n"
         "0 STEP\n"
         "2 24 0 0 0 10 0 0\n"
         "0 ROTSTEP END\n"
         "0 BUFEXCHG B RETRIEVE\n"
         "  1 4 0 0 0 missing fields.dat\n");
    doc.activeModel().at(2)->hidden = 1;
    struct Case {
        int position;
        ElementRow expected;
    };
    // Position 6, the line element, is checked after the loop. In position 2 the matrix 0 0 1 / 0
    // 1 0 / -1 0 0 is a quarter turn about y, hence 90° as the middle angle.
    const Case cases[] = {
        {0, {"COMMENT", "--", "------", "------", "------", "Header", IconComment, ""}},
        {1, {"PART", "Red", "10,-8,0.5", "0°, 0°, 0°", "3001.dat", "Brick  2 x  4", IconPart, ""}},
        // Colour 256 is a custom colour like the rest from 256 up; hidden takes its own icon; a
        // part without a description of its own or in the library is unknown.
        {2, {"PART", "Custom Color", "0,0,0", "0°, 90°, 0°", "3024.dat", "Hidden", IconHidden, ""}},
        // An unresolved part names the file that is missing.
        {3, {"PART", "Light-Gray", "0,0,0", "0°, 0°, 0°", "missing.dat", "FILE NOT FOUND!",
             IconUnresolved, ""}},
        {4, {"PART", "Green", "0,0,0", "0°, 0°, 0°", "3001.dat", "Ghost", IconGhost, ""}},
        // Statements with nothing to say keep an empty description.
        {5, {"STEP", "--", "------", "------", "------", "", IconStep, ""}},
        {7, {"ROT-END", "--", "------", "------", "------", "END", IconRotEnd, ""}},
        {8, {"BUFEXCHG", "--", "------", "------", "------", "RETRIEVE B", IconBufExchg, ""}},
        // A line the reader could not use, with its text as read.
        {9, {"UNREADABLE", "--", "------", "------", "------", "Unreadable line:   1 4 0 0 0 missing fields.dat",
             IconUnknown, "", true}},
    };
    for (const Case& c : cases) {
        const ElementRow r = row(c.position);
        // The checks below are shared by all cases, so the trace tells which position failed.
        SCOPED_TRACE(c.position);
        EXPECT_EQ(r.type, c.expected.type);
        EXPECT_EQ(r.colour, c.expected.colour);
        EXPECT_EQ(r.position, c.expected.position);
        EXPECT_EQ(r.rotation, c.expected.rotation);
        EXPECT_EQ(r.partNumber, c.expected.partNumber);
        EXPECT_EQ(r.description, c.expected.description);
        EXPECT_EQ(r.icon, c.expected.icon);
        EXPECT_EQ(r.unreadable, c.expected.unreadable);
    }
    // The matrix stays beside the angles of a part, for the cell's tip.
    EXPECT_EQ(row(2).matrix, "0.000,0.000,1.000 0.000,1.000,0.000 -1.000,0.000,0.000");
    EXPECT_EQ(row(5).matrix, "");
    EXPECT_EQ(row(6).type, "Line");
    EXPECT_EQ(row(6).colour, "Edge-Color");

    // The same element without the hidden mark: its empty description now shows as unknown, so
    // being hidden had taken precedence over that.
    doc.activeModel().at(2)->hidden = 0;
    EXPECT_EQ(row(2).description, "Part unknown!");
    EXPECT_EQ(row(2).icon, IconUnresolved);
}

TEST_F(ElementRowsTest, APartsRotationShowsAsAnglesOrAsItsMatrixWhenItIsNoRotation) {
    // In order: a quarter turn about z; 45° about y, as 0.7071068 is both its sine and cosine; a
    // mirror with determinant -1; and a doubling in size, whose axes are not of unit length.
    load("1 4 0 0 0 0 -1 0 1 0 0 0 0 1 3001.dat\n"
         "1 4 0 0 0 0.7071068 0 0.7071068 0 1 0 -0.7071068 0 0.7071068 3001.dat\n"
         "1 4 0 0 0 -1 0 0 0 1 0 0 0 1 3001.dat\n"
         "1 4 0 0 0 2 0 0 0 2 0 0 0 2 3001.dat\n");
    EXPECT_EQ(row(0).rotation, "0°, 0°, 90°");
    EXPECT_EQ(row(1).rotation, "0°, 45°, 0°");
    EXPECT_EQ(row(2).rotation, "-1.000,0.000,0.000 0.000,1.000,0.000 0.000,0.000,1.000") << "a mirror";
    EXPECT_EQ(row(3).rotation, row(3).matrix) << "a scale";
}

TEST_F(ElementRowsTest, AGroupsRowStandsForItsMembers) {
    load("1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n0 STEP\n1 4 40 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n"
         "1 4 80 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n");
    lib.ui.textAnswer = "wheels";
    // Skips the STEP at position 1, so the members are not adjacent. They keep their positions,
    // and the group is added at 4.
    for (int p : {0, 2, 3}) doc.addToSelection(p);
    ASSERT_TRUE(doc.createGroup());
    const std::vector<ElementRowEntry> rows = elementRows(doc.activeModel());
    // Stops here on a wrong count, since the next lines index both entries.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].position, 1);  // the STEP
    EXPECT_EQ(rows[1].position, 4);  // the group, after its last member
    const ElementRow g = row(4);
    EXPECT_EQ(g.type, "GROUP");
    EXPECT_EQ(g.colour, "---");
    EXPECT_EQ(g.position, "---");
    EXPECT_EQ(g.rotation, "---");
    EXPECT_EQ(g.description, "wheels");
    EXPECT_EQ(g.icon, IconGroup);
}

}  // namespace
}  // namespace talvo::test
