#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "dialog_ui.h"
#include "library/scan.h"
#include "mini_library.h"
#include "test_support.h"

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

class ScanTest : public ::testing::Test {
protected:
    ScanTest() { makeMiniLibrary(dir.path()); }
    const PartIndexEntry& entry(int category, uint32_t position) {
        return *ctx.index.entry(makePartHandle(category, position));
    }
    std::string crlf(std::string line) { return line.insert(line.size() - 1, "\r"); }
    ScanResult scan(int category) { return scanFolder(ctx.index, dir.path(), category); }
    bool writeList() { return writePartsList(ctx.index, dir.path()); }
    bool createList() { return createMissingPartsList(ctx.index, dir.path()); }

    TempDir dir;
    // Takes its path from the folder above, which therefore has to be declared first.
    DocumentContext ctx{dir.path()};
};

TEST_F(ScanTest, DescriptionsFromTheFirstLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"0 WRITE Brick 2 x 4\nmore\n", "Brick 2 x 4"},
        {"  0   Brick  2 x  4  \r\n", "Brick  2 x  4"},
        {"0 WRITE WRITE twice\n", "twice"},
        {"0WRITEx\n", "x"},
        {"\n0 Second line\n", "f.dat"},  // an empty first line: the file name
        {"0   \n", "f.dat"},
        {"1 16 0 0 0 1 0 0 0 1 0 0 0 1 x.dat\n", "f.dat"},
        {"", "f.dat"},
        {std::string("0 Binary\0junk\n", 14), "Binary"},  // a NUL byte ends the line
        {"0 " + std::string(2000, 'x'), std::string(1021, 'x')},  // at most 1023 characters
        {"\xEF\xBB\xBF" "0 Brick with a mark\r\n", "Brick with a mark"},  // a byte-order mark is skipped
        {"0 Old Mac\r0 Name: f.dat\r", "Old Mac"},                         // a CR alone ends the line
    };
    for (const auto& [content, description] : cases) {
        writeFile(dir / "f.dat", content);
        EXPECT_EQ(readFileDescription(dir.path(), "f.dat"), description) << content.substr(0, 30);
    }
    EXPECT_FALSE(readFileDescription(dir.path(), "none.dat").has_value());
    EXPECT_FALSE(readFileDescription(dir.path(), "parts").has_value());  // a folder
}

TEST_F(ScanTest, ScanAddsNewFilesSortedAndSkipsMovedParts) {
    ctx.index.loadText("3001.dat Brick 2 x 4\n");
    writeFile(dir / "parts" / "moved.dat", "0 ~Moved to 3001\n");
    writeFile(dir / "parts" / "lower.dat", "0 ~moved to 3001\n");  // the test counts the case
    writeFile(dir / "parts" / "UPPER.DAT", "0 Axle\n");
    writeFile(dir / "parts" / "notes.txt", "0 Not a part\n");
    fs::create_directory(dir / "parts" / "dir.dat");

    const ScanResult parts = scan(kCategoryParts);
    ASSERT_TRUE(parts.ok);
    EXPECT_TRUE(parts.found);
    std::vector<std::string> added;
    for (const auto& e : parts.added) added.push_back(e.name);
    EXPECT_EQ(added, (std::vector<std::string>{"UPPER.DAT", "both.dat", "late.dat", "lower.dat"}));
    // The whole category is sorted by description, bytes compared.
    std::vector<std::string> order;
    for (uint32_t i = 1; i <= ctx.index.count(kCategoryParts); ++i) order.push_back(entry(kCategoryParts, i).description);
    EXPECT_EQ(order, (std::vector<std::string>{"Axle", "Brick 2 x 4", "from parts", "from parts", "~moved to 3001"}));

    const ScanResult again = scan(kCategoryParts);
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.found);

    const ScanResult models = scan(kCategoryModels);
    ASSERT_TRUE(models.ok);
    ASSERT_EQ(ctx.index.count(kCategoryModels), 2u);
    EXPECT_EQ(entry(kCategoryModels, 1).name, "Car.dat");
    EXPECT_EQ(entry(kCategoryModels, 1).description, "Model\\Car");

    fs::remove_all(dir / "Models");
    EXPECT_FALSE(scan(kCategoryModels).ok);
}

TEST_F(ScanTest, LoadingTheIndexScansTheModels) {
    writeFile(dir / "Parts.lst", "3001.dat Brick\n");
    installModelScan(ctx.index);
    ASSERT_TRUE(ctx.index.loadFrom(dir.path()));
    EXPECT_EQ(ctx.index.count(kCategoryParts), 1u);
    EXPECT_EQ(ctx.index.count(kCategoryModels), 2u);
    EXPECT_NE(ctx.index.find("car.dat", kCategoryModels), 0u);
}

TEST(PartsListLineTest, Columns) {
    // The name is filled up to 14 columns and the description to 64: 11 characters and 53 blanks.
    // A longer description is cut at 64, as the next line shows.
    EXPECT_EQ(partsListLine({"3001.dat", "Brick 2 x 4"}), "3001.dat      Brick 2 x 4" + std::string(53, ' ') + "\n");
    EXPECT_EQ(partsListLine({"3001.dat", std::string(70, 'd')}), "3001.dat      " + std::string(64, 'd') + "\n");
    EXPECT_EQ(partsListLine({"1234567890123", "x"}).substr(0, 15), "1234567890123 x");
    // 14 characters and more: the whole name and one blank, so it reads back the same.
    const std::string line = partsListLine({"15466p01c01.dat", "Long"});
    EXPECT_EQ(line.substr(0, 20), "15466p01c01.dat Long");
    PartIndexEntry back;
    ASSERT_TRUE(parsePartsListLine(line, back));
    EXPECT_EQ(back.name, "15466p01c01.dat");
    EXPECT_EQ(back.description, "Long");
}

