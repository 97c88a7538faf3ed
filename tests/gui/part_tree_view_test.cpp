// The part tree in the window: its groups, selecting and dragging entries, the filter field,
// Find and Find again, the favorites and the document's sub-models.
#include <gtest/gtest.h>

#include <QScrollBar>

#include <QLineEdit>
#include <QMenu>

#include "app/settings.h"
#include "geometry/element_list.h"
#include "geometry/part_element.h"
#include "library/part_index.h"
#include "part_browser_fixture.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::BrowserFixture;

// Works the part tree as a user does, with clicks, typed filters and menu commands, and compares
// its visible texts and selected handles. Many tests also read the preview pane, because a
// selection or a filter in the tree decides what the grid shows. Groups are addressed by number
// from 1 and entries by position from 0, whether or not the filter hides them. Prompts and drags
// are replaced by functions of the test, and questions take queued answers, so nothing waits for a
// person. Settings that must outlive an editor sit in a store shared between two fixtures.
QStringList childTexts(const QTreeWidgetItem* item, bool shownOnly = false) {
    QStringList out;
    for (int k = 0; k < item->childCount(); ++k)
        if (!shownOnly || !item->child(k)->isHidden()) out << item->child(k)->text(0);
    return out;
}

// The search is limited to library parts, so a model or sub-model of the same name is not found.
PartHandle handleOf(const std::string& name) { return partIndex().find(name, kCategoryParts); }

TEST(PartTreeView, ShowsTheGroupsInTheirOrderWithTheLibrarysParts) {
    BrowserFixture f;
    ASSERT_TRUE(f.open());
    QTreeWidget* t = f.tree().tree();
    QStringList roots;
    for (int k = 0; k < t->topLevelItemCount(); ++k) roots << t->topLevelItem(k)->text(0);
    EXPECT_EQ(roots, QStringList({"Brick", "Baseplate", "Electric", "Technic", "Train", "Plate", "Other Parts", "Models",
                                  "Favorites", "Document"}));
    const QTreeWidgetItem* other = t->topLevelItem(6);
    // One group for each letter from A to Z and a last one for the rest, so child 26 is "Other".
    ASSERT_EQ(other->childCount(), 27);
    EXPECT_EQ(other->child(0)->text(0), "A");
    EXPECT_EQ(other->child(26)->text(0), "Other");
    // The entries are not sorted by description: "2 x  4" stands before "2 x  2". Tests that use
    // f.entry(1, 1) for 3003.dat rely on this order.
    EXPECT_EQ(childTexts(f.tree().groupItem(1)), QStringList({"Brick  2 x  4", "Brick  2 x  2", "Brick  1 x  2",
                                                                 "Brick  1 x  1", "Brick  1 x  4", "Brick  1 x  6"}));
    EXPECT_EQ(childTexts(f.tree().groupItem(2)), QStringList({"Baseplate 32 x 32"}));
    EXPECT_EQ(f.tree().groupItem(kDocumentGroup)->childCount(), 0);
}

