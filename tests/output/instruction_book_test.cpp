// What building instructions show: the building order of the models, the parts of each step and
// the bill of materials.
#include "output/instruction_book.h"

#include <gtest/gtest.h>

#include "../edit/edit_fixture.h"

namespace talvo::test {
namespace {

class InstructionBookTest : public EditTest {
protected:
    InstructionBookTest() { lib.index.loadText("3024.dat Plate 1 x 1\n3001.dat Brick 2 x 4\n"); }

    InstructionBook book(int32_t topColour = 7) {
        return makeInstructionBook(*doc.models().models().front(), lib.index, nullptr, topColour, "model");
    }
    // "model:first-last" for each run, the models by their headings and steps from 1.
    static std::vector<std::string> runs(const InstructionBook& b) {
        std::vector<std::string> out;
        for (const BookRun& r : b.runs)
            out.push_back(b.models[r.model].heading + ":" + std::to_string(r.firstStep + 1) + "-" +
                          std::to_string(r.endStep));
        return out;
    }
    // "count x number colour" for each part, with " (model)" for a sub-model.
    static std::vector<std::string> parts(const std::vector<BookPart>& list) {
        std::vector<std::string> out;
        for (const BookPart& p : list)
            out.push_back(std::to_string(p.count) + "x " + p.number + " " + std::to_string(p.colour) +
                          (p.subModel ? " (model)" : ""));
        return out;
    }
};

using Strings = std::vector<std::string>;

TEST_F(InstructionBookTest, SubModelsAreBuiltDepthFirstJustBeforeTheStepThatFirstPlacesThem) {
    // The main model places the wing twice in its second step and the cockpit in its third; the
    // wing places the engine, which is built before the wing.
    load("0 FILE main.ldr\n0 Ship\n" + brick(0, 0, 0) + "0 STEP\n" + partLine("wing.ldr", 0, 0, 0, 16) +
         partLine("wing.ldr", 40, 0, 0, 16) + brick(0, -24, 0, 1) + "0 STEP\n" + partLine("cockpit.ldr", 0, 0, 0, 2) +
         partLine("wing.ldr", 80, 0, 0, 16) + "0 FILE wing.ldr\n0 Wing\n" + partLine("engine.ldr", 0, 0, 0, 16) +
         "0 STEP\n" + brick(0, 0, 0, 16) + "0 FILE engine.ldr\n0 Engine\n" + partLine("3024.dat", 0, 0, 0, 14) +
         "0 FILE cockpit.ldr\n0 Cockpit\n" + brick(0, 0, 0, 16) + "0 FILE unused.ldr\n0 Unused\n" + brick(0, 0, 0));
    const InstructionBook b = book();
    EXPECT_EQ(b.title, "Ship");
    EXPECT_EQ(runs(b), (Strings{"Ship:1-1", "Engine:1-1", "Wing:1-2", "Ship:2-2", "Cockpit:1-1", "Ship:3-3"}));
    ASSERT_EQ(b.models.size(), 4u) << "a model nobody places is not built";
    const BookModel& ship = b.mainModel();
    ASSERT_EQ(ship.steps.size(), 3u);
    EXPECT_EQ(parts(ship.steps[1].parts), (Strings{"2x wing.ldr 7 (model)", "1x 3001 1"}));
    EXPECT_EQ(parts(ship.steps[2].parts), (Strings{"1x cockpit.ldr 2 (model)", "1x wing.ldr 7 (model)"}));
    // Colour 16 inside a sub-model is the colour it is first placed in.
    EXPECT_EQ(b.models[1].heading, "Wing");
    EXPECT_EQ(b.models[1].colour, 7);
    EXPECT_EQ(parts(b.models[1].steps[1].parts), (Strings{"1x 3001 7"}));
    EXPECT_EQ(b.models[3].colour, 2);
}

TEST_F(InstructionBookTest, TheBillOfMaterialsHoldsEveryPartGroupedByColour) {
    // The wing placed in two colours and inside the engine; ghosted parts and sub-models are no
    // materials; a part section is one part.
    load("0 FILE main.ldr\n" + partLine("wing.ldr", 0, 0, 0, 1) + partLine("engine.ldr", 0, 0, 0, 4) + "0 GHOST " +
         partLine("wing.ldr", 0, 0, 0, 2) + partLine("knob.dat", 0, 0, 0, 16) + brick(0, 0, 0, 16) +
         "0 FILE engine.ldr\n" + partLine("wing.ldr", 0, 0, 0, 16) + partLine("3024.dat", 0, 0, 0, 16) +
         "0 FILE wing.ldr\n" + brick(0, 0, 0, 16) + brick(0, 0, 0, 14) + partLine("lost.dat", 0, 0, 0, 16) +
         "0 FILE knob.dat\n0 Knob\n0 !LDRAW_ORG Unofficial_Part\n" + partLine("3024.dat", 0, 0, 0, 16));
    const InstructionBook b = book(0);
    EXPECT_EQ(parts(b.materials), (Strings{"1x 3001 0", "1x knob 0", "1x 3001 1", "1x lost 1", "1x 3001 4", "1x 3024 4",
                                           "1x lost 4", "2x 3001 14"}));
    EXPECT_EQ(b.pieces, 9u);
    EXPECT_EQ(b.materials[1].description, "Knob");
    EXPECT_EQ(b.materials[3].description, "Unknown part");
    EXPECT_EQ(b.materials[3].definition, nullptr);
    // The part section is a part of the main model's step, not a model of its own.
    EXPECT_EQ(b.models.size(), 3u);
    EXPECT_EQ(parts(b.mainModel().steps[0].parts),
              (Strings{"1x wing.ldr 1 (model)", "1x engine.ldr 4 (model)", "1x knob 0", "1x 3001 0"}));
}

TEST_F(InstructionBookTest, ModelsThatPlaceEachOtherManyTimesAreCountedWithoutWalkingEveryCopy) {
    // Each level places the next twice: 2^40 bricks in the end.
    std::string text = "0 FILE m0.ldr\n" + partLine("m1.ldr", 0, 0, 0, 16) + partLine("m1.ldr", 0, 0, 0, 16);
    for (int k = 1; k < 40; ++k) {
        const std::string next = "m" + std::to_string(k + 1) + ".ldr";
        text += "0 FILE m" + std::to_string(k) + ".ldr\n" + partLine(next, 0, 0, 0, 16) + partLine(next, 0, 0, 0, 16);
    }
    text += "0 FILE m40.ldr\n" + brick(0, 0, 0, 16);
    load(text);
    const InstructionBook b = book(4);
    EXPECT_EQ(parts(b.materials), (Strings{"1099511627776x 3001 4"}));
    EXPECT_EQ(b.models.size(), 41u);
    EXPECT_EQ(b.runs.size(), 41u);
}

TEST_F(InstructionBookTest, AModelWithoutStepsHasAnEmptyBookAndTheHeaderDecidesTheTitle) {
    load("0 LDraw.org Configuration File\n0 Name: LDConfig.ldr\n0 !LDRAW_ORG Configuration\n");
    const InstructionBook b = book();
    EXPECT_EQ(b.title, "model");  // the file's title
    EXPECT_TRUE(b.runs.empty());
    EXPECT_TRUE(b.materials.empty());
    EXPECT_EQ(b.pieces, 0u);
}

}  // namespace
}  // namespace talvo::test
