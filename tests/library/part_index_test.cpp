/*
 * Checks the index of library parts: how lines of Parts.lst become entries, how a load succeeds or
 * fails, and how entries are then addressed, searched, sorted and counted. Entries live in
 * categories, and a handle packs the category together with a position that starts at 1, so 0 can
 * mean "no part". Handles depend on the current order, which loading and sorting change, and usage
 * tables are sized for the entries present when resetUsage runs. Several tests therefore check
 * what happens to lookups and counts after the index has changed.
 */
#include "library/part_index.h"

#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>

#include "app/settings.h"
#include "common/context.h"
#include "test_support.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The name ends at the first white space and the description is the rest, trimmed at both ends
// with its inner blanks kept. A name alone serves as its own description, and a line of nothing
// but white space gives no entry.
TEST(PartsListLine, NameAndDescription) {
    struct Case {
        const char* line;
        bool entry;
        const char* name;
        const char* description;
    };
    const Case cases[] = {
        {"3001.dat   Brick  2 x  4   \n", true, "3001.dat", "Brick  2 x  4"},
        {"  \t3001.dat\tBrick 2 x 4\r\n", true, "3001.dat", "Brick 2 x 4"},
        {"3002.dat\n", true, "3002.dat", "3002.dat"},
        {"3003.dat    \n", true, "3003.dat", "3003.dat"},
        {"   \t \r\n", false, "", ""},
        {"", false, "", ""},
        {"x.dat a\vb\f", true, "x.dat", "a\vb"},
    };
    for (const Case& c : cases) {
        PartIndexEntry e;
        ASSERT_EQ(parsePartsListLine(c.line, e), c.entry) << c.line;
        // The contents of the entry are not checked for a line that gives none, so callers should
        // look at the result first.
        if (!c.entry) continue;
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.description, c.description);
    }
}

TEST(PartIndex, LoadsTheListInFileOrder) {
    TempDir dir;
    // Long enough to pass the 1023 character limit on one piece, so that a single line yields two
    // entries.
    const std::string longDescription(1500, 'd');
    test::writeFile(dir / "parts.lst",  // any case of the name
                    "3001.dat   Brick  2 x  4   \r\n"
                    "\r\n"
                    "3002.dat\r\n"
                    "3001.DAT      Duplicate\n"
                    "long.dat " +
                        longDescription +
                        "\n"
                        "last.dat      Truncated without line end");
    PartIndex index;
    ASSERT_TRUE(index.loadFrom(dir.path()));
    EXPECT_EQ(index.status(), PartsListStatus::Ok);
    EXPECT_EQ(index.baseFolder(), dir.path());

    // The long line is read in pieces of 1023 characters; the rest is a line of its own.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"3001.dat", "Brick  2 x  4"},
        {"3002.dat", "3002.dat"},
        {"3001.DAT", "Duplicate"},
        {"long.dat", std::string(1023 - 9, 'd')},
        {std::string(1500 - (1023 - 9), 'd'), std::string(1500 - (1023 - 9), 'd')},
        {"last.dat", "Truncated without line end"},
    };
    // The blank line adds nothing. "long.dat " takes 9 characters of its piece and leaves room for
    // 1014 of the 1500, and the other 486 form a nameless line whose text becomes both name and
    // description.
    ASSERT_EQ(index.count(kCategoryParts), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const PartIndexEntry* e = index.entry(makePartHandle(kCategoryParts, static_cast<uint32_t>(i + 1)));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->name, expected[i].first) << i;
        EXPECT_EQ(e->description, expected[i].second) << i;
    }
    // Lookups ignore case, so "3001.DAT" at position 3 matches as well, and the lower position has
    // to win.
    EXPECT_EQ(index.find("3001.dat", kCategoryParts), makePartHandle(0, 1)) << "duplicates: the first";
}