TEST_F(ScanTest, PartsListIsRewrittenAfterABackup) {
    writeFile(dir / "Parts.lst", "old contents\n");
    writeFile(dir / "Parts.old", "older backup\n");
    ctx.index.append(kCategoryParts, {{"b.dat", "Beta"}, {"car.dat", "Model\\Car"}, {"a.dat", "Alpha"}});
    ASSERT_TRUE(writeList());
    EXPECT_EQ(readFile(dir / "Parts.old"), "old contents\n");
    EXPECT_EQ(readFile(dir / "Parts.lst"), crlf(partsListLine({"b.dat", "Beta"})) + crlf(partsListLine({"a.dat", "Alpha"})));

    // The backup cannot be made: nothing is written.
    fs::remove(dir / "Parts.old");
    fs::create_directory(dir / "Parts.old");
    writeFile(dir / "Parts.lst", "keep me\n");
    EXPECT_FALSE(writeList());
    EXPECT_EQ(ctx.ui.messages.back().text, "Failed to copy the original parts.lst file!\n" + (dir / "Parts.old").string() +
                                               ": is a folder, not a file\nNew Data not written!");
    EXPECT_EQ(readFile(dir / "Parts.lst"), "keep me\n");
}

// A Parts.lst that is a pipe, leads to a device or is a folder is neither read (a pipe without
// a writer would block the scan for ever, /dev/zero never ends) nor replaced: the new index is
// written beside it under a name that says so, and the message says why.
TEST_F(ScanTest, PartsListThatIsNoRegularFileIsLeftAloneAndTheNewOneWrittenBeside) {
    ctx.index.append(kCategoryParts, {{"a.dat", "Alpha"}});
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    struct Case {
        const char* target;
        const char* reason;
    };
    for (const Case c : {Case{"pipe", "it is not a regular file"}, Case{"/dev/zero", "it is not a regular file"},
                         Case{"folder", "it is a folder"}}) {
        fs::remove(dir / "Parts.lst");
        fs::remove(dir / kPartsListBesideName);
        fs::create_symlink(c.target, dir / "Parts.lst");
        EXPECT_FALSE(writeList()) << c.target;
        const std::string& said = ctx.ui.messages.back().text;
        EXPECT_EQ(said.rfind(std::string("Parts.lst cannot be replaced: ") + c.reason, 0), 0u) << said;
        EXPECT_NE(said.find("written beside it as Parts.lst.new"), std::string::npos) << said;
        EXPECT_EQ(readFile(dir / kPartsListBesideName), crlf(partsListLine({"a.dat", "Alpha"}))) << c.target;
        EXPECT_TRUE(fs::is_symlink(dir / "Parts.lst"));
    }
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
}

// A plain Parts.lst too large to be read as an index is kept as Parts.old as it is and replaced.
TEST_F(ScanTest, AnOversizedPartsListIsKeptAsTheBackupAndReplaced) {
    ctx.index.append(kCategoryParts, {{"a.dat", "Alpha"}});
    {
        std::ofstream big(dir / "Parts.lst", std::ios::binary);
        const std::string block(1 << 20, 'x');
        for (std::uintmax_t n = 0; n <= (kMaxPartsListSize >> 20); ++n) big << block;
    }
    const std::uintmax_t size = fs::file_size(dir / "Parts.lst");
    ASSERT_TRUE(writeList()) << (ctx.ui.messages.empty() ? "" : ctx.ui.messages.back().text);
    EXPECT_EQ(fs::file_size(dir / "Parts.old"), size);
    EXPECT_EQ(readFile(dir / "Parts.lst"), crlf(partsListLine({"a.dat", "Alpha"})));
}

TEST_F(ScanTest, PartsListInAnyCaseAndEmpty) {
    // The file on disk is rewritten whatever the case of its name.
    writeFile(dir / "parts.lst", "old\n");
    ctx.index.append(kCategoryParts, {{"a.dat", "Alpha"}});
    ASSERT_TRUE(writeList());
    EXPECT_EQ(readFile(dir / "parts.lst"), crlf(partsListLine({"a.dat", "Alpha"})));
    EXPECT_FALSE(fs::exists(dir / "Parts.lst"));
    EXPECT_EQ(readFile(dir / "Parts.old"), "old\n");

    // An empty category gives an empty file.
    PartIndex empty;
    ASSERT_TRUE(writePartsList(empty, dir.path()));
    EXPECT_EQ(readFile(dir / "parts.lst"), "");
}

TEST_F(ScanTest, StartUpWithoutPartsList) {
    ctx.ui.yesNo = {false};
    EXPECT_TRUE(createList());
    EXPECT_EQ(ctx.ui.questions.back(), kMissingPartsListQuestion);
    EXPECT_FALSE(fs::exists(dir / "Parts.lst"));

    ctx.ui.yesNo = {true};
    EXPECT_TRUE(createList());
    EXPECT_EQ(ctx.index.count(kCategoryParts), 3u);
    EXPECT_EQ(ctx.index.count(kCategoryModels), 2u);
    const std::string list = readFile(dir / "Parts.lst");
    EXPECT_NE(list.find("3001.dat      Brick  2 x  4"), std::string::npos) << list;
    EXPECT_EQ(list.find("Model\\"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "Parts.old"));  // there was nothing to keep

    fs::remove_all(dir / "parts");
    ctx.ui.yesNo = {true};
    EXPECT_FALSE(createList());  // the program ends
    EXPECT_EQ(ctx.ui.messages.back().text, kErrorScanningParts);
}

}  // namespace
}  // namespace talvo::test
