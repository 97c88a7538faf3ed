/*
 * Checks how a print job is divided into pages and what goes where on each of them, without a
 * printer. A layout is built from options, page measures and printed models, and is then asked for
 * page counts, the place of a page, its picture rectangles, its range of rows and the positions of
 * its lines. Pages count from 1 while models and rows count from 0. The last tests use real
 * documents: they turn models into printed ones with their row texts, and check that output mode
 * leaves a document as it found it.
 */
#include <gtest/gtest.h>

#include "../edit/edit_fixture.h"
#include "edit/output_mode_scope.h"
#include "output/print_layout.h"

namespace talvo::test {
namespace {

// A printed model of some steps and part-list rows (the texts do not matter to the layout).
PrintedModel printed(int steps, size_t rows = 0) {
    PrintedModel m;
    m.name = "m.ldr";
    m.description = "A model";
    m.steps = steps;
    // All rows are the same text, since only their number affects the pages.
    m.rows.assign(rows, "1\t1\tRed\t3001.dat\tBrick 2 x 4");
    return m;
}

// A portrait page of 2400 x 3400 pixels at 300 dpi with lines of 50 pixels: 68 lines.
PageMetrics portrait() { return PageMetrics{2400, 3400, 300, 300, 50, false}; }

TEST(PrintLayoutTest, PageTable) {
    struct Case {
        const char* what;
        PrintOptions options;
        PageMetrics page;
        std::vector<PrintedModel> models;
        std::vector<int> picturePages, partListPages;
        int firstPartListPage, total;
    };
    // The variants below are copies of one another with single options changed, so their order
    // matters: what is set here also holds for oneModelPicture and onePerPage.
    PrintOptions twoPerPage;
    twoPerPage.apvt = 0;
    twoPerPage.printPartList = false;
    PrintOptions oneModelPicture = twoPerPage;
    oneModelPicture.printSteps = false;
    PrintOptions listsOnly;
    // Leaves part lists alone, so they start on page 1.
    listsOnly.printModel = false;
    PrintOptions onePerPage = twoPerPage;
    onePerPage.multiSteps = false;
    // 530 pixels hold 53 lines: 47 rows with the header and the footer, 51 without either.
    const PageMetrics lines53{2400, 530, 300, 300, 10, false};
    PrintOptions bare = listsOnly;
    bare.header = bare.footer = false;
    // Picture pages are the steps halved and rounded up, so 5 steps need 3. List pages are rows
    // over rows per page, rounded up: 47 rows fit one page and 48 need two, while 100 rows take 3
    // pages of 47 or 2 of 51. The first part-list page is one past the last picture page even when
    // no list is printed, which is why it is 4 where the total is 3. A model with nothing to show
    // takes no page.
    const Case cases[] = {
        {"5 steps two to a page", twoPerPage, portrait(), {printed(5)}, {3}, {0}, 4, 3},
        {"steps one to a page", onePerPage, portrait(), {printed(5)}, {5}, {0}, 6, 5},
        {"a single step alone on its page", twoPerPage, portrait(), {printed(1)}, {1}, {0}, 2, 1},
        {"whole models, one page each", oneModelPicture, portrait(), {printed(5), printed(3)}, {1, 1}, {0, 0}, 3, 2},
        {"a model without steps gets no page", twoPerPage, portrait(), {printed(0), printed(4)}, {0, 2}, {0, 0}, 3, 2},
        {"part lists only: page 1 is a part-list page", listsOnly, lines53, {printed(5, 100)}, {0}, {3}, 1, 3},
        {"100 rows of 51 a page", bare, lines53, {printed(5, 100)}, {0}, {2}, 1, 2},
        {"pictures before every part list", PrintOptions{}, lines53, {printed(3, 47), printed(2, 48)},
         {2, 1}, {1, 2}, 4, 6},
        {"a model without rows gets no part-list page", listsOnly, lines53, {printed(3, 0), printed(1, 1)}, {0, 0},
         {0, 1}, 1, 1},
    };
    for (const Case& c : cases) {
        const PrintLayout layout(c.options, c.page, c.models);
        std::vector<int> pictures, lists;
        // The counts are asked for model by model and then compared as whole lists, so a page
        // given to the wrong model shows up.
        for (size_t m = 0; m < c.models.size(); ++m) {
            pictures.push_back(layout.picturePages(m));
            lists.push_back(layout.partListPages(m));
        }
        EXPECT_EQ(pictures, c.picturePages) << c.what;
        EXPECT_EQ(lists, c.partListPages) << c.what;
        EXPECT_EQ(layout.firstPartListPage(), c.firstPartListPage) << c.what;
        EXPECT_EQ(layout.totalPages(), c.total) << c.what;
    }
}

TEST(PrintLayoutTest, PagesAreFoundInTableOrderAndTheLastStepPageHoldsOnePicture) {
    PrintOptions o;
    o.apvt = 0;
    const PageMetrics lines53{2400, 530, 300, 300, 10, false};
    const PrintLayout layout(o, lines53, {printed(5, 100), printed(2, 3)});
    ASSERT_EQ(layout.totalPages(), 3 + 1 + 3 + 1);
    // Each entry names the kind, the model and the page within that model and kind. The pictures
    // of both models come before the first list, so the second model is found on pages 4 and 8.
    const PagePlace expected[] = {{PageKind::Pictures, 0, 0}, {PageKind::Pictures, 0, 1}, {PageKind::Pictures, 0, 2},
                                  {PageKind::Pictures, 1, 0}, {PageKind::PartList, 0, 0}, {PageKind::PartList, 0, 1},
                                  {PageKind::PartList, 0, 2}, {PageKind::PartList, 1, 0}};
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(layout.place(n), expected[n - 1]) << "page " << n;
    // Numbers outside 1 to 8 give a place of no kind and no pictures.
    EXPECT_EQ(layout.place(0).kind, PageKind::None);
    EXPECT_EQ(layout.place(9).kind, PageKind::None);
    EXPECT_TRUE(layout.pictures(9).empty());

    std::vector<int> steps;
    for (const PagePicture& p : layout.pictures(3)) steps.push_back(p.step);
    // Two steps to a page put 3 and 4 on the second page and leave step 5 alone on the third.
    EXPECT_EQ(steps, std::vector<int>{5});
    steps.clear();
    for (const PagePicture& p : layout.pictures(2)) steps.push_back(p.step);
    EXPECT_EQ(steps, (std::vector<int>{3, 4}));

    // 47 rows a page: 47, 47 and 6 of the first model, then the 3 of the second.
    ASSERT_EQ(layout.rowsPerPage(), 47);
    // The end of a range is one past its last row, so 47 ends page 5 and begins page 6. The rows
    // start again at 0 for the next model.
    EXPECT_EQ(layout.rows(5), (PrintLayout::RowRange{0, 47}));
    EXPECT_EQ(layout.rows(6), (PrintLayout::RowRange{47, 94}));
    EXPECT_EQ(layout.rows(7), (PrintLayout::RowRange{94, 100}));
    EXPECT_EQ(layout.rows(8), (PrintLayout::RowRange{0, 3}));
    EXPECT_EQ(layout.rows(1), (PrintLayout::RowRange{0, 0})) << "a picture page has no rows";
}

TEST(PrintLayoutTest, PicturesKeepTheirAspectRatioInTheirShareOfThePage) {
    PrintOptions o;
    o.apvt = 0;
    struct Case {
        const char* what;
        PrintOptions options;
        PageMetrics page;
        int steps;
        std::vector<PageRect> rects;
    };
    PrintOptions noHeader = o;
    noHeader.header = noHeader.footer = false;
    PrintOptions whole = o;
    whole.printSteps = false;
    PrintOptions small = noHeader;
    small.highQuality = false;
    // Pictures are 4 wide to 3 high and as large as their share allows, with halves rounded down:
    // (2400 - 2133) / 2 gives 133. Header and footer take two lines each, so the whole-model
    // picture is centred in the 3200 pixels left: 100 + (3200 - 1800) / 2 = 800. A single step
    // gets the full page instead of one half.
    const Case cases[] = {
        // 3400 less 4 lines is 3200, halved 1600: the height limits, 2133 wide, centred.
        {"portrait: top and bottom", o, portrait(), 2, {{133, 100, 2133, 1600}, {133, 1700, 2133, 1600}}},
        // 1700 wide halves of 2400 high: the width limits, 1275 high.
        {"landscape: side by side", noHeader, PageMetrics{3400, 2400, 300, 300, 50, true}, 2,
         {{0, 562, 1700, 1275}, {1700, 562, 1700, 1275}}},
        {"one picture of the whole model", whole, portrait(), 5, {{0, 800, 2400, 1800}}},
        // Under an inch wide the picture still fills the width.
        {"a narrow area", small, PageMetrics{200, 1000, 300, 300, 10, false}, 1, {{0, 425, 200, 150}}},
        // Twice the pixels per inch across: 2 inches wide, 1.5 inches high.
        {"pixels that are not square", small, PageMetrics{1200, 3000, 600, 300, 10, false}, 1, {{0, 1275, 1200, 450}}},
    };
    for (const Case& c : cases) {
        const PrintLayout layout(c.options, c.page, {printed(c.steps)});
        std::vector<PageRect> rects;
        // Only the first page is looked at; each of these cases has all its pictures there.
        for (const PagePicture& p : layout.pictures(1)) rects.push_back(p.rect);
        EXPECT_EQ(rects, c.rects) << c.what;
    }
}

TEST(PrintLayoutTest, LinesColumnsHeaderAndFooter) {
    PrintOptions o;
    const PrintLayout layout(o, portrait(), {printed(10, 200), printed(2), printed(1), printed(1), printed(1)});
    EXPECT_EQ(layout.linesPerPage(), 68);
    // Of the 68 lines, two go to the header, two to the footer and two to the column heading.
    EXPECT_EQ(layout.rowsPerPage(), 62);
    EXPECT_EQ(layout.footerText(2), "Page 2 of " + std::to_string(layout.totalPages()));
    EXPECT_EQ(PrintLayout::headerText(printed(1)), "Model : A model (m.ldr)");
    // The rule runs through the middle of the second line: one and a half lines of 50 are 75.
    EXPECT_EQ(layout.headerRule(), (PageRule{75, 2}));
    EXPECT_EQ(layout.footerRule(), (PageRule{66 * 50 + 25, 2}));
    EXPECT_EQ(layout.footerTop(), 67 * 50);
    EXPECT_EQ(layout.headingTop(), 100);
    // Two header lines and two heading lines lie above the first row.
    EXPECT_EQ(layout.rowTop(0), 200);
    // The last row starts at 200 + 61 * 50 = 3250 and ends at 3300, where the line with the footer
    // rule begins.
    EXPECT_EQ(layout.rowTop(61) + 50, layout.footerRule().y - 25) << "the last row ends above the footer";
    EXPECT_EQ(layout.tabStops(), (std::vector<int>{0, 144, 288, 672, 1104}));
    EXPECT_EQ(layout.columnHeading(), "Stp\tNum\tColor\tPart-Number\tDescription");

    PrintOptions whole;
    whole.partsPerStep = false;
    whole.header = false;
    const PrintLayout once(whole, portrait(), {printed(1, 1)});
    // Without the step column each later stop moves left by its width of 144: 288 becomes 144, 672
    // becomes 528 and 1104 becomes 960.
    EXPECT_EQ(once.tabStops(), (std::vector<int>{0, 144, 528, 960}));
    EXPECT_EQ(once.columnHeading(), "Num\tColor\tPart-Number\tDescription");
    // With the header off, the heading moves to the top edge of the page.
    EXPECT_EQ(once.headingTop(), 0);
    EXPECT_EQ(once.pictureWidth(), 2048);
    // At 1200 dpi a rule is as thick as at 300.
    const PrintLayout fine(o, PageMetrics{9600, 13600, 1200, 1200, 200, false}, {printed(1, 1)});
    EXPECT_EQ(fine.footerRule().thickness, 8);
    EXPECT_EQ(fine.headingRules()[1], (PageRule{400 + 300 + 4, 8}));
    // A page too small for its header and footer still prints a row on each page.
    const PrintLayout tiny(o, PageMetrics{100, 40, 300, 300, 50, false}, {printed(1, 3)});
    // A page of 40 pixels holds no full line of 50, so both counts are held at 1. A count of 0
    // would leave the rows without any page to go to; with 1, three rows take three pages.
    EXPECT_EQ(tiny.linesPerPage(), 1);
    EXPECT_EQ(tiny.rowsPerPage(), 1);
    EXPECT_EQ(tiny.partListPages(0), 3);
}

// The printed models of a document: which models and their part-list rows.
class PrintedModelsTest : public EditTest {
protected:
    // Gives the known parts their descriptions; gone.dat is left out and so appears as an unknown
    // part.
    PrintedModelsTest() { lib.index.loadText("3024.dat Plate 1 x 1\n3001.dat Brick 2 x 4\n"); }
    void loadTwoModels() {
        // Step 2 of the main model holds a library part and an unknown one, and step 3 only the
        // sub-model.
        load("0 FILE main.ldr\n0 Main model\n" + brick(0, 0, 0) + "0 STEP\n" + brick(0, -24, 0, 1) +
             partLine("gone.dat", 0, 0, 0, 4) + "0 STEP\n" + partLine("sub.ldr", 0, -48, 0, 2) +
             "0 FILE sub.ldr\n0 The sub-model\n" + partLine("3024.dat", 0, 0, 0, 14));
    }
    std::vector<ElementList*> models() {
        std::vector<ElementList*> v;
        for (const auto& m : doc.models().models()) v.push_back(m.get());
        return v;
    }
};

TEST_F(PrintedModelsTest, RowsStepByStepOrOnceAndOnlyTheActiveModelWhenAsked) {
    loadTwoModels();
    PrintOptions o;
    o.apvt = 0;
    // All models are printed by default, so the position 0 passed here leaves none out.
    std::vector<PrintedModel> p = printedModels(models(), 0, o, lib.index);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].name, "main.ldr");
    EXPECT_EQ(p[0].description, "Main model");
    EXPECT_EQ(p[0].steps, 3);
    // The columns are step, count, colour, part and description, set apart by tabs for the tab
    // stops of the layout.
    EXPECT_EQ(p[0].rows[0], "1\t1\tRed\t3001.dat\tBrick 2 x 4");
    EXPECT_EQ(p[0].rows[1], "2\t1\tBlue\t3001.dat\tBrick 2 x 4");
    EXPECT_EQ(p[0].rows[2], "2\t1\tRed\tgone.dat\tUnknown part");
    // The fourth row is the sub-model of step 3, listed as a single piece.
    EXPECT_EQ(p[0].rows.size(), 4u);
    EXPECT_EQ(p[1].rows, std::vector<std::string>{"1\t1\tYellow\t3024.dat\tPlate 1 x 1"});

