// The pages of building instructions: panels in reading order, never split or overlapping, one
// size for the steps of a model, and the bill of materials grouped by colour.
#include "output/instruction_layout.h"

#include <gtest/gtest.h>

namespace talvo::test {
namespace {

// A4's printable area with margins of 10 mm, at 300 dpi.
const PageArea kA4{2244, 3272, 300};

// A book of models with the given parts per step, each model one run in order, and the
// materials (colour, count) as given.
InstructionBook bookOf(const std::vector<std::vector<size_t>>& partsPerStep,
                       const std::vector<int32_t>& materialColours = {}) {
    InstructionBook b;
    for (size_t m = 0; m < partsPerStep.size(); ++m) {
        BookModel model;
        model.heading = "model " + std::to_string(m);
        for (size_t s = 0; s < partsPerStep[m].size(); ++s) {
            BookStep step;
            step.number = static_cast<int>(s + 1);
            step.parts.resize(partsPerStep[m][s], BookPart{nullptr, "3001", "", 4, 1, false});
            model.steps.push_back(step);
        }
        b.models.push_back(model);
        b.runs.push_back(BookRun{m, 0, partsPerStep[m].size()});
    }
    for (int32_t c : materialColours) b.materials.push_back(BookPart{nullptr, "3001", "", c, 1, false});
    return b;
}

bool inside(const BookRect& r, const BookRect& outer) {
    return r.x >= outer.x && r.y >= outer.y && r.right() <= outer.right() && r.bottom() <= outer.bottom();
}
bool overlap(const BookRect& a, const BookRect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

TEST(InstructionLayout, PanelShapeGrowsWithTheBusiestStep) {
    struct Case {
        size_t parts;
        PanelSpan span;
    };
    const Case cases[] = {
        {0, PanelSpan::Quarter}, {1, PanelSpan::Quarter}, {8, PanelSpan::Quarter}, {9, PanelSpan::Half},
        {20, PanelSpan::Half},   {30, PanelSpan::Page},   {200, PanelSpan::Page},
    };
    for (const Case& c : cases) {
        const PanelShape shape = panelShape(c.parts, kA4);
        EXPECT_EQ(shape.span, c.span) << c.parts;
        EXPECT_GE(static_cast<size_t>(shape.boxColumns * shape.boxRows), c.parts) << c.parts;
    }
    EXPECT_LT(panelShape(200, kA4).cell, panelShape(30, kA4).cell) << "very many parts get smaller pictures";
}

TEST(InstructionLayout, StepsFollowInReadingOrderWithoutSplitsOrOverlaps) {
    // Model 0: five small steps; model 1: a busy step among small ones; model 2: one huge step.
    const InstructionBook book = bookOf({{1, 2, 3, 1, 2}, {1, 12, 1}, {60}});
    const BookLayout layout = layOutBook(book, kA4);
    ASSERT_FALSE(layout.pages.empty());
    EXPECT_EQ(layout.pages.front().kind, BookPageKind::Cover);
    const BookRect page{0, 0, kA4.width, kA4.height};
    std::vector<std::pair<size_t, size_t>> order;
    for (const BookPage& p : layout.pages) {
        for (size_t i = 0; i < p.steps.size(); ++i) {
            const PlacedStep& s = p.steps[i];
            order.emplace_back(s.model, s.step);
            EXPECT_TRUE(inside(s.panel, page));
            for (const BookRect* r : {&s.number, &s.box, &s.picture, &s.headingText}) EXPECT_TRUE(inside(*r, s.panel));
            EXPECT_FALSE(overlap(s.box, s.picture));
            ASSERT_EQ(s.partPictures.size(), book.models[s.model].steps[s.step].parts.size());
            for (const BookRect& r : s.partPictures) EXPECT_TRUE(r.width == 0 || inside(r, s.box));
            for (size_t j = 0; j < i; ++j) EXPECT_FALSE(overlap(s.panel, p.steps[j].panel));
            // Reading order on the page: each panel below or to the right of the one before.
            if (i > 0) {
                EXPECT_TRUE(s.panel.y > p.steps[i - 1].panel.y || s.panel.x > p.steps[i - 1].panel.x);
            }
        }
    }
    const std::vector<std::pair<size_t, size_t>> expected = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4},
                                                             {1, 0}, {1, 1}, {1, 2}, {2, 0}};
    EXPECT_EQ(order, expected);
    // Every step of a model is drawn at one size, so the scale does not jump.
    std::vector<BookRect> firstPicture(book.models.size());
    for (const BookPage& p : layout.pages)
        for (const PlacedStep& s : p.steps) {
            if (s.step == 0) firstPicture[s.model] = s.picture;
            EXPECT_EQ(s.picture.width, firstPicture[s.model].width);
            EXPECT_EQ(s.picture.height, firstPicture[s.model].height);
        }
    EXPECT_EQ(layout.shapes[0].span, PanelSpan::Quarter);
    EXPECT_EQ(layout.shapes[1].span, PanelSpan::Half);
    EXPECT_EQ(layout.shapes[2].span, PanelSpan::Page);
}

TEST(InstructionLayout, EachRunStartsARowUnderItsHeading) {
    // Three steps of model 0 leave the second row half full: model 1 starts on the next row.
    const InstructionBook book = bookOf({{1, 1, 1}, {1, 1}});
    const BookLayout layout = layOutBook(book, kA4);
    ASSERT_EQ(layout.pages.size(), 3u);  // the cover, then two pages of steps
    const std::vector<PlacedStep>& first = layout.pages[1].steps;
    ASSERT_EQ(first.size(), 3u);
    EXPECT_TRUE(first[0].heading);
    EXPECT_FALSE(first[1].heading);
    const std::vector<PlacedStep>& second = layout.pages[2].steps;
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].model, 1u);
    EXPECT_EQ(second[0].panel.x, 0);
    EXPECT_EQ(second[0].panel.y, 0);
    EXPECT_TRUE(second[0].heading);
}