TEST(PartTreeView, LongDescriptionsScrollSidewaysAndShowWholeInTheirTips) {
    const std::string longText = "Brick  1 x  2 x  2 with Inside Stud Holder and a description far too long";
    test::TestLibrary library({{"short.dat", "Brick  1 x  1"}, {"long.dat", longText}});
    test::BrowserFixture f(library.path());
    ASSERT_TRUE(f.open({1280, 800}));
    QTreeWidget* t = f.tree().tree();
    QTreeWidgetItem* group = f.tree().groupItem(1);
    // The entries have to be open and laid out before the column's width and the scroll bar can
    // reflect the long text.
    t->expandItem(group);
    test::settle();
    QTreeWidgetItem* entry = nullptr;
    for (int k = 0; k < group->childCount(); ++k)
        if (group->child(k)->text(0).toStdString() == longText) entry = group->child(k);
    // Stops here when the text was not found, since the pointer is used below.
    ASSERT_NE(entry, nullptr);
    EXPECT_GT(t->columnWidth(0), t->viewport()->width()) << "the column is not cut at the pane's edge";
    EXPECT_GT(t->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(entry->data(0, Qt::ToolTipRole).toString().toStdString(), "long.dat / " + longText);
    // An invalid QVariant means that no tip was set at all, which is different from an empty one.
    EXPECT_FALSE(group->data(0, Qt::ToolTipRole).isValid()) << "a group has no tip";
}

TEST(PartTreeView, SharedLibraryPartsLandInTheirGroupsOnce) {
    TALVO_REQUIRE_SHARED();
    test::LibraryOverlay overlay(test::sharedLibrary());
    BrowserFixture f(overlay.path());  // Parts.lst is made by the scan the start offers
    ASSERT_TRUE(f.open());
    const PartIndex& index = partIndex();
    // A floor for the number of parts, without which the loops below could pass on an almost empty
    // index.
    ASSERT_GT(index.count(kCategoryParts), 3000u);
    size_t placed = 0;
    const char* kinds[] = {"brick", "baseplate", "electric", "technic", "train", "plate"};
    for (int g = 1; g <= kPartGroupCount; ++g) {
        // Models, Favorites and Document do not sort library parts by description, and counting
        // them would spoil the sum compared at the end.
        if (g >= kModelsGroup && g <= kDocumentGroup) continue;
        const QStringList texts = childTexts(f.tree().groupItem(g));
        placed += static_cast<size_t>(texts.size());
        for (const QString& text : texts) {
            const QString lower = text.toLower();
            if (g <= 6) {
                // Groups 1 to 6 match the six words in order, so group 6 is checked against
                // kinds[5], "plate".
                EXPECT_TRUE(lower.startsWith(kinds[g - 1])) << text.toStdString() << " in " << g;
                if (g == 1) {
                    EXPECT_FALSE(lower.startsWith("baseplate"));
                }
            } else if (g < kOtherGroup) {
                // The letter follows from the distance to the first letter group: a distance of 0
                // gives A and 19 gives T.
                EXPECT_EQ(text.front().toUpper(), QChar('A' + (g - kFirstLetterGroup))) << text.toStdString();
            }
        }
    }
    // A part put into two groups would make the sum too large, and a part left out would make it
    // too small.
    EXPECT_EQ(placed, index.count(kCategoryParts));
    EXPECT_GT(f.tree().groupItem(2)->childCount(), 0);
    EXPECT_TRUE(childTexts(f.tree().groupItem(kFirstLetterGroup + ('T' - 'A'))).filter(QRegularExpression("^Tile")).size() > 0);
    // The last group takes descriptions that do not start with a letter from A to Z. The limit of
    // 128 still allows a letter outside ASCII.
    for (const QString& text : childTexts(f.tree().groupItem(kOtherGroup)))
        EXPECT_FALSE(text.front().isLetter() && text.front().unicode() < 128) << text.toStdString();
}

TEST(PartTreeView, SelectingAnEntryShowsItsCategoryAndThePart) {
    BrowserFixture f;
    ASSERT_TRUE(f.open());
    f.click(f.entry(6, 4));  // "Plate  2 x  8"
    // The selection is a pair of group and part, so the same part seen in another group would
    // differ.
    EXPECT_EQ(f.tree().selection(), std::make_pair(6, handleOf("3034.dat")));
    EXPECT_EQ(f.preview().category(), 6);
    // The position is that of the selected entry, counted from 0, even though a short category
    // fits on one page.
    EXPECT_EQ(f.preview().position(), 4u);
    EXPECT_EQ(f.preview().rotatablePart(), handleOf("3034.dat"));
    // A group item shows its group from the start; "Other Parts" is no category.
    f.click(f.tree().groupItem(1));
    // A group item has a group number but no part. The type is written out so that both pairs have
    // the same type.
    EXPECT_EQ(f.tree().selection(), std::make_pair(1, PartHandle{0}));
    EXPECT_EQ(f.preview().category(), 1);
    EXPECT_EQ(f.preview().position(), 0u);
}

TEST(PartTreeView, AnEntryDraggedIntoAPaneAddsThePartThereAndGroupsAreNotDragged) {
    BrowserFixture f;
    ASSERT_TRUE(f.open());
    CVornCADView* front = f.frame().modelView(PanePosition::LeftTop);
    std::vector<PartHandle> dragged;
    // Collects the handles and drops each at once on the front pane, in place of the real drag
    // with its own event loop.
    f.tree().setDragRunner([&](PartHandle h) {
        dragged.push_back(h);
        EXPECT_TRUE(test::deliverPart(*front, front->rect().center(), h));
    });
    QTreeWidget* t = f.tree().tree();
    // An entry inside a closed group has no rectangle on the screen, and the press below would
    // miss it.
    f.tree().groupItem(1)->setExpanded(true);
    test::settle();
    // The same gesture on a group must not reach the runner at all.
    test::pressAndMove(t->viewport(), t->visualItemRect(f.tree().groupItem(1)).center());
    EXPECT_TRUE(dragged.empty());
    test::pressAndMove(t->viewport(), t->visualItemRect(f.entry(1, 1)).center());
    // Exactly one handle, so a single gesture starts a single drag.
    ASSERT_EQ(dragged, std::vector<PartHandle>{handleOf("3003.dat")});
    const std::vector<std::string> parts = test::partNames(f.doc().activeModel());
    EXPECT_EQ(parts, std::vector<std::string>{"3003.dat"});
    EXPECT_TRUE(f.doc().isModified());
}

TEST(PartTreeView, TheFilterKeepsTheEntriesHoldingEveryWord) {
    BrowserFixture f;
    ASSERT_TRUE(f.open());
    f.click(f.tree().groupItem(1));
    // Three words in mixed case; an entry is kept when it holds all of them, in whatever order and
    // place.
    QTest::keyClicks(f.tree().filterField(), "brick 2 X");
    test::settle();
    // Words, not the text: "Brick  1 x  2" holds all three.
    EXPECT_EQ(childTexts(f.tree().groupItem(1), true), QStringList({"Brick  2 x  4", "Brick  2 x  2", "Brick  1 x  2"}));
    // No plate holds "brick", and a group that keeps nothing is hidden as a whole.
    EXPECT_TRUE(f.tree().groupItem(6)->isHidden());
    EXPECT_TRUE(f.tree().groupItem(1)->isExpanded());
    // The grid shows what the tree shows.
    ASSERT_TRUE(test::waitUntil([&] { return f.preview().settled(); }));
    EXPECT_EQ(f.grid().partAt(0), handleOf("3001.dat"));
    EXPECT_EQ(f.grid().partAt(1), handleOf("3003.dat"));
    EXPECT_EQ(f.grid().partAt(2), handleOf("3004.dat"));
    // Three entries pass the filter, so the fourth cell has no part.
    EXPECT_EQ(f.grid().partAt(3), 0u);

    // Typed on to the text before, which becomes "brick 2 Xyz"; the last word is now found
    // nowhere.
    QTest::keyClicks(f.tree().filterField(), "yz");
    EXPECT_TRUE(f.tree().groupItem(1)->isHidden());
    f.tree().filterField()->clear();
    EXPECT_EQ(childTexts(f.tree().groupItem(1), true).size(), 6);
    EXPECT_FALSE(f.tree().groupItem(6)->isHidden());

    // When the grid's category keeps nothing, it shows the first one that keeps something.
    QTest::keyClicks(f.tree().filterField(), "plate 2");
    // No brick holds "plate", so the grid leaves category 1. "Baseplate 32 x 32" holds both words,
    // because a word may lie inside a longer one, and so category 2 comes before the plates.
    EXPECT_EQ(f.preview().category(), 2);
    EXPECT_EQ(childTexts(f.tree().groupItem(6), true).size(), 5) << "\"2\" is also in the names";
}

TEST(PartTreeView, FindAndFindAgainVisitTheMatchesAndBeepAtTheEnd) {
    BrowserFixture f;
    ASSERT_TRUE(f.open());
    PartSearch answer;
    answer.text = "30";
    answer.mode = SearchMode::PartNumber;
    // Stands in for the search dialog. The argument brings in what the dialog would start with and
    // takes back the answer, and returning true means that the user confirmed it.
    f.tree().setSearchPrompt([&](PartSearch& s) {
        EXPECT_EQ(s.mode, SearchMode::Text) << "the first search starts in text mode";
        s = answer;
        return true;
    });
    f.tree().runCommand(treecmd::Find, 0);
    EXPECT_EQ(f.tree().selection().second, handleOf("3001.dat"));
    // Continues behind the last match with the same search and without calling the prompt.
    f.tree().runCommand(treecmd::FindAgain, 0);
    EXPECT_EQ(f.tree().selection().second, handleOf("3003.dat"));
    // The limit of 10 keeps a command that never becomes disabled from looping forever; normally
    // the loop ends when a search finds nothing more.
    for (int k = 0; k < 10 && f.tree().commandEnabled(treecmd::FindAgain, 0); ++k)
        f.tree().runCommand(treecmd::FindAgain, 0);
    // The search that fails leaves the last match selected.
    EXPECT_EQ(f.tree().selection().second, handleOf("3034.dat")) << "the last part number holding 30";
    EXPECT_EQ(f.ui.beeps, 1);
    EXPECT_FALSE(f.tree().commandEnabled(treecmd::FindAgain, 0));

    // Text in the descriptions, with and without Match Case; a hidden match clears the filter.
    f.tree().filterField()->setText("plate");
    // The two blanks belong to the text, as the descriptions are written with two before a single
    // digit.
    answer = PartSearch{"BRICK  1", SearchMode::Text, true, 0};
    std::vector<std::string> shown;
    f.tree().setSearchPrompt([&](PartSearch& s) {
        shown.push_back(s.text);
        s = answer;
        return true;
    });
    f.tree().runCommand(treecmd::Find, 0);
    // With Match Case on, "BRICK" matches no description: a second beep, and no entry is selected
    // for it.
    EXPECT_EQ(f.ui.beeps, 2);
    answer.matchCase = false;
    f.tree().runCommand(treecmd::Find, 0);
    // Without Match Case the first hit is "Brick  1 x  2". It was hidden by the filter, which is
    // therefore emptied.
    EXPECT_EQ(f.tree().selection().second, handleOf("3004.dat"));
    EXPECT_TRUE(f.tree().filterField()->text().isEmpty());
    EXPECT_EQ(shown, (std::vector<std::string>{"30", "BRICK  1"})) << "the dialog starts with the last search";
}

TEST(PartTreeView, TheContextMenuEnablesWhatApplies) {
    BrowserFixture f;
    ASSERT_TRUE(f.open());
    // Builds the menu for an item without showing it and lists the state of its commands in order.
    // Separators are skipped so that each place in the vector stands for one command.
    auto enabled = [&](QTreeWidgetItem* target) {
        std::vector<bool> out;
        std::unique_ptr<QMenu> menu = f.tree().contextMenu(target);
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) out.push_back(a->isEnabled());
        return out;
    };
    // Find, Find again, Add, Remove, Remove all.
    EXPECT_EQ(enabled(f.entry(1, 0)), (std::vector<bool>{true, false, true, false, false}));
    // A group has no part that could be added. Find again is off because nothing has been searched
    // yet.
    EXPECT_EQ(enabled(f.tree().groupItem(1)), (std::vector<bool>{true, false, false, false, false}));
    // A null item stands for a click beside the entries; Find still works there.
    EXPECT_EQ(enabled(nullptr), (std::vector<bool>{true, false, false, false, false}));
    f.tree().runCommand(treecmd::AddFavorite, handleOf("3001.dat"));
    // The part is now a favorite, so Add goes off and Remove comes on, also for its entry in the
    // brick group. Remove all depends on the list and not on the item.
    EXPECT_EQ(enabled(f.entry(1, 0)), (std::vector<bool>{true, false, false, true, true}));
    EXPECT_EQ(enabled(f.entry(kFavoritesGroup, 0)), (std::vector<bool>{true, false, false, true, true}));
}

