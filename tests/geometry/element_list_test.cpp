/*
 * Checks the element list on models built in memory, with no library or files behind them. Small
 * helpers make elements whose flags are set by hand, and the tests append them and ask the list
 * for steps, boxes, insert positions, names and reference loops. Moves and turns of single
 * primitives are checked here too, with the default placement grid. Definitions are plain lists
 * that a part element points to, so a test can join two lists directly, even into a loop.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/settings.h"
#include "common/context.h"
#include "common/error.h"
#include "geometry/element_list.h"
#include "geometry/meta_elements.h"

namespace talvo {
namespace {

// A bare element with the flags of the given type, enough for the list's own algorithms.
ElementPtr makeElement(int type, int32_t colour = -1) {
    auto e = std::make_unique<ModelElement>(type);
    e->colour = colour;
    // The three flags are what the list's algorithms look at, so they must agree with the type.
    // The range tests rely on the drawing types being numbered without a gap from TYPE_LINE to
    // TYPE_OPTLINE. TYPE_CLEAR is content but not geometric: it counts for steps and adds nothing
    // to a box.
    e->stepBreak = (type == TYPE_STEP || type == TYPE_ROTSTEP || type == TYPE_ROTSTEP_END) ? 1 : 0;
    e->content = (type == TYPE_PART || (type >= TYPE_LINE && type <= TYPE_OPTLINE) || type == TYPE_CLEAR) ? 1 : 0;
    e->geometric = (type == TYPE_PART || (type >= TYPE_LINE && type <= TYPE_OPTLINE)) ? 1 : 0;
    return e;
}

ElementPtr makeLine(Vec3 a, Vec3 b) {
    ElementPtr e = makeElement(TYPE_LINE);
    e->points[0] = a;
    e->points[1] = b;
    return e;
}

// Builds a throwaway list with one element per type, in the order given, and returns its step
// count.
int stepsOf(std::initializer_list<int> types) {
    ElementList list;
    for (int t : types) list.append(makeElement(t));
    return list.stepCount();
}

// Breaks before the first content do not count, later ones do even when nothing lies between them,
// and content after the last break adds one more step. In the second case the leading STEP is
// ignored, the next two count 1 and 2, and the last part makes 3. A part followed by one STEP
// stays at 1.
TEST(ElementListTest, StepCount) {
    EXPECT_EQ(stepsOf({}), 0);
    EXPECT_EQ(stepsOf({TYPE_STEP, TYPE_PART, TYPE_STEP, TYPE_STEP, TYPE_PART}), 3);
    EXPECT_EQ(stepsOf({TYPE_PART, TYPE_STEP, TYPE_STEP, TYPE_PART}), 3);
    EXPECT_EQ(stepsOf({TYPE_STEP, TYPE_STEP, TYPE_COMMENT}), 0);
    EXPECT_EQ(stepsOf({TYPE_PART, TYPE_STEP}), 1);
    EXPECT_EQ(stepsOf({TYPE_LINE, TYPE_ROTSTEP, TYPE_CLEAR, TYPE_ROTSTEP_END}), 2);
}

// The drawing's prepared form: the first one set stays, and any change to the elements drops it.
TEST(ElementListTest, DrawCacheIsKeptUntilTheElementsChange) {
    ElementList list;
    list.append(makeElement(TYPE_LINE));
    auto first = std::make_unique<DrawCache>();
    // The plain pointer is taken before ownership moves into the list, so that the test can still
    // recognise the first cache.
    const DrawCache* kept = first.get();
    EXPECT_EQ(list.setDrawCache(std::move(first)), kept);
    EXPECT_EQ(list.setDrawCache(std::make_unique<DrawCache>()), kept);
    EXPECT_EQ(list.drawCache(), kept);
    using Change = void (*)(ElementList&);
    // The plus sign turns each lambda into a function pointer; without it the four would have
    // different types and could not share one braced list. The order matters too: the list still
    // holds elements when take(0) runs, and removeAll comes last.
    for (Change change : {+[](ElementList& l) { l.append(makeElement(TYPE_LINE)); },
                          +[](ElementList& l) { l.insert(makeElement(TYPE_LINE), 0); },
                          +[](ElementList& l) { l.take(0); }, +[](ElementList& l) { l.removeAll(); }}) {
        list.setDrawCache(std::make_unique<DrawCache>());
        change(list);
        EXPECT_EQ(list.drawCache(), nullptr);
    }
}

TEST(ElementListTest, BoundsOfEmptyAndOfPrimitives) {
    ElementList list;
    // An empty list measures -2e200 on each axis, a negative size that no real box has, while its
    // centre is still the origin.
    EXPECT_EQ(list.size(), Vec3(-2e200, -2e200, -2e200));
    EXPECT_EQ(list.centre(), Vec3(0, 0, 0));

    list.append(makeLine({0, 0, 0}, {10, -4, 6}));
    ElementPtr hidden = makeLine({100, 100, 100}, {200, 200, 200});
    // If the hidden line counted, the box would reach to 200. The sizes below come from the first
    // line alone: 0 to 10, -4 to 0 and 0 to 6.
    hidden->hidden = 1;
    list.append(std::move(hidden));
    EXPECT_EQ(list.size(), Vec3(10, 4, 6));
    EXPECT_EQ(list.centre(), Vec3(5, -2, 3));
    // Corner 0 is the minimum on all three axes and corner 6, diagonally opposite, the maximum.
    EXPECT_EQ(list.corners()[0], Vec3(0, -4, 0));
    EXPECT_EQ(list.corners()[6], Vec3(10, 0, 6));
}

TEST(ElementListTest, BoundsFollowPartDefinitions) {
    ElementList definition;
    definition.append(makeLine({-10, 0, -10}, {10, 24, 10}));
    ElementList model;
    ElementPtr part = makeElement(TYPE_PART);
    part->definition = &definition;
    part->position = Vec3(100, 0, 0);
    part->matrix = Mat3(0, 0, 1, 0, 1, 0, -1, 0, 0);
    // Assigning the matrix field does not update this flag, so it is cleared by hand to match the
    // turn.
    part->identityMatrix = 0;
    model.append(std::move(part));
    // The definition's box is 20 x 24 x 20, and a quarter turn about Y leaves a square footprint
    // as it was. Its centre (0, 12, 0) moves by the part's position to (100, 12, 0).
    EXPECT_EQ(model.size(), Vec3(20, 24, 20));
    EXPECT_EQ(model.centre(), Vec3(100, 12, 0));
}

TEST(ElementListTest, PrimitiveRotateAndMove) {
    const PlacementOptions grid;  // coarse grid 10, 8, 10
    ElementPtr tri = makeElement(TYPE_TRIANGLE);
    tri->points[0] = {10, 0, 0};
    tri->points[1] = {20, 0, 0};
    tri->points[2] = {20, 10, 0};
    const Vec3 before = tri->pointsCentre();
    // With 0 as the second argument the triangle turns about the centre of its own points, so that
    // centre must not move; with 1, as below, the turn is about the origin.
    tri->rotate(fromAxisAngle({0, 0, 1}, 90), 0, grid);
    EXPECT_NEAR(tri->pointsCentre().x, before.x, 1e-9);
    EXPECT_NEAR(tri->pointsCentre().y, before.y, 1e-9);
    // About the origin: (10, 0, 0) goes to (0, 10, 0), with the tiny x cleaned to exactly 0.
    ElementPtr line = makeLine({10, 0, 0}, {0, 0, 0});
    line->rotate(fromAxisAngle({0, 0, 1}, 90), 1, grid);
    EXPECT_EQ(line->points[0].x, 0.0);
    // Needed besides the comparison with 0.0, which a negative zero would also pass.
    EXPECT_FALSE(std::signbit(line->points[0].x));
    EXPECT_NEAR(line->points[0].y, 10, 1e-9);

    line = makeLine({0, 0, 0}, {12, 0, 0});
    // With 0 the delta counts grid steps, so 1 moves both ends by 10; the end at 12 goes to 22 and
    // is not pulled onto the grid.
    line->move({1, 0, 0}, 0, grid);
    EXPECT_EQ(line->points[0].x, 10);
    EXPECT_EQ(line->points[1].x, 22);
    ElementPtr line2 = makeLine({12, 0, 0}, {12, 0, 0});
    // With 1 the delta is in units and the result is snapped: 12 + 3 = 15, which goes up to 20.
    line2->move({3, 0, 0}, 1, grid);
    EXPECT_EQ(line2->points[0].x, 20);
}

TEST(ElementListTest, OptionalLineControlPointsMoveAlong) {
    const PlacementOptions grid;
    ElementPtr opt = makeElement(TYPE_OPTLINE);
    opt->points[2] = {1, 2, 3};
    opt->points[3] = {4, 5, 6};
    // One step along y is 8 units, so the control points, kept at indices 2 and 3, go from y 2 to
    // 10 and from 5 to 13.
    opt->move({0, 1, 0}, 0, grid);
    EXPECT_EQ(opt->points[2], Vec3(1, 10, 3));
    EXPECT_EQ(opt->points[3], Vec3(4, 13, 6));
}

TEST(ElementListTest, InsertPositionsAndAdoptedColour) {
    PlacementOptions o;
    o.usePrevColor = true;
    o.defaultColor = 7;
    ElementList list;
    // Null is refused before the list changes: the first real insert below still gets index 0.
    EXPECT_THROW(list.insert(nullptr, -1), CVCError);
    EXPECT_THROW(list.insertNew(nullptr, -1, o), CVCError);
    EXPECT_EQ(list.insertNew(makeElement(TYPE_COMMENT), -1, o), 0);
    EXPECT_EQ(list.at(0)->colour, 7);  // no part before it: the default colour
    EXPECT_EQ(list.insert(makeElement(TYPE_PART, 4), -1), 1);
    EXPECT_EQ(list.insertNew(makeElement(TYPE_LINE), -1, o), 2);
    EXPECT_EQ(list.at(2)->colour, 4);  // same as the previous part
    EXPECT_EQ(list.insert(makeElement(TYPE_STEP), 0), 0);  // before the element at 0
    // The list is now step, comment, part, line, so the comment at 1 is selected and position -1
    // means index 2 instead of the end.
    list.at(1)->selected = 1;
    EXPECT_EQ(list.insert(makeElement(TYPE_STEP), -1), 2);  // after the last selected
    o.usePrevColor = false;
    EXPECT_EQ(list.insertNew(makeElement(TYPE_LINE), -1, o), 2);  // still after the selected one
    EXPECT_EQ(list.at(2)->colour, 7);
}

TEST(ElementListTest, SetNameAddsDatUnlessAModelExtensionIsPresent) {
    // A known extension is kept in any letter case. The "b" of "a.b" is not one, and "ldr" without
    // a dot is a plain name, so both get .dat.
    const std::pair<const char*, const char*> cases[] = {
        {"house", "house.dat"}, {"HOUSE.DAT", "HOUSE.DAT"}, {"a.b", "a.b.dat"},
        {"car.ldr", "car.ldr"}, {"Set.MPD", "Set.MPD"},     {"ldr", "ldr.dat"},
    };
    for (const auto& [given, stored] : cases) {
        ElementList list;
        list.setName(given);
        EXPECT_EQ(list.name(), stored) << given;
    }
}

TEST(ElementListTest, NameHeaderTakesTheLastPartOfTheName) {
    ElementList list;
    auto c = std::make_unique<CommentElement>();
    // The lower-case key is recognised as the header and rewritten as "Name:".
    c->setText("name: old");
    list.append(std::move(c));
    for (const char* name : {"/home/ann/car.dat", "models\\car.dat", "car.dat"}) {
        list.setName(name);
        EXPECT_EQ(list.at(0)->text, "Name: car.dat") << name;
    }
}

TEST(ElementListTest, CycleDetectionClearsBusyFlags) {
    ElementList a, b;
    ElementPtr ab = makeElement(TYPE_PART);
    ab->definition = &b;
    a.append(std::move(ab));
    EXPECT_FALSE(a.hasCycle());
    ElementPtr ba = makeElement(TYPE_PART);
    ba->definition = &a;
    b.append(std::move(ba));
    EXPECT_TRUE(a.hasCycle());
    // The flags mark lists during the walk. One left set would make a later walk take its list for
    // part of a loop.
    EXPECT_EQ(a.busy, 0);
    EXPECT_EQ(b.busy, 0);
    EXPECT_TRUE(a.refersTo(&b));
    // Counts the list's own parts without going down into b, whose part refers back to a.
    EXPECT_EQ(a.countWhere(COUNT_PARTS), 1);
}

}  // namespace
}  // namespace talvo
