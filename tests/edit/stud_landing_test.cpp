// Parts attached on the studs of others through the document (what talvo-cli edit attach and
// the panes ask), over the stud library of the fixtures.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "edit/document.h"
#include "edit/stud_landing.h"
#include "edit_fixture.h"
#include "geometry/connections.h"
#include "geometry/part_element.h"
#include "library_fixture.h"
#include "test_support.h"

namespace talvo::test {
namespace {

constexpr const char* kUpsideDown = "1 0 0 0 -1 0 0 0 1";  // mirrored: the studs point down

class StudLanding : public ::testing::Test {
protected:
    StudLanding() { lib.settings.editOnLoad = 1; }

    void load(const std::string& text) {
        ASSERT_TRUE(doc.readDocument(text, "model.ldr"));
        ASSERT_TRUE(doc.editMode());
    }
    // Attaches and returns the new part (the last element); fails the test when nothing landed.
    const PartElement& attach(const char* part, int target, int stud = 0, int turns = 0) {
        const size_t before = doc.activeModel().count();
        EXPECT_TRUE(doc.attachPart(part, 4, target, stud, turns)) << part << " on " << target << ": " << lastMessage();
        const ModelElement* e = doc.activeModel().at(static_cast<int>(doc.activeModel().count()) - 1);
        if (doc.activeModel().count() != before + 1 || !e || e->type != TYPE_PART) throw std::runtime_error("nothing attached");
        return static_cast<const PartElement&>(*e);
    }
    std::string lastMessage() const { return lib.ui.lastMessage; }
    // The studs of a placed part in model coordinates.
    static std::vector<Vec3> studsOf(const ModelElement& part) {
        std::vector<Vec3> out;
        for (size_t k = 0; k < connectionsOf(*part.definition).studs.size(); ++k)
            out.push_back(placedStud(part, static_cast<int>(k)).position);
        return out;
    }