TEST(PartTreeView, FavoritesAreKeptAcrossRestartsAndAFiftyFirstRemovesTheFirst) {
    std::vector<std::pair<std::string, std::string>> parts;
    // Descriptions run against the names, from "Brick 99" for p1.dat to "Brick 40" for p60.dat, so
    // sorting by description cannot be mistaken for the order of adding.
    for (int k = 1; k <= 60; ++k) parts.emplace_back("p" + std::to_string(k) + ".dat", "Brick " + std::to_string(100 - k));
    test::TestLibrary library(parts);
    // Owned by the test and both fixtures together, so the settings remain when the first editor
    // is gone.
    auto store = std::make_shared<test::TempStore>();
    {
        // The inner block destroys this editor before the second one starts, as a restart would.
        BrowserFixture f(library.path(), store);
        ASSERT_TRUE(f.open());
        // The list holds 50, so the 51st addition pushes out p1.dat, the oldest.
        for (int k = 1; k <= 51; ++k) f.tree().runCommand(treecmd::AddFavorite, handleOf("p" + std::to_string(k) + ".dat"));
        const QTreeWidgetItem* favorites = f.tree().groupItem(kFavoritesGroup);
        ASSERT_EQ(favorites->childCount(), 50);
        // p51.dat has 100 - 51 = 49 and p2.dat has 98. The numbers left all have two digits, so
        // text order is also number order.
        EXPECT_EQ(favorites->child(0)->text(0), "Brick 49") << "sorted by description";
        EXPECT_EQ(favorites->child(49)->text(0), "Brick 98");
    }
    BrowserFixture again(library.path(), store);
    ASSERT_TRUE(again.open());
    const std::vector<PartHandle>& kept = again.tree().content().favorites();
    ASSERT_EQ(kept.size(), 50u);
    // The content keeps the order of adding, unlike the tree; the oldest entry must stay in front
    // after a restart, as it is the next to be removed.
    EXPECT_EQ(kept.front(), handleOf("p2.dat"));
    EXPECT_EQ(kept.back(), handleOf("p51.dat"));
    // The setting is a list of file names separated by commas, oldest first.
    EXPECT_EQ(again.settings->store.getString(kSettingsSection, "Favorites").section(',', 0, 0), "p2.dat");

    // Remove all asks first; No keeps them.
    again.ui.yesNo = {false, true};
    again.tree().runCommand(treecmd::RemoveAllFavorites, 0);
    EXPECT_TRUE(again.ui.asked(kRemoveAllFavoritesQuestion));
    EXPECT_EQ(again.tree().content().favorites().size(), 50u);
    again.tree().runCommand(treecmd::RemoveAllFavorites, 0);
    EXPECT_EQ(again.tree().groupItem(kFavoritesGroup)->childCount(), 0);
    // Removing all is written to the store as well, so the favorites would not return at the next
    // start.
    EXPECT_EQ(again.settings->store.getString(kSettingsSection, "Favorites"), "");
}