// Lists written by other programs: a byte-order mark, CR line ends; the same two entries.
TEST(PartIndex, AByteOrderMarkAndCrLineEndsReadAsAnyList) {
    for (const char* text : {"\xEF\xBB\xBF" "3001.dat Brick  2 x  4\r\n3002.dat Brick  2 x  3\r\n",
                             "3001.dat Brick  2 x  4\r3002.dat Brick  2 x  3\r"}) {
        PartIndex index;
        // If the mark were kept, it would become part of the first name and the lookup of 3001.dat
        // would fail. If CR did not end a line, the second text would give one entry instead of
        // two.
        ASSERT_TRUE(index.loadText(text));
        ASSERT_EQ(index.count(kCategoryParts), 2u) << text;
        EXPECT_NE(index.find("3001.dat"), 0u) << text;
        EXPECT_NE(index.find("3002.dat"), 0u) << text;
    }
}

TEST(PartIndex, BrokenListsFailWithAClearStatusAndLeaveTheIndexEmpty) {
    TempDir dir;
    struct Case {
        const char* what;
        PartsListStatus status;
    };
    const Case cases[] = {
        {"missing", PartsListStatus::Missing},
        {"binary", PartsListStatus::NotText},
        {"huge", PartsListStatus::TooLarge},
        {"folder", PartsListStatus::Unreadable},
        {"pipe", PartsListStatus::Unreadable},
    };
    // A folder for each case keeps the broken lists apart, and the "missing" case simply leaves
    // its folder empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir / c.what;
        fs::create_directory(folder);
        const fs::path file = folder / "Parts.lst";
        const std::string what = c.what;
        // The explicit length of 19 is 15 characters of valid text plus 4 more bytes, the first of
        // them a NUL that would otherwise end the string.
        if (what == "binary") test::writeFile(file, std::string("3001.dat Brick\n\x00\x01\x02\xff", 19));
        if (what == "huge") {
            test::writeFile(file, "3001.dat Brick\n");
            // Growing the file to one byte over the limit fills it with zero bytes. The expected
            // status is still TooLarge and not NotText, so the size has to be judged before the
            // contents.
            fs::resize_file(file, kMaxPartsListSize + 1);
        }
        if (what == "folder") fs::create_directory(file);
        if (what == "pipe") {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);  // would block a reader
        }
        PartIndex index;
        // This entry is there to be lost: a failed load empties the other categories too, not just
        // the parts.
        index.addOther("kept.dat");
        EXPECT_FALSE(index.loadFrom(folder));
        EXPECT_EQ(index.status(), c.status);
        EXPECT_EQ(index.count(kCategoryParts) + index.count(kCategoryOther), 0u);
    }
    EXPECT_STREQ(partsListStatusText(PartsListStatus::Missing), "'Parts.lst' missing!");
    EXPECT_STREQ(partsListStatusText(PartsListStatus::Unreadable), "'Parts.lst' is corrupt (cannot be read)!");
    EXPECT_STRNE(partsListStatusText(PartsListStatus::NotText), partsListStatusText(PartsListStatus::TooLarge));
}

TEST(PartIndex, LoadReadsFromTheGivenBaseFolderAndRunsTheModelScan) {
    TempDir dir;
    test::writeFile(dir / "Parts.lst", "3001.dat Brick 2 x 4\n");
    PartIndex index;
    // The fourth member of the context is the part index, so partIndex() returns the local one
    // until the scope ends.
    ScopedContext scope(Context{nullptr, nullptr, nullptr, &index, nullptr});
    int scans = 0;
    // The callback receives the index being loaded and may append to it. The lambda refers to the
    // local counter, so it must not be called after this test ends.
    partIndex().setModelScan([&](PartIndex& i) {
        ++scans;
        i.append(kCategoryModels, {{"car.dat", "Model\\Car"}});
    });
    ASSERT_TRUE(partIndex().loadFrom(dir.path()));
    EXPECT_EQ(&partIndex(), &index);
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(index.count(kCategoryParts), 1u);
    EXPECT_EQ(index.count(kCategoryModels), 1u);
    // A failed load runs no scan.
    fs::remove(dir / "Parts.lst");
    EXPECT_FALSE(index.loadFrom(dir.path()));
    EXPECT_EQ(scans, 1);
    // The models added by the earlier scan are gone as well, so a failed load leaves no entries
    // from the previous list.
    EXPECT_EQ(index.count(kCategoryModels), 0u);
}

