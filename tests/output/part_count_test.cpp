/*
 * Checks how the parts of a model are counted and how the counts become a parts list, CSV text and
 * a pieces report, and also checks the dimensions and comments reports. A test loads model text
 * through the edit fixture, which fills model() and doc, and passes the model on, mostly with the
 * index held in lib. Counts are turned into strings so that one comparison covers number, name,
 * colour, description and order. The order is part of the result: library parts come first in
 * index order, then unknown parts, then placed sub-models, with colours ascending within a part.
 */
#include <gtest/gtest.h>

#include "../edit/edit_fixture.h"
#include "color/library_colors.h"
#include "edit/part_sections.h"
#include "output/part_count.h"
#include "output/part_list.h"
#include "output/reports.h"

namespace talvo::test {
namespace {

// The editing library with an index: 3001.dat and 3024.dat are library parts.
class PartCountTest : public EditTest {
protected:
    // 3024.dat stands before 3001.dat on purpose of the order checks: sorting by name would put
    // 3001.dat first, so a list that starts with 3024.dat shows that the index decides.
    PartCountTest() { lib.index.loadText("3024.dat Plate 1 x 1\n3001.dat Brick 2 x 4\n"); }

    // "count x name colour" for each line, one string per line.
    static std::vector<std::string> lines(const PartCounts& counts) {
        // The colour goes through uint32_t, so a value with its top bit set would print as a large
        // positive number and not with a minus sign.
        std::vector<std::string> out;
        for (const PartCount& c : counts)
            out.push_back(std::to_string(c.count) + "x " + c.name + " " + std::to_string(static_cast<uint32_t>(c.colour)) +
                          " " + c.description);
        return out;
    }
    // Steps count from 1 and both bounds are included: 3, 5 takes steps 3, 4 and 5, and 2, 2 takes
    // step 2 alone. With the defaults the tests count the whole of their one-step models.
    std::vector<std::string> countedLines(int first = 1, int last = -1) {
        return lines(countParts(model(), lib.index, first, last));
    }
};

using Lines = std::vector<std::string>;

TEST_F(PartCountTest, CountsEachPartAndColourInListOrder) {
    struct Case {
        const char* what;
        std::string text;
        Lines expected;
    };
    // brick() without a colour gives colour 4. Colours compare as numbers, so 70, 71, 300 is the
    // expected order where text would put 300 first. A library part takes the spelling of the
    // index even when 3001.DAT is loaded first, while an unknown part keeps its first spelling:
    // Missing.dat in colour 4 is loaded before MISSING.DAT in colour 1, so both lines say
    // Missing.dat.
    const Case cases[] = {
        {"colours ascend within a part", brick(0, 0, 0, 4) + brick(40, 0, 0, 4) + brick(80, 0, 0, 1),
         {"1x 3001.dat 1 Brick 2 x 4", "2x 3001.dat 4 Brick 2 x 4"}},
        {"parts in the order of the index", brick(0, 0, 0) + partLine("3024.dat", 0, -8, 0),
         {"1x 3024.dat 4 Plate 1 x 1", "1x 3001.dat 4 Brick 2 x 4"}},
        {"every colour number a line of its own", brick(0, 0, 0, 70) + brick(0, 0, 0, 300) + brick(0, 0, 0, 71),
         {"1x 3001.dat 70 Brick 2 x 4", "1x 3001.dat 71 Brick 2 x 4", "1x 3001.dat 300 Brick 2 x 4"}},
        {"names in any case are one part", partLine("3001.DAT", 0, 0, 0) + brick(0, 0, 0), {"2x 3001.dat 4 Brick 2 x 4"}},
        {"unknown parts by their own name, after the library parts",
         partLine("zz.dat", 0, 0, 0) + partLine("Missing.dat", 0, 0, 0) + brick(0, 0, 0) +
             partLine("MISSING.DAT", 0, 0, 0, 1) + partLine("missing.dat", 0, 0, 0),
         {"1x 3001.dat 4 Brick 2 x 4", "1x Missing.dat 1 Unknown part", "2x Missing.dat 4 Unknown part",
          "1x zz.dat 4 Unknown part"}},
        {"a library part named with its folder is that part; a missing one is unknown",
         partLine("parts/3001.dat", 0, 0, 0) + brick(0, 0, 0) + partLine("parts/zz.dat", 0, 0, 0),
         {"2x 3001.dat 4 Brick 2 x 4", "1x parts/zz.dat 4 Unknown part"}},
        {"ghosted parts are not counted, colour 16 is its own", "0 GHOST " + brick(0, 0, 0) + brick(0, 0, 0, 16),
         {"1x 3001.dat 16 Brick 2 x 4"}},
        {"lines and comments are no parts", "0 a comment\n2 24 0 0 0 1 1 1\n" + brick(0, 0, 0),
         {"1x 3001.dat 4 Brick 2 x 4"}},
    };
    // A mismatch does not end the loop, so the remaining cases still run and each failure carries
    // the text of its case.
    for (const Case& c : cases) {
        load(c.text);
        EXPECT_EQ(countedLines(), c.expected) << c.what;
    }
}

TEST_F(PartCountTest, HiddenPartsCountAndTheTotalAddsUp) {
    load(brick(0, 0, 0) + brick(40, 0, 0) + partLine("3024.dat", 0, 0, 0, 1));
    // This hides the first of the two colour 4 bricks. The list must still say 2x, unlike with a
    // GHOST line, which takes its part out of the count.
    at(0).hidden = 1;
    const PartCounts counts = countParts(model(), lib.index);
    EXPECT_EQ(lines(counts), (Lines{"1x 3024.dat 1 Plate 1 x 1", "2x 3001.dat 4 Brick 2 x 4"}));
    // The total adds up the counts and not the lines: 1 + 2 = 3 pieces from a list of two lines.
    EXPECT_EQ(totalPieces(counts), 3u);
}

TEST_F(PartCountTest, StepsAreTheStepsTheViewsShow) {
    // A leading STEP does not count; a step of lines only is a step of its own, as in the views.
    load("0 STEP\n" + brick(0, 0, 0) + "0 STEP\n2 24 0 0 0 1 1 1\n0 ROTSTEP 0 90 0 ABS\n" + brick(0, 0, 0, 1) +
         "0 STEP\n0 STEP\n" + brick(0, 0, 0) + partLine("3024.dat", 0, 0, 0));
    // ROTSTEP ends a step just as STEP does. Step 1 holds the first brick, step 2 only the line,
    // step 3 the brick in colour 1, step 4 nothing because two STEPs follow each other, and step 5
    // the last two parts, which need no closing STEP.
    ASSERT_EQ(model().stepCount(), 5);
    const std::vector<PartCounts> steps = countPartsPerStep(model(), lib.index);
    // This has to be an ASSERT, since the checks below index up to steps[4] and would read past
    // the end of a shorter vector.
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(lines(steps[0]), (Lines{"1x 3001.dat 4 Brick 2 x 4"}));
    EXPECT_TRUE(steps[1].empty());
    EXPECT_EQ(lines(steps[2]), (Lines{"1x 3001.dat 1 Brick 2 x 4"}));
    EXPECT_TRUE(steps[3].empty());
    EXPECT_EQ(lines(steps[4]), (Lines{"1x 3024.dat 4 Plate 1 x 1", "1x 3001.dat 4 Brick 2 x 4"}));
    // A range adds its steps into one list. The colour 4 brick of step 1 lies outside 3 to 5, so
    // colour 4 is counted once and not twice.
    EXPECT_EQ(countedLines(3, 5), (Lines{"1x 3024.dat 4 Plate 1 x 1", "1x 3001.dat 1 Brick 2 x 4", "1x 3001.dat 4 Brick 2 x 4"}));
    EXPECT_EQ(countedLines(2, 2), Lines{});
}

// The placed sub.ldr is one piece in its own colour 16, described by the title line of its
// section. The two bricks inside it do not appear, because countParts does not look into
// sub-models.
TEST_F(PartCountTest, SubModelsCountAsPartsAfterTheUnknownOnes) {
    load("0 FILE main.ldr\n0 Main\n" + partLine("sub.ldr", 0, 0, 0, 16) + partLine("gone.dat", 0, 0, 0) + brick(0, 0, 0) +
         "0 FILE sub.ldr\n0 The sub-model\n" + brick(0, 0, 0, 1) + brick(0, 0, 0, 1));
    EXPECT_EQ(countedLines(), (Lines{"1x 3001.dat 4 Brick 2 x 4", "1x gone.dat 4 Unknown part",
                                     "1x sub.ldr 16 The sub-model"}));
}

TEST_F(PartCountTest, SubModelsTakenApartCountWhatTheyHold) {
    // The wing is placed twice (once inside the engine), its colour 16 taking the placing colour.
    load("0 FILE main.ldr\n" + partLine("wing.ldr", 0, 0, 0, 1) + partLine("engine.ldr", 0, 0, 0, 4) +
         "0 GHOST " + partLine("wing.ldr", 0, 0, 0, 2) + "0 FILE engine.ldr\n" + partLine("wing.ldr", 0, 0, 0, 16) +
         partLine("3024.dat", 0, 0, 0, 16) + "0 FILE wing.ldr\n" + brick(0, 0, 0, 16) + brick(0, 0, 0, 14) +
         partLine("lost.dat", 0, 0, 0, 16));
    // The wing placed in 1 gives 3001.dat in 1 and 14 and lost.dat in 1. The engine placed in 4
    // hands 4 down through the wing's 16, giving 3001.dat in 4 and 14, lost.dat in 4 and its own
    // 3024.dat in 4. The fixed colour 14 therefore comes twice, and the ghosted wing in 2 adds
    // nothing.
    EXPECT_EQ(lines(countPartsExpanded(model(), lib.index)),
              (Lines{"1x 3024.dat 4 Plate 1 x 1", "1x 3001.dat 1 Brick 2 x 4", "1x 3001.dat 4 Brick 2 x 4",
                     "2x 3001.dat 14 Brick 2 x 4", "1x lost.dat 1 Unknown part", "1x lost.dat 4 Unknown part"}));
}

// A packed file: the sub-model wing.ldr, the library part 3001.dat carried inline with its header,
// a part of its own (custom.dat, header Unofficial_Part) and a reference naming its folder.
const std::string kPacked = "0 FILE main.ldr\n0 Main\n0 !LDRAW_ORG Model\n" + partLine("wing.ldr", 0, 0, 0, 1) +
                            partLine("wing.ldr", 0, 0, 0, 4) + partLine("3001.dat", 0, 0, 0, 16) +
                            partLine("parts/3024.dat", 0, 0, 0, 14) + "0 FILE wing.ldr\n0 Wing\n" +
                            partLine("custom.dat", 0, 0, 0, 16) + partLine("3001.dat", 0, 0, 0, 2) +
                            "0 FILE 3001.dat\n0 Brick 2 x 4 as packed\n0 Name: 3001.dat\n0 !LDRAW_ORG Part\n"
                            "4 16 0 0 0 1 0 0 1 0 1 0 0 1\n"
                            "0 FILE custom.dat\n0 !EXTRA meta line\n0 Custom Sticker\n0 !LDRAW_ORG Unofficial_Part\n" +
                            partLine("stud.dat", 0, 0, 0, 16);

// The 7 passed to countPartsExpanded replaces colour 16 at the top level, so the main model's
// 3001.dat is listed in 7. The two wings hand 1 and 4 to custom.dat, whose colour is 16, while
// their 3001.dat keeps its fixed 2 and is counted twice. The stud.dat inside custom.dat is not
// listed, since a part section is not taken apart.
TEST_F(PartCountTest, PartSectionsCountAsTheLibraryPartsOfTheirNames) {
    load(kPacked);
    // Placed sub-models are parts of the list of their model; the inline 3001.dat is the library's.
    EXPECT_EQ(countedLines(), (Lines{"1x 3024.dat 14 Plate 1 x 1", "1x 3001.dat 16 Brick 2 x 4",
                                     "1x wing.ldr 1 Wing", "1x wing.ldr 4 Wing"}));
    // Taken apart, the wing gives its parts; custom.dat stays one part, listed with the parts
    // the index does not list, under its own title.
    EXPECT_EQ(lines(countPartsExpanded(model(), lib.index, 7)),
              (Lines{"1x 3024.dat 14 Plate 1 x 1", "2x 3001.dat 2 Brick 2 x 4", "1x 3001.dat 7 Brick 2 x 4",
                     "1x custom.dat 1 Custom Sticker", "1x custom.dat 4 Custom Sticker"}));
    const PiecesReport pieces = piecesReport(model(), lib.index, false);
    // total counts a placed sub-model as one piece: 3024.dat, 3001.dat and two wings make 4.
    // allParts takes the wings apart instead: 1 + 2 + 1 + 1 + 1 = 6.
    EXPECT_EQ(pieces.total, 4u);
    EXPECT_EQ(pieces.allParts, 6u);
}

TEST_F(PartCountTest, PartListsOfAPackedFileListItsModelsAlone) {
    load(kPacked);
    const std::vector<const ElementList*> shown = shownModels(doc.models().models(), programLibrary());
    // The file has four sections, but 3001.dat and custom.dat are marked as parts and drop out,
    // leaving main.ldr and wing.ldr.
    ASSERT_EQ(shown.size(), 2u);
    // The checks look for the name in brackets because that form belongs to a heading. custom.dat
    // without brackets is still expected as a row of the wing's list.
    const std::string text = partListText(shown, lib.index);
    EXPECT_NE(text.find("(main.ldr)"), std::string::npos) << text;
    EXPECT_NE(text.find("(wing.ldr)"), std::string::npos) << text;
    EXPECT_EQ(text.find("(custom.dat)"), std::string::npos) << text;
    EXPECT_EQ(text.find("Parts of sub-model: Brick"), std::string::npos) << text;
}

// A field is put in quotes only when it holds a comma, a quote or a line break, and a quote inside
// it is doubled. A part number loses .dat in any case and a leading parts or p folder with either
// slash, but keeps s/, since that belongs to the number. A bare .dat stays as it is, which avoids
// an empty number.
TEST(PartListCsvTest, FieldsAndPartNumbers) {
    const std::pair<const char*, const char*> fields[] = {
        {"3001", "3001"}, {"a,b", "\"a,b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"two\nlines", "\"two\nlines\""},
        {"", ""},         {"Light_Bluish_Grey", "Light_Bluish_Grey"},
    };
    for (const auto& [in, out] : fields) EXPECT_EQ(csvField(in), out) << in;
    const std::pair<const char*, const char*> numbers[] = {
        {"3001.dat", "3001"},          {"3626bpr0001.DAT", "3626bpr0001"}, {"parts/3001.dat", "3001"},
        {"PARTS\\3001.dat", "3001"},  {"p/4-4edge.dat", "4-4edge"},      {"s/3001s01.dat", "s/3001s01"},
        {"car.ldr", "car.ldr"},        {".dat", ".dat"},
    };
    for (const auto& [in, out] : numbers) EXPECT_EQ(csvPartNumber(in), out) << in;
}

// The CSV lists the model taken apart, so wing.ldr has no row and its 3001.dat in colour 2 has
// quantity 2. The 7 again stands in for colour 16 of the main model. Quantities add up to 6, the
// same as allParts above.
TEST_F(PartCountTest, CsvOfAPackedFile) {
    load(kPacked);
    EXPECT_EQ(partListCsv(model(), lib.index, 7),
              "Part,Color,Quantity,Color Name\n3024,14,1,Yellow\n3001,2,2,Green\n3001,7,1,Light-Gray\n"
              "custom,1,1,Blue\ncustom,4,1,Red\n");
}

// A single model gets no "Parts of sub-model" heading. The first column is the step and the second
// the count, so the two colours of step 1 make two rows.
TEST_F(PartCountTest, PartListFileOfOneModel) {
    load(brick(0, 0, 0, 4) + brick(40, 0, 0, 4) + brick(80, 0, 0, 1));
    EXPECT_EQ(partListText({&model()}, lib.index),
              " Step Numb. Color            Part                 Description\n" + std::string(79, '-') + "\n" +
                  "    1     1 Blue             3001.dat             Brick 2 x 4\n"
                  "    1     2 Red              3001.dat             Brick 2 x 4\n");
}

TEST_F(PartCountTest, PartListColumnsWidenToTheLongestPartName) {
    // A name of 32 characters widens the part column, the header and the rule by 12.
    load(brick(0, 0, 0, 1) + "0 STEP\n" + partLine("a-very-long-file-name-indeed.dat", 0, 0, 0, 0));
    // The part column is 20 wide by default, so 32 characters add 12 and the rule grows from 79 to
    // 91. Shorter names are padded to the same width to keep the descriptions aligned. Counts are
    // per step, hence one row for each step here.
    EXPECT_EQ(partListText({&model()}, lib.index),
              " Step Numb. Color            Part                             Description\n" + std::string(91, '-') +
                  "\n"
                  "    1     1 Blue             3001.dat                         Brick 2 x 4\n"
                  "    2     1 Black            a-very-long-file-name-indeed.dat Unknown part\n");
}

TEST_F(PartCountTest, PartListFileOfSeveralModels) {
    load("0 FILE main.ldr\n0 Main model\n" + partLine("sub.ldr", 0, 0, 0, 1) + "0 FILE sub.ldr\n0 Sub\n" + brick(0, 0, 0));
    const std::string head = " Step Numb. Color            Part                 Description\n" + std::string(79, '-') + "\n";
    std::vector<const ElementList*> models;
    // doc owns the models and the list only borrows them, so the pointers are good only as long as
    // doc keeps those models.
    for (const auto& m : doc.models().models()) models.push_back(m.get());
    // Each model has its heading, column header and rule, and a blank line stands before the
    // second heading but not before the first. Main lists sub.ldr as a single part under its
    // title; the brick shows up only in the list of sub.ldr.
    EXPECT_EQ(partListText(models, lib.index), "Parts of sub-model: Main model (main.ldr)\n" + head +
                                                   "    1     1 Blue             sub.ldr              Sub\n"
                                                   "\nParts of sub-model: Sub (sub.ldr)\n" + head +
                                                   "    1     1 Red              3001.dat             Brick 2 x 4\n");
}

// Only a dot after the last slash counts as an extension. The dot in the folder ann.b does not, so
// that path still gets .txt.
TEST(PartListPathTest, AddsTxtOnlyWhenTheFileNameHasNoDot) {
    EXPECT_EQ(partListPath("/tmp/partlist"), "/tmp/partlist.txt");
    EXPECT_EQ(partListPath("/tmp/parts.old"), "/tmp/parts.old");
    EXPECT_EQ(partListPath("/home/ann.b/list"), "/home/ann.b/list.txt");
}

TEST(PartListLineTest, ColumnsAsWideAsGiven) {
    // The 4 is the colour and 12345 the count. The line prints the colour name passed to it and
    // does not look one up for the 4.
    const PartCount c{0, "3001.dat", "Brick", 4, 12345};
    // By default the colour column is 16 wide, so the 24-character name is cut after "Blui", while
    // 3001.dat is padded to 20. With {24, 8} both fit exactly and only the separating blank
    // remains.
    EXPECT_EQ(partListLine(10, c, "Trans Light Bluish Green"), "   10 12345 Trans Light Blui 3001.dat             Brick\n");
    EXPECT_EQ(partListLine(10, c, "Trans Light Bluish Green", {24, 8}),
              "   10 12345 Trans Light Bluish Green 3001.dat Brick\n");
    EXPECT_EQ(partListHeader(), kPartListHeader);
    EXPECT_EQ(partListHeader({24, 8}), " Step Numb. Color                    Part     Description\n");
}

TEST_F(PartCountTest, PiecesRowsSortNumericallyByTheirFirstColumn) {
    std::string text;
    // s counts from 0, so the brick in colour 1 at s = 2 lands in step 3, which is rows[2]. Eleven
    // steps are needed to tell numeric order from text order, in which 10 and 11 would come before
    // 2.
    for (int s = 0; s < 11; ++s) text += brick(0, 0, 0, s == 2 ? 1 : 4) + "0 STEP\n";
    // The ghosted brick stands after the eleventh STEP. It must add neither a twelfth row nor a
    // piece to the total.
    text += "0 GHOST " + brick(0, 0, 0);
    load(text);
    const PiecesReport perStep = piecesReport(model(), lib.index, true);
    EXPECT_EQ(perStep.total, 11u);
    ASSERT_EQ(perStep.rows.size(), 11u);
    for (size_t i = 0; i < perStep.rows.size(); ++i) EXPECT_EQ(perStep.rows[i].step, static_cast<int>(i + 1));
    EXPECT_EQ(perStep.rows[2].colour, "Blue");
    const PiecesReport whole = piecesReport(model(), lib.index, false);
    // Without steps the first column is the count, so the single brick in colour 1 comes before
    // the ten in colour 4.
    ASSERT_EQ(whole.rows.size(), 2u);
    EXPECT_EQ(whole.rows[0].count, 1u);
    EXPECT_EQ(whole.rows[1].count, 10u);
    EXPECT_EQ(whole.rows[1].part, "3001.dat");
    EXPECT_EQ(whole.rows[1].description, "Brick 2 x 4");
}

TEST_F(PartCountTest, PiecesNamesColoursAbove255Custom) {
    // Each part occurs once, so the counts are equal and the list order decides: 3001.dat in 14,
    // then 3001.dat in 0x2FF0000, then the unknown nothing.dat in 300. Both latter colours are
    // above 255 and have no name here.
    load(brick(0, 0, 0, 0x2FF0000) + partLine("nothing.dat", 0, 0, 0, 300) + brick(0, 0, 0, 14));
    const PiecesReport r = piecesReport(model(), lib.index, false);
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[0].colour, "Yellow");
    EXPECT_EQ(r.rows[1].colour, "Custom");
    EXPECT_EQ(r.rows[2].colour, "Custom");
    EXPECT_EQ(r.rows[2].part, "nothing.dat");
    EXPECT_EQ(r.rows[2].description, "Unknown part");