TEST(PartTreeView, AFavoritesSettingOfUnknownNamesAndOddSeparatorsIsReadAsFarAsItGoes) {
    auto store = std::make_shared<test::TempStore>();
    // Empty fields, blanks around a name, a semicolon and an unknown name stand around the one
    // valid part.
    std::string setting = ",, 3003.dat , ;nothere.dat,,";
    // Ten thousand unknown names, far more than the 50 favorites allowed. If they counted,
    // 3001.dat at the very end would be lost.
    for (int k = 0; k < 10000; ++k) setting += "x" + std::to_string(k) + ".dat,";
    store->store.setString(kSettingsSection, "Favorites", QString::fromStdString(setting + "3001.dat"));
    BrowserFixture f(std::string(TALVO_STARTER_LIBRARY), store);
    ASSERT_TRUE(f.open());
    EXPECT_EQ(childTexts(f.tree().groupItem(kFavoritesGroup)), QStringList({"Brick  2 x  2", "Brick  2 x  4"}));
    f.tree().runCommand(treecmd::RemoveFavorite, handleOf("3001.dat"));
    // A change writes the list back from the favorites that were recognised, so the unknown names
    // and extra separators are gone too.
    EXPECT_EQ(f.settings->store.getString(kSettingsSection, "Favorites"), "3003.dat");
}