TEST(InstructionLayout, TheBillOfMaterialsComesLastGroupedByColour) {
    std::vector<int32_t> colours(40, 0);
    colours.resize(70, 4);
    colours.push_back(15);
    const InstructionBook book = bookOf({{1}}, colours);
    const BookLayout layout = layOutBook(book, kA4);
    std::vector<int32_t> headings;
    std::vector<size_t> lines;
    const BookRect page{0, 0, kA4.width, kA4.height};
    for (size_t n = 0; n < layout.pages.size(); ++n) {
        const BookPage& p = layout.pages[n];
        if (p.kind != BookPageKind::Materials) continue;
        EXPECT_GT(n, 1u) << "after the steps";
        for (const PlacedColour& c : p.colours) headings.push_back(c.colour);
        for (const PlacedMaterial& m : p.materials) {
            lines.push_back(m.line);
            EXPECT_TRUE(inside(m.picture, page) && inside(m.text, page));
            for (const PlacedColour& c : p.colours) EXPECT_FALSE(overlap(m.picture, c.text));
        }
    }
    std::vector<size_t> all(colours.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    EXPECT_EQ(lines, all) << "every line once, in order";
    // A colour's heading again at the top of a page it goes on to.
    ASSERT_GE(headings.size(), 3u);
    EXPECT_EQ(headings.front(), 0);
    EXPECT_EQ(headings.back(), 15);
}

TEST(InstructionLayout, ABookWithoutStepsHasItsCoverAlone) {
    const BookLayout layout = layOutBook(InstructionBook{}, kA4);
    ASSERT_EQ(layout.pages.size(), 1u);
    EXPECT_EQ(layout.pages[0].kind, BookPageKind::Cover);
}

}  // namespace
}  // namespace talvo::test