// The top 3 bits hold the category and the low 29 the position: category 3 is 0x60000000, and
// position 5 makes it 0x60000005. Position 0x20000000 needs a 30th bit and would spill into the
// category, so it gives 0, as do position 0 and category 4. Reading a category back yields 4 for
// any top bits above 3, as 0xA0000001 shows.
TEST(PartIndex, HandlesCarryCategoryAndPosition) {
    EXPECT_EQ(makePartHandle(0, 1), 1u);
    EXPECT_EQ(makePartHandle(3, 5), 0x60000005u);
    EXPECT_EQ(makePartHandle(4, 1), 0u);
    EXPECT_EQ(makePartHandle(1, 0), 0u);
    EXPECT_EQ(makePartHandle(1, 0x20000000u), 0u);
    EXPECT_EQ(PartIndex::categoryOf(0x60000005u), 3);
    EXPECT_EQ(PartIndex::categoryOf(0xA0000001u), 4) << "top bits 5";
    EXPECT_EQ(PartIndex::categoryOf(0x80000001u), 4);
    EXPECT_EQ(handlePosition(0x60000005u), 5u);

    PartIndex index;
    ASSERT_TRUE(index.loadText("3001.dat Brick 2 x 4\n3002.dat Brick 2 x 3\n"));
    EXPECT_EQ(*index.name(2), "3002.dat");
    EXPECT_EQ(*index.description(2), "Brick 2 x 3");
    // Each of these misses for its own reason: no part, one past the two parts, an empty category,
    // top bits 5 and 7 that name no category, and the largest position that fits.
    const PartHandle none[] = {0, 3, 0x20000001u, 0xA0000001u, 0xE0000001u, 0x1FFFFFFFu};
    for (PartHandle h : none) {
        EXPECT_EQ(index.entry(h), nullptr) << std::hex << h;
        EXPECT_EQ(index.name(h), nullptr);
        EXPECT_EQ(index.description(h), nullptr);
    }
}

TEST(PartIndex, FindSearchesTheDocumentFirstThenOtherFilesPartsAndModels) {
    PartIndex index;
    ASSERT_TRUE(index.loadText("3001.dat Brick 2 x 4\nwheel.dat Wheel\ncar.dat Part named like a model\n"));
    index.append(kCategoryModels, {{"car.dat", "Model\\Car"}, {"truck.dat", "Model\\Truck"}});
    const PartHandle other = index.addOther("extra\\thing.dat");
    EXPECT_EQ(other, makePartHandle(kCategoryOther, 1));
    // Added to clash with the library's wheel.dat in another case, which shows below that other
    // files are searched before parts.
    EXPECT_EQ(index.addOther("Wheel.DAT"), makePartHandle(kCategoryOther, 2));

    EXPECT_EQ(index.find("3001.DAT"), makePartHandle(0, 1));
    EXPECT_EQ(index.find("3001.dat", kCategoryModels), 0u);
    EXPECT_EQ(index.find("CAR.dat"), makePartHandle(0, 3)) << "parts before models";
    EXPECT_EQ(index.find("car.dat", kCategoryModels), makePartHandle(1, 1));
    EXPECT_EQ(index.find("wheel.dat"), makePartHandle(3, 2)) << "other files before parts";
    EXPECT_EQ(index.find("EXTRA\\THING.DAT"), other);
    EXPECT_EQ(index.find("thing.dat"), 0u) << "whole names only";
    // A category number that does not exist finds nothing; it does not fall back to searching all
    // of them.
    EXPECT_EQ(index.find("3001.dat", 7), 0u);

    // A sub-model named like a library part wins.
    ASSERT_TRUE(index.reserveDocumentModels(2));
    const PartHandle sub = index.setDocumentModel(0, "3001.dat", "My own brick");
    EXPECT_EQ(sub, makePartHandle(kCategoryDocument, 1));
    EXPECT_EQ(index.find("3001.dat"), sub);
    EXPECT_EQ(index.find("3001.dat", kCategoryParts), makePartHandle(0, 1));

    // That is 3 parts, 2 models and 1 document model; the two other files are left out of the
    // total although a search without a category does find them.
    EXPECT_EQ(index.count(kCategoryAny), 3u + 2u + 1u) << "category 3 is not counted";
    index.clearDocumentModels();
    EXPECT_EQ(index.find("3001.dat"), makePartHandle(0, 1));
    EXPECT_EQ(index.entry(sub), nullptr);
}