TEST(PartTreeView, TheDocumentGroupListsTheOpenFilesSubModels) {
    test::TempDir files;
    const fs::path file = files / "two.mpd";
    // A multi-part file: each "0 FILE" line starts a model. The first is the main model, which
    // refers to wall.ldr, and that one refers to a library part.
    test::writeFile(file, "0 FILE main.ldr\n0 Main model\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 wall.ldr\n"
                          "0 FILE wall.ldr\n0 A wall\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n");
    BrowserFixture f;
    // Set before open(), since the editor takes the file from its options when it starts.
    f.options.file = QString::fromStdString(file.string());
    ASSERT_TRUE(f.open());
    // The group shows the descriptions of both models, the main one included, in file order.
    EXPECT_EQ(childTexts(f.tree().groupItem(kDocumentGroup)), QStringList({"Main model", "A wall"}));
    // Their cells in the grid show them as the panes draw them, not as crosses.
    f.click(f.entry(kDocumentGroup, 1));
    EXPECT_EQ(f.preview().category(), kDocumentGroup);
    for (int cell : {0, 1}) {
        EXPECT_TRUE(f.grid().cellDrawn(cell)) << cell;
        EXPECT_FALSE(f.grid().cellNotDrawable(cell)) << cell;
    }
    // Favorites are stored as names of library parts, and a model of the open document cannot
    // become one.
    EXPECT_FALSE(f.tree().commandEnabled(treecmd::AddFavorite, f.tree().selection().second));
    ASSERT_TRUE(f.doc().newDocument());
    test::settle();
    // A new document has no models to list, so the entries of the old file must disappear with it.
    EXPECT_EQ(f.tree().groupItem(kDocumentGroup)->childCount(), 0);
}