    o.partsPerStep = false;
    o.allModels = false;
    o.apvt = 1;
    // Position 1 is sub.ldr, the only model left now that allModels is off. Its row has lost the
    // step column and begins with the count.
    p = printedModels(models(), 1, o, lib.index);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].name, "sub.ldr");
    EXPECT_EQ(p[0].steps, 2) << "with APVT the whole model follows the steps";
    EXPECT_EQ(p[0].rows, std::vector<std::string>{"1\tYellow\t3024.dat\tPlate 1 x 1"});

    o.printPartList = false;
    // The options still hold from above, so this is main.ldr alone. It has parts, but no rows are
    // made when the list is not printed.
    EXPECT_TRUE(printedModels(models(), 0, o, lib.index)[0].rows.empty());
}

TEST_F(PrintedModelsTest, OutputModeEndsWithItsScopeAlsoOnAnExceptionAndTheModelReturns) {
    loadTwoModels();
    lib.settings.printSteps = 1;
    // Models are selected counting from 1, while activePosition() counts from 0, so this is
    // position 1 in the check further down.
    doc.selectModel(2);
    doc.setViewMode();
    doc.setStep(1);
    // Remembers the step as the document reports it, to be compared after the scope has gone.
    const int step = doc.currentStep();
    try {
        OutputModeScope scope(doc);
        EXPECT_TRUE(doc.outputMode());
        EXPECT_FALSE(doc.editMode());
        {
            // A scope opened while output mode is already on must not end it, or the rest of an
            // outer print job would run in the wrong mode.
            OutputModeScope inner(doc);  // leaves the mode to the outer scope
        }
        EXPECT_TRUE(doc.outputMode());
        // Moves to another model, so that the return to the first one can be seen.
        doc.selectModel(1);
        // Leaving the block by an exception destroys the scope before the handler runs, so the
        // checks below see the document already put back.
        throw std::runtime_error("the printer failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(doc.outputMode());
    EXPECT_EQ(doc.models().activePosition(), 1);
    EXPECT_FALSE(doc.editMode());
    EXPECT_EQ(doc.currentStep(), step);

    // The same from the other side: a document that was being edited returns to edit mode, where
    // the one above stayed in view mode.
    doc.setEditMode(kMoveMode);
    {
        OutputModeScope scope(doc);
    }
    EXPECT_TRUE(doc.editMode());
    EXPECT_FALSE(doc.outputMode());
}

}  // namespace
}  // namespace talvo::test