// Slots are numbered from 0 but handle positions from 1, so slot 2 gets position 3. Room must be
// reserved before a slot can be set, and reserving again drops the models set before.
TEST(PartIndex, DocumentModelsHaveAFixedRoom) {
    PartIndex index;
    EXPECT_FALSE(index.reserveDocumentModels(0));
    EXPECT_EQ(index.setDocumentModel(0, "a.ldr", "A"), 0u) << "no room made";
    ASSERT_TRUE(index.reserveDocumentModels(3));
    // With room for three, the valid slots are 0 to 2. The refused call returns 0 and does not
    // enlarge the room.
    EXPECT_EQ(index.setDocumentModel(3, "d.ldr", "D"), 0u);
    EXPECT_NE(index.setDocumentModel(0, "main.ldr", "Main"), 0u);
    EXPECT_EQ(index.count(kCategoryDocument), 1u);
    EXPECT_EQ(index.setDocumentModel(2, "c.ldr", "C"), makePartHandle(kCategoryDocument, 3));
    // The count reaches up to the highest slot set, gaps included: slots 0 and 2 give 3. Code that
    // walks the positions must therefore expect a null entry, as for position 2 here.
    EXPECT_EQ(index.count(kCategoryDocument), 3u);
    EXPECT_EQ(index.entry(makePartHandle(kCategoryDocument, 2)), nullptr) << "a slot not set";
    EXPECT_EQ(index.find("c.ldr"), makePartHandle(kCategoryDocument, 3));
    ASSERT_TRUE(index.reserveDocumentModels(1));
    EXPECT_EQ(index.count(kCategoryDocument), 0u);
    EXPECT_EQ(index.find("c.ldr"), 0u);
}

// The exchange sort exactly as described: for each position, every later entry that is
// smaller than the one now there is exchanged with it.
std::vector<PartIndexEntry> exchangeSorted(std::vector<PartIndexEntry> v) {
    // Equal descriptions can change places. With p0 Tile, p1 Tile and p2 Brick, the first pass
    // exchanges p0 with p2 and gives p2, p1, p0, where a stable sort would give p2, p0, p1.
    // Writing the bound as i + 1 < size also keeps an empty vector from wrapping below zero.
    for (size_t i = 0; i + 1 < v.size(); ++i)
        for (size_t j = i + 1; j < v.size(); ++j)
            if (v[j].description < v[i].description) std::swap(v[i], v[j]);
    return v;
}