    LibraryContext lib{fixturesDir() / "studlib"};
    CVornCADDoc doc;
};

TEST_F(StudLanding, PartsLandOnTheTopOfOthersOnTheStudAsked) {
    struct Case {
        const char* target;     // the part at the origin
        const char* matrix;     // its orientation
        const char* part;       // what is attached
        int stud, turns;
        Vec3 position;
        Mat3 matrixAfter;
    };
    const Mat3 I;
    const Mat3 turnedY(0, 0, 1, 0, 1, 0, -1, 0, 0), upsideDown(1, 0, 0, 0, -1, 0, 0, 0, 1);
    const Case cases[] = {
        {"3001.dat", "1 0 0 0 1 0 0 0 1", "3001.dat", 0, 0, {0, -24, 0}, I},    // a brick: 24 up, stud for stud
        {"3020.dat", "1 0 0 0 1 0 0 0 1", "3020.dat", 0, 0, {0, -8, 0}, I},     // a plate on a plate: 8 up
        {"3020.dat", "1 0 0 0 1 0 0 0 1", "3001.dat", 0, 0, {0, -24, 0}, I},
        {"3001.dat", "1 0 0 0 1 0 0 0 1", "3020.dat", 0, 0, {0, -8, 0}, I},
        {"3001.dat", "1 0 0 0 1 0 0 0 1", "3001.dat", 2, 0, {40, -24, 0}, I},   // stud 3: two studs on
        {"3001.dat", "1 0 0 0 1 0 0 0 1", "3001.dat", 7, 0, {60, -24, 20}, I},  // stud 8: the far corner
        {"3001.dat", kTurnedY, "3001.dat", 0, 0, {0, -24, 0}, turnedY},           // follows the target's frame
        {"3001.dat", kUpsideDown, "3001.dat", 0, 0, {0, 24, 0}, upsideDown},      // hangs under it
        {"3001.dat", "1 0 0 0 1 0 0 0 1", "3001.dat", 0, 1, {-40, -24, 20}, Mat3(0, 0, -1, 0, 1, 0, 1, 0, 0)},
        {"3001.dat", "1 0 0 0 1 0 0 0 1", "3062b.dat", 1, 0, {-10, -24, -10}, I},  // a round 1 x 1 brick
        {"3001.dat", "1 0 0 0 1 0 0 0 1", "3070b.dat", 0, 0, {-30, -8, -10}, I},   // a tile lands on others
        {"3001.dat", "1 0 0 0 1 0 0 0 1", "3039.dat", 0, 0, {-20, -24, 10}, I},    // a slope, by its first stud's place
        {"3867.dat", "1 0 0 0 1 0 0 0 1", "3001.dat", 5, 0, {20, -24, 0}, I},      // a baseplate
        {"3039.dat", "1 0 0 0 1 0 0 0 1", "3062b.dat", 1, 0, {10, -24, -20}, I},   // on a slope's stud
    };
    for (const Case& c : cases) {
        load(partLine(c.target, 0, 0, 0, 4, c.matrix));
        const PartElement& p = attach(c.part, 0, c.stud, c.turns);
        const std::string what = std::string(c.part) + " on stud " + std::to_string(c.stud + 1) + " of " + c.target;
        EXPECT_EQ(p.position, c.position) << what;
        EXPECT_EQ(p.matrix, c.matrixAfter) << what;
        EXPECT_EQ(p.colour, 4) << what;
        EXPECT_TRUE(p.selected) << what;
    }
}

TEST_F(StudLanding, ABrickOnABrickStandsStudForStudWhereverItIsTurned) {
    for (const char* matrix : {"1 0 0 0 1 0 0 0 1", kTurnedY, kUpsideDown, "0 -1 0 1 0 0 0 0 1"}) {
        load(partLine("3001.dat", 30, -8, 50, 4, matrix));
        const PartElement& target = static_cast<const PartElement&>(*doc.activeModel().at(0));
        const PartElement& on = attach("3001.dat", 0, 0);
        const std::vector<Vec3> below = studsOf(target), above = studsOf(on);
        ASSERT_EQ(above.size(), below.size());
        const Vec3 up = placedStud(target, 0).up;
        for (size_t k = 0; k < above.size(); ++k) {
            const Vec3 d = above[k] - below[k];
            EXPECT_NEAR(length(d - up * 24), 0, 1e-9) << matrix << ": stud " << k + 1 << " is not 24 above its stud";
        }
    }
}

TEST_F(StudLanding, ACoveredStudPassesTheLandingToTheCoverAndATileStopsIt) {
    load(brick(0, 0, 0) + brick(0, -24, 0) + partLine("3070b.dat", 30, -32, 10));
    // Stud 1 of the bottom brick is under the second brick: the round brick goes on that.
    EXPECT_EQ(attach("3062b.dat", 0, 0).position, Vec3(-30, -48, -10));
    // Stud 8 is under the tile on the second brick: nothing lands there.
    EXPECT_FALSE(doc.attachPart("3062b.dat", 4, 0, 7, 0));
    EXPECT_EQ(lastMessage(), "stud 8 of the element at position 0 is covered by a part without a stud above it");
    EXPECT_FALSE(doc.attachPart("3001.dat", 4, 2, 0, 0)) << "a tile has no studs";
    EXPECT_EQ(lastMessage(), "the element at position 2 has no studs");
}

TEST_F(StudLanding, TheIndexOfReceptorsFindsTheSameCoversAsLookingAtEveryPart) {
    load(brick(0, 0, 0) + brick(20, -24, 0) + brick(40, -48, 0) + partLine("3070b.dat", 30, -56, 10) +
         brick(200, 0, 0, 4, kTurnedY) + brick(200, -24, 0, 4, kTurnedY));
    const ElementList& model = doc.activeModel();
    const ReceptorIndex index(model);
    LandingAsk ask;
    ask.definition = model.at(0)->definition;
    for (int target : {0, 4})
        for (int stud = 0; stud < 8; ++stud) {
            const LandingResult plain = landOnStud(model, target, stud, ask);
            const LandingResult indexed = landOnStud(model, target, stud, ask, &index);
            ASSERT_EQ(plain.landing.has_value(), indexed.landing.has_value()) << target << " " << stud;
            EXPECT_EQ(plain.refusal, indexed.refusal);
            if (!plain.landing) continue;
            EXPECT_EQ(plain.landing->target, indexed.landing->target) << target << " " << stud;
            EXPECT_EQ(plain.landing->position, indexed.landing->position) << target << " " << stud;
        }
    // Stud 8 of the bottom brick passes through the two bricks above to the tile, which stops it.
    const LandingResult stopped = landOnStud(model, 0, 7, ask, &index);
    EXPECT_FALSE(stopped.landing);
    EXPECT_EQ(stopped.refusal, LandingRefusal::Covered);
    EXPECT_EQ(landOnStud(model, 0, 6, ask, &index).landing->target, 2) << "stud 7 passes up to the third brick";
    EXPECT_EQ(landOnStud(model, 0, 0, ask, &index).landing->target, 0) << "stud 1 is free";
    EXPECT_EQ(landOnStud(model, 4, 0, ask, &index).landing->target, 5);
}

TEST_F(StudLanding, WhatCannotLandIsRefusedAndALandingIsOneUndoStep) {
    load("0 a comment\n" + brick(0, 0, 0));
    EXPECT_FALSE(doc.attachPart("3001.dat", 4, 0, 0, 0));
    EXPECT_EQ(lastMessage(), "the element at position 0 is no part");
    EXPECT_FALSE(doc.attachPart("3001.dat", 4, 1, 8, 0));
    EXPECT_EQ(lastMessage(), "the element at position 1 has no stud 9");
    EXPECT_FALSE(doc.history().canUndo());
    attach("3001.dat", 1, 0);
    EXPECT_EQ(doc.activeModel().count(), 3u);
    EXPECT_TRUE(doc.isModified());
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.activeModel().count(), 2u);
    EXPECT_FALSE(doc.isModified());
}

TEST_F(StudLanding, TheHeldPointComesNearestTheAimAndAMovedPartIgnoresItself) {
    load(brick(0, 0, 0) + brick(0, -24, 0));
    const ElementList& model = doc.activeModel();
    LandingAsk ask;
    ask.definition = model.at(1)->definition;
    ask.moving = model.at(1);
    ask.grab = Vec3(0, 12, 0);  // the brick's middle
    ask.aim = Vec3(-12, 0, -10);  // a little right of stud 2, towards stud 1
    const LandingResult r = landOnStud(model, 0, 1, ask);
    ASSERT_TRUE(r.landing) << "the moving brick does not cover the studs it stands on";
    EXPECT_EQ(r.landing->target, 0);
    EXPECT_EQ(landingText(model, *r.landing), "on 3001.dat, stud 2 of 8");
    // Its middle comes as near the aim as its receptors allow: 8 units off along x, 10 along z,
    // with its receptor (10, 24, -10) on the stud.
    EXPECT_EQ(r.landing->receptor, 2);
    EXPECT_EQ(r.landing->position, Vec3(-20, -24, 0));
    EXPECT_EQ(nearestStud(model, 0, Vec3(29, 0, 9)), 7);
    EXPECT_EQ(nearestStud(model, 0, Vec3(-29, 0, -11)), 0);
}

}  // namespace
}  // namespace talvo::test