TEST(PartTreeView, AScanThatFindsNewPartsRebuildsTheTreeAndThePreview) {
    test::TestLibrary library({{"a.dat", "Brick a"}, {"b.dat", "Brick b"}});
    test::BrowserFixture f(library.path());
    ASSERT_TRUE(f.open());
    // Puts b.dat into the turnable picture, to see what happens to a shown part when the index is
    // replaced.
    f.click(f.entry(1, 1));
    ASSERT_EQ(f.preview().rotatablePart(), partIndex().find("b.dat", kCategoryParts));
    // Written after the start, so Parts.lst does not know the part and the scan has something new
    // to find.
    test::writeFile(library.dir / "parts" / "c.dat", "0 Brick c\n4 16 -10 -10 0 -10 10 0 10 10 0 10 -10 0\n");
    f.ui.yesNo = {true};  // write the new Parts.lst
    ASSERT_TRUE(f.doc().scanParts());
    ASSERT_TRUE(test::waitUntil([&] { return f.preview().settled(); }));
    EXPECT_EQ(childTexts(f.tree().groupItem(1)), QStringList({"Brick a", "Brick b", "Brick c"}));
    EXPECT_EQ(f.preview().category(), 1);
    EXPECT_EQ(f.preview().rotatablePart(), 0u) << "the cached parts went with the old index";
    // The third cell is the new part, drawn from the file that was just written.
    EXPECT_TRUE(f.grid().cellDrawn(2));
}

}  // namespace
}  // namespace talvo