    // Numbers the library's colours name keep their names.
    LibraryColors library = LibraryColors::parse("0 !COLOUR Sand_Green CODE 300 VALUE #A0BCAC EDGE #333333\n");
    // The context holds only a pointer to library. library is declared first and therefore
    // destroyed last, so the pointer stays valid while the context is in force.
    ScopedContext withLibrary{Context{nullptr, nullptr, nullptr, nullptr, nullptr, &library}};
    EXPECT_EQ(piecesReport(model(), lib.index, false).rows[2].colour, "Sand_Green");
}

TEST(DimensionsTest, StudsCentimetresAndInches) {
    // The values come in the order x, z, y. In studs 80 / 20 = 4 and 40 / 20 = 2, but the height
    // is divided by 8, so 24 gives 3. In centimetres all three are multiplied by 0.04: 3.20, 1.60
    // and 0.96.
    const auto rows = dimensionsRows(Vec3(80, 24, 40));
    EXPECT_EQ(rows[0].units, "Studs");
    EXPECT_EQ(rows[0].values, (std::array<std::string, 3>{"4", "2", "3"}));
    EXPECT_EQ(rows[1].units, "Metric [cm]");
    EXPECT_EQ(rows[1].values, (std::array<std::string, 3>{"3.20", "1.60", "0.96"}));
    EXPECT_EQ(rows[2].units, "Imperial");
    EXPECT_EQ(rows[2].values, (std::array<std::string, 3>{"1.6", "0.9", "0.5"}));
    const auto none = dimensionsRows(Vec3());
    EXPECT_EQ(none[0].values, (std::array<std::string, 3>{"0", "0", "0"}));
}

TEST_F(PartCountTest, DimensionsOfAModelReachIntoItsParts) {
    load(brick(0, 0, 0, 4, kTurnedY) + brick(40, 0, 0) + "2 24 0 -100 0 1 -100 1\n");
    const Vec3 size = modelDimensions(model());
    EXPECT_NEAR(size.x, 100, 1e-9);  // the turned brick from -20, the other one to 80
    // The line reaches up to y = -100 and the bricks down to 24, so loose lines count towards the
    // size as well: 100 + 24 = 124.
    EXPECT_NEAR(size.y, 124, 1e-9);
    // The turned brick has its long side along z, from -40 to 40, and covers the 40 of the other
    // brick.
    EXPECT_NEAR(size.z, 80, 1e-9);
    load("0 only a comment\n");
    // A model without any geometry must give a zero size and not the leftover start values of a
    // bounding box.
    EXPECT_EQ(modelDimensions(model()), Vec3());
}

// The first flag also reads the comments inside the placed parts, at the place where the part
// stands; the second adds comments other than WRITE. With true, false the part's file is read too
// but adds nothing, since its title and Name lines are not WRITE lines. WRITE itself is cut off,
// leaving "hello".
TEST_F(PartCountTest, CommentsByTheirOptions) {
    load("0 Title\n0 WRITE hello\n" + brick(0, 0, 0) + "0 // plain\n");
    EXPECT_EQ(modelComments(model(), false, false), (Lines{"hello"}));
    EXPECT_EQ(modelComments(model(), false, true), (Lines{"Title", "hello", "// plain"}));
    EXPECT_EQ(modelComments(model(), true, true), (Lines{"Title", "hello", "Brick  2 x  4", "Name: 3001.dat", "// plain"}));
    EXPECT_EQ(modelComments(model(), true, false), (Lines{"hello"}));
}

}  // namespace
}  // namespace talvo::test
