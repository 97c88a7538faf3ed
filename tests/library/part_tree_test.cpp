// The part tree's groups, favorites, filter and search on small indexes.
#include "library/part_tree.h"

#include <gtest/gtest.h>

#include "library/part_index.h"

namespace talvo {
namespace {

// A handle pairs a category with a position that counts from 1, so part(1) is the first line of
// the list. That leaves 0 free as the handle that names nothing.
PartHandle part(size_t position) { return makePartHandle(kCategoryParts, static_cast<uint32_t>(position)); }

// An index of the given Parts.lst text, two library models and two document sub-models.
struct TreeIndex {
    // The two document slots are reserved first and then filled by slot numbers from 0, while
    // handles count from 1: "wall.ldr" in slot 1 is position 2 of its category.
    explicit TreeIndex(const std::string& partsList) {
        EXPECT_TRUE(index.loadText(partsList));
        index.append(kCategoryModels, {{"car.dat", "Car"}, {"house.ldr", "House with 3001"}});
        index.reserveDocumentModels(2);
        index.setDocumentModel(0, "main.ldr", "Main");
        index.setDocumentModel(1, "wall.ldr", "Wall of bricks");
    }
    PartIndex index;
    // Declared after the index because it is built from it: members are constructed in the order
    // of their declaration.
    PartTree tree{index};
};

// The order matters to the tests. The Brick entries stand at 1, 2 and 9, an order that sorting by
// name (2, 1, 9) or by description (9, 2, 1) would not give.
const char* kList =
    "3001p01.dat Brick  2 x  4 with Pattern\n"  // 1
    "3001.dat    Brick  2 x  4\n"               // 2
    "3811.dat    Baseplate 32 x 32\n"           // 3
    "3024.dat    plate  1 x  1\n"               // 4
    "3070b.dat   Tile  1 x  1 with Groove\n"    // 5
    "3069.dat    ~Moved to 3069b\n"             // 6
    "2780.dat    Technic Pin\n"                 // 7
    "4592.dat    Antenna Base\n"                // 8
    "3003.dat    Brick  2 x  2\n";              // 9

TEST(PartGroups, KindsComeBeforeLettersAndAnyCaseCounts) {
    struct Case {
        const char* description;
        int group;
    };
    // A kind needs all the letters of its word: "Platform" shares just "Plat" with "plate", so it
    // goes to its letter, 10 + 15 for P = 25, and "Bri" goes to 11. The empty text and those that
    // start with a digit, a tilde or a byte outside ASCII end up in 36.
    const Case cases[] = {
        {"Brick  2 x  4", 1},     {"BRICK 1 x 1", 1},        {"Baseplate 32 x 32", 2}, {"Electric Motor", 3},
        {"technic Beam", 4},      {"Train Wheel", 5},        {"plate  1 x  1", 6},     {"Platform", 25},
        {"Tile  1 x  1", 29},     {"antenna", 10},           {"Zebra", 35},            {"~Moved to 3069b", 36},
        {"12V Motor", 36},        {"", 36},                  {"\xC3\x84rmel", 36},     {"Bri", 11},
    };
    for (const Case& c : cases) EXPECT_EQ(partGroupOf(c.description), c.group) << c.description;
}

TEST(PartGroups, NamesAndTreeOrder) {
    EXPECT_EQ(groupName(1), "Brick");
    EXPECT_EQ(groupName(8), "Favorites");
    EXPECT_EQ(groupName(10), "Other Parts\\A");
    EXPECT_EQ(groupName(35), "Other Parts\\Z");
    EXPECT_EQ(groupName(36), "Other Parts\\Other");
    EXPECT_EQ(groupName(0), "Unknown");
    EXPECT_EQ(groupName(37), "Unknown");
    // A group number is not a place in the tree. The letters, 10 to 35, take places 6 to 31 and 36
    // takes place 32, so groups 7 to 9 close the order although their numbers are lower.
    const auto& order = groupsInTreeOrder();
    EXPECT_EQ(order[5], 6);
    EXPECT_EQ(order[6], 10);
    EXPECT_EQ(order[32], 36);
    EXPECT_EQ(order[33], 7);
    EXPECT_EQ(order[35], 9);
}

TEST(PartTree, GroupsHoldTheEntriesInIndexOrder) {
    TreeIndex t(kList);
    t.tree.build("");
    EXPECT_EQ(t.tree.items(1), (std::vector<PartHandle>{part(1), part(2), part(9)}));
    EXPECT_EQ(t.tree.items(2), std::vector<PartHandle>{part(3)});
    EXPECT_EQ(t.tree.items(6), std::vector<PartHandle>{part(4)});
    EXPECT_EQ(t.tree.items(29), std::vector<PartHandle>{part(5)});
    EXPECT_EQ(t.tree.items(36), std::vector<PartHandle>{part(6)});
    EXPECT_EQ(t.tree.itemCountOfGroup(kModelsGroup), 2u);
    EXPECT_EQ(t.tree.handleInGroup(kDocumentGroup, 1), makePartHandle(kCategoryDocument, 2));
    // The Brick group fills slots 0 to 2; slot 3 is one past the end and gives the handle 0.
    EXPECT_EQ(t.tree.handleInGroup(1, 3), 0u);
    EXPECT_EQ(t.tree.positionInGroup(1, part(9)), 2u);
    // A handle outside the group gives 0, the same answer as for the first item, so the result
    // alone does not tell the two apart.
    EXPECT_EQ(t.tree.positionInGroup(1, part(3)), 0u);
    // Groups run from 1 to 36. Numbers beyond either end count as empty groups and are not used to
    // index anything.
    for (int bad : {0, 37, -1}) EXPECT_EQ(t.tree.itemCountOfGroup(bad), 0u);

    // The document group follows the index.
    t.index.clearDocumentModels();
    // Called after the index has changed, since the index says which sub-models there are now.
    t.tree.refreshDocumentGroup();
    EXPECT_EQ(t.tree.itemCountOfGroup(kDocumentGroup), 0u);
}

TEST(PartTree, TheFirstItemOfAHandleIsFoundDepthFirst) {
    TreeIndex t(kList);
    t.tree.build("4592.dat");
    // The antenna is under "Other Parts"/"A" and among the favorites, which come later.
    EXPECT_EQ(t.tree.firstItemWith(part(8)), (PartTreeItem{10, 0}));
    // The second number of an item is a slot from 0, so position 2 among the models is slot 1.
    EXPECT_EQ(t.tree.firstItemWith(makePartHandle(kCategoryModels, 2)), (PartTreeItem{kModelsGroup, 1}));
    // Handle 0 and a position past the nine entries both give an item that tests false.
    EXPECT_FALSE(t.tree.firstItemWith(0));
    EXPECT_FALSE(t.tree.firstItemWith(part(99)));
    std::vector<int> groups;
    // Fourteen visits for thirteen entries: nine parts, two models, two sub-models, and the
    // antenna once more as a favorite in group 8.
    t.tree.forEachItem([&](int g, PartHandle) { groups.push_back(g); });
    EXPECT_EQ(groups, (std::vector<int>{1, 1, 1, 2, 4, 6, 10, 29, 36, 7, 7, 8, 9, 9}));
}

TEST(Favorites, TheSettingIsReadForgivingly) {
    struct Case {
        const char* setting;
        std::vector<PartHandle> favorites;
    };
    const Case cases[] = {
        {"", {}},
        {",,,", {}},
        {"3001.dat,3003.dat", {part(2), part(9)}},
        {" 3001.DAT ,, 3003.dat,", {part(2), part(9)}},     // blanks, any case, empty names
        {"nothere.dat,3001.dat,3001.dat", {part(2)}},       // unknown names and repeats
        {"3001.dat;3003.dat", {}},                         // one unknown name
        {"car.dat,main.ldr", {makePartHandle(kCategoryModels, 1)}},  // sub-models are no favorites
    };
    for (const Case& c : cases) {
        // A fresh index and tree for each case, so that no favorite of the case before carries
        // over.
        TreeIndex t(kList);
        t.tree.build(c.setting);
        EXPECT_EQ(t.tree.favorites(), c.favorites) << c.setting;
    }
}

TEST(Favorites, AtMostFiftyAreKeptAndTheOldestGoesFirst) {
    std::string list, setting;
    // Far more names than the limit. The last 50 stay, so the oldest one kept is 10000 - 50 + 1 =
    // 9951.
    for (int k = 1; k <= 10000; ++k) {
        list += std::to_string(k) + ".dat Part " + std::to_string(k) + "\n";
        setting += std::to_string(k) + ".dat,";
    }
    TreeIndex t(list);
    t.tree.build(setting);
    ASSERT_EQ(t.tree.favorites().size(), 50u);
    EXPECT_EQ(t.tree.favorites().front(), part(9951));

    t.tree.build("");
    for (uint32_t k = 1; k <= 50; ++k) EXPECT_TRUE(t.tree.addFavorite(part(k)));
    // The 51st is accepted, not refused: it pushes out part 1, the first one added, and the list
    // then runs from 2 to 51.
    EXPECT_TRUE(t.tree.addFavorite(part(51)));
    EXPECT_EQ(t.tree.favorites().size(), 50u);
    EXPECT_FALSE(t.tree.isFavorite(part(1)));
    EXPECT_EQ(t.tree.favorites().front(), part(2));
    EXPECT_EQ(t.tree.favorites().back(), part(51));
    EXPECT_EQ(t.tree.itemCountOfGroup(kFavoritesGroup), 50u);
}

TEST(Favorites, TheGroupIsSortedByDescriptionAndTheSettingKeepsTheOrderOfAdding) {
    TreeIndex t(kList);
    t.tree.build("");
    // This order of adding differs from the sorted one, so the two results below cannot be
    // mistaken for each other. By plain bytes "plate" would come after "Tile".
    for (PartHandle h : {part(5), part(4), part(8), part(2)}) EXPECT_TRUE(t.tree.addFavorite(h));
    EXPECT_FALSE(t.tree.addFavorite(part(5)));  // already one
    EXPECT_FALSE(t.tree.addFavorite(0));
    EXPECT_FALSE(t.tree.addFavorite(makePartHandle(kCategoryDocument, 1)));
    // "Antenna", "Brick", "plate", "Tile": without regard to case.
    EXPECT_EQ(t.tree.items(kFavoritesGroup), (std::vector<PartHandle>{part(8), part(2), part(4), part(5)}));
    EXPECT_EQ(t.tree.favoritesSetting(), "3070b.dat,3024.dat,4592.dat,3001.dat");

    // The others close up and keep their order. A second removal finds nothing and says so.
    EXPECT_TRUE(t.tree.removeFavorite(part(4)));
    EXPECT_FALSE(t.tree.removeFavorite(part(4)));
    EXPECT_EQ(t.tree.favoritesSetting(), "3070b.dat,4592.dat,3001.dat");
    EXPECT_EQ(t.tree.itemCountOfGroup(kFavoritesGroup), 3u);
    t.tree.removeAllFavorites();
    EXPECT_EQ(t.tree.favoritesSetting(), "");
    EXPECT_EQ(t.tree.itemCountOfGroup(kFavoritesGroup), 0u);
}

TEST(PartFilter, EveryWordMustOccurInTheNameOrTheDescription) {
    TreeIndex t(kList);
    struct Case {
        const char* text;
        std::vector<uint32_t> parts;  // positions in category 0
    };
    // "brick 2 x 4" passes over part 9, which has no 4. "2x2" is a single word that no entry holds
    // without blanks. "3001 pattern" takes one word from the name and the other from the
    // description.
    const Case cases[] = {
        {"brick 2 x 4", {1, 2}},  // words, not the exact text "Brick  2 x  4"
        {"  BRICK   2x2 ", {}},
        {"3001", {1, 2}},
        {"3001 pattern", {1}},
        {"dat tile", {5}},
        {"", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"~moved", {6}},
    };
    for (const Case& c : cases) {
        const PartFilter filter(c.text);
        std::vector<uint32_t> found;
        for (uint32_t k = 1; k <= 9; ++k)
            if (filter.matches(t.index, part(k))) found.push_back(k);
        EXPECT_EQ(found, c.parts) << c.text;
    }
    // An empty filter lets the nine parts through, but handle 0 stands for no entry and is
    // refused.
    EXPECT_FALSE(PartFilter("").matches(t.index, 0));
}

TEST(PartSearch, FindAgainWalksPartsModelsAndSubModelsInOrder) {
    TreeIndex t(kList);
    PartSearch s;
    s.text = "3001";
    // This mode looks in the names, so the house, which has 3001 in its description, is no hit and
    // the third call gives 0. The last argument is the hit to go on from, 0 for the start.
    s.mode = SearchMode::PartNumber;
    // The printed variant comes first in the library's order.
    EXPECT_EQ(findPart(t.index, s, 0), part(1));
    EXPECT_EQ(findPart(t.index, s, part(1)), part(2));
    EXPECT_EQ(findPart(t.index, s, part(2)), 0u);

    // This mode looks in the descriptions. The two 3001 parts carry the number in their names,
    // which leaves the house.
    s.mode = SearchMode::Text;
    std::vector<PartHandle> visited;
    // Each hit is fed back as the next start. A search that wrapped round would keep this loop
    // going, so it must end with 0.
    for (PartHandle h = findPart(t.index, s, 0); h != 0; h = findPart(t.index, s, h)) visited.push_back(h);
    EXPECT_EQ(visited, (std::vector<PartHandle>{makePartHandle(kCategoryModels, 2)}));

    s.text = "BRICKS";
    EXPECT_EQ(findPart(t.index, s, 0), makePartHandle(kCategoryDocument, 2));
    s.matchCase = true;
    EXPECT_EQ(findPart(t.index, s, 0), 0u);
    // The case still counts here, and the lower-case "plate" inside "Baseplate" fits it.
    s.text = "plate";
    EXPECT_EQ(findPart(t.index, s, 0), part(3));  // "Baseplate" holds it before "plate  1 x  1"
}

}  // namespace
}  // namespace talvo