TEST(PartIndex, SortByDescriptionGivesTheOrderOfTheExchangeSort) {
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        std::vector<PartIndexEntry> entries;
        // Between 1 and 40 entries, never none, so that front() below is valid.
        const int n = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < n; ++i) {
            // Few distinct descriptions, so that equal ones are common; case counts.
            const char* words[] = {"Brick", "brick", "Plate", "Tile", "Brick 2 x 4"};
            entries.push_back({"p" + std::to_string(i) + ".dat", words[random() % 5]});
        }
        PartIndex index;
        index.append(kCategoryParts, entries);
        index.sortByDescription(kCategoryParts);
        const std::vector<PartIndexEntry> expected = exchangeSorted(entries);
        for (size_t i = 0; i < expected.size(); ++i) {
            const PartIndexEntry* e = index.entry(makePartHandle(0, static_cast<uint32_t>(i + 1)));
            // Names are compared because they are unique within a round; descriptions alone could
            // not show that equal ones ended up in the wrong order.
            ASSERT_EQ(e->name, expected[i].name) << "round " << round << " position " << i;
        }
        EXPECT_EQ(index.find(expected.front().name), makePartHandle(0, 1)) << "lookups follow the new order";
    }
}

// Each category has a table with one row per entry plus one extra row, and 65 colour columns. Two
// parts give 3 rows, and the empty document category still has its extra one.
TEST(PartIndex, UsageTablesCountPerEntryAndColourColumn) {
    PartIndex index;
    ASSERT_TRUE(index.loadText("3001.dat Brick 2 x 4\n3002.dat Brick 2 x 3\n"));
    const PartHandle other = index.addOther("x.dat");
    const PartHandle brick = makePartHandle(0, 1);

    index.addUsage(brick, 4);  // no tables yet: nothing happens
    EXPECT_EQ(index.usage(brick, 4), 0u);
    index.resetUsage();
    for (int c = 0; c < kCategoryCount; ++c) EXPECT_TRUE(index.hasUsage(c));
    EXPECT_EQ(index.usageTable(kCategoryParts).size(), 3u * 65u);
    EXPECT_EQ(index.usageTable(kCategoryDocument).size(), 65u);

    index.addUsage(brick, 4);
    index.addUsage(brick, 4);
    index.addUsage(brick, 63);
    index.addUsage(brick, 64);
    index.addUsage(brick, 300);
    // Together with colours 64 and 300 this makes the 3 expected in column 64 below, while colour
    // 63 still has a column of its own.
    index.addUsage(brick, -1);
    index.addUsage(other, 1);
    index.addUsage(0, 2);  // a part in no category
    index.addUsage(0xA0000001u, 2);  // invalid: dropped
    // Adding an other file keeps the existing table of its category, so earlier counts stay
    // readable, but the new entry has no row until the next resetUsage.
    const PartHandle later = index.addOther("late.dat");
    index.addUsage(later, 1);  // beyond the table made before it: dropped

    EXPECT_EQ(index.usage(brick, 4), 2u);
    EXPECT_EQ(index.usage(brick, 63), 1u);
    EXPECT_EQ(index.usage(brick, 64), 3u) << "64 and above, and negative numbers, share column 64";
    EXPECT_EQ(index.usage(brick, 70), 3u);
    EXPECT_EQ(index.usage(other, 1), 1u);
    EXPECT_EQ(index.unknownUsage(2), 1u);
    EXPECT_EQ(index.usage(later, 1), 0u);
    // Rows follow position minus 1, so the two parts use rows 0 and 1, and row 2 takes the uses
    // counted for handle 0. Column 2 of that row is index 132.
    EXPECT_EQ(index.usageTable(kCategoryParts)[2 * 65 + 2], 1u) << "the extra last row";

    // A scan adding entries discards that category's table only.
    index.append(kCategoryParts, {{"3003.dat", "Brick 2 x 2"}});
    EXPECT_FALSE(index.hasUsage(kCategoryParts));
    EXPECT_TRUE(index.usageTable(kCategoryParts).empty());
    EXPECT_EQ(index.usage(brick, 4), 0u);
    EXPECT_EQ(index.usage(other, 1), 1u);
    index.resetUsage();
    EXPECT_EQ(index.usage(other, 1), 0u);
    // Three parts and the extra row: the table is built anew for the current entries, and the
    // counts start from zero.
    EXPECT_EQ(index.usageTable(kCategoryParts).size(), 4u * 65u);
}

}  // namespace
}  // namespace talvo
