#include <gtest/gtest.h>

#include "dialog_ui.h"
#include "edit/model_set.h"
#include "geometry/part_element.h"
#include "ldraw/writer.h"
#include "mini_library.h"
#include "test_support.h"

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

class ModelSetTest : public ::testing::Test {
protected:
    ModelSetTest() { makeMiniLibrary(dir.path()); }

    // Reads the text into a fresh set as the document does.
    bool read(const std::string& text, const std::string& path = "model.mpd") {
        set.clear();
        set.addModel(std::nullopt, std::nullopt);
        return set.readFile(text, (dir / path).string(), &report);
    }
    ElementList& model(size_t i) { return *set.models()[i]; }
    const PartElement& part(size_t m, int position) { return static_cast<const PartElement&>(*model(m).at(position)); }
    std::string written() {
        std::string out;
        EXPECT_TRUE(set.writeFile(out));
        return out;
    }

    TempDir dir;
    DocumentContext ctx{dir.path()};
    ModelSet set;
    ReadReport report;
};

TEST(FileLineTest, WhatCountsAsAFileLine) {
    struct Case {
        const char* line;
        const char* name;  // null: not a FILE line
    };
    const Case cases[] = {
        {"0 FILE main.ldr", "main.ldr"},
        {"0FILE main.ldr", "main.ldr"},           // no blank needed after the 0
        {"0 FILEX more", "X more"},               // nothing is checked after FILE
        {"0 \t FILE   with blanks.ldr", "with blanks.ldr"},
        {"0 FILE", ""},
        {"0 file main.ldr", nullptr},             // case counts
        {"1 FILE main.ldr", nullptr},
        {"0 NOFILE", nullptr},
    };
    for (const Case& c : cases) {
        const auto name = fileLineName(c.line);
        if (!c.name) {
            EXPECT_FALSE(name.has_value()) << c.line;
        } else {
            ASSERT_TRUE(name.has_value()) << c.line;
            EXPECT_EQ(*name, c.name) << c.line;
        }
    }
}

TEST_F(ModelSetTest, PlainFileIsOneUnnamedModelWrittenWithoutFraming) {
    ASSERT_TRUE(read("0 Plain\n2 24 0 0 0 1 1 1\n"));
    ASSERT_EQ(set.countModels(), 1u);
    EXPECT_EQ(model(0).name(), "");
    EXPECT_EQ(written(), "0 Plain\n2 24 0 0 0 1 1 1\n0\n");
    EXPECT_EQ(ctx.index.count(kCategoryDocument), 0u);  // a single model is never registered
}

TEST(FileLineTest, WhatBeginsLinesOfNoModel) {
    const std::pair<const char*, bool> cases[] = {
        {"0 NOFILE", true},      {"0 NOFILE trailing words", true}, {"0\tNOFILE", true},
        {"0 !DATA tex.png", true}, {"0 !DATA", false},              {"0 NOFILEX", false},
        {"0 nofile", false},     {"0NOFILE", false},                {"0 !DATAX y", false},
        {"1 NOFILE", false},
    };
    for (const auto& [line, starts] : cases) EXPECT_EQ(startsKeptBlock(line), starts) << line;
}

TEST_F(ModelSetTest, LinesOfNoModelAreKeptInTheirPlaceAndNotRead) {
    // What follows 0 NOFILE up to the next FILE or !DATA line belongs to no model; a !DATA block
    // runs to the next FILE, NOFILE or !DATA line. Both come back as they were read.
    const std::string text = "0 FILE a.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 b.ldr\n0 NOFILE\n"
                             "1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n  7 not read  \n\n"
                             "0 FILE b.ldr\n2 24 0 0 0 1 1 1\n0 !DATA tex.png\n0 !: iVBORw0KGgo=\n"
                             "0 FILE 3001.dat\n0 NOFILE\n";
    ASSERT_TRUE(read(text));
    EXPECT_TRUE(report.unreadableLines.empty());
    EXPECT_TRUE(ctx.ui.questions.empty());
    ASSERT_EQ(set.countModels(), 3u);
    EXPECT_EQ(model(0).count(), 1u);  // the brick after NOFILE is not a part of a.ldr
    EXPECT_EQ(model(1).count(), 1u);
    EXPECT_EQ(model(2).count(), 0u);
    EXPECT_EQ(written(), "0 FILE a.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 b.ldr\n0\n0 NOFILE\n"
                         "1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n  7 not read  \n\n"
                         "0 FILE b.ldr\n2 24 0 0 0 1 1 1\n0\n0 !DATA tex.png\n0 !: iVBORw0KGgo=\n"
                         "0 FILE 3001.dat\n0\n0 NOFILE\n");
    // Written again, the same bytes.
    const std::string once = written();
    ASSERT_TRUE(read(once));
    EXPECT_EQ(written(), once);
}

TEST_F(ModelSetTest, LinesOfNoModelBeforeTheFirstSectionStayFirst) {
    const std::string text = "0 !DATA a.png\n0 !: AAAA\n0 FILE a.ldr\n2 24 0 0 0 1 1 1\n";
    ASSERT_TRUE(read(text));
    ASSERT_EQ(set.countModels(), 1u);
    EXPECT_EQ(model(0).name(), "a.ldr");
    EXPECT_EQ(written(), "0 !DATA a.png\n0 !: AAAA\n2 24 0 0 0 1 1 1\n0\n");
    // After a plain model's lines they follow it.
    ASSERT_TRUE(read("2 24 0 0 0 1 1 1\n0 NOFILE\n2 24 0 0 0 1 1 1\n", "plain.ldr"));
    ASSERT_EQ(set.countModels(), 1u);
    EXPECT_EQ(model(0).count(), 1u);
    EXPECT_EQ(written(), "2 24 0 0 0 1 1 1\n0\n0 NOFILE\n2 24 0 0 0 1 1 1\n");
}

TEST_F(ModelSetTest, SectionsBecomeModelsAndReferencesReachLaterSections) {
    // Lines before the first FILE line belong to the first model, which takes that line's name.
    // The sub-model 3001.dat hides the library part of that name, even before its section.
    const std::string text =
        "0 Before the first FILE line\r\n"
        "0 FILE main.ldr\r\n"
        "1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\r\n"
        "0 STEP\r\n"
        "1 4 0 0 0 1 0 0 0 1 0 0 0 1 parts/3001.dat\r\n"
        "0 FILE 3001.dat\r\n"
        "0 My own brick\r\n"
        "2 24 0 0 0 5 5 5\r\n";
    ASSERT_TRUE(read(text));
    ASSERT_EQ(set.countModels(), 2u);
    EXPECT_EQ(model(0).name(), "main.ldr");  // as written: the references use that name
    EXPECT_EQ(model(0).count(), 4u);
    EXPECT_EQ(model(1).name(), "3001.dat");
    EXPECT_EQ(set.activePosition(), 0);
    EXPECT_EQ(part(0, 1).definition, &model(1));
    ASSERT_NE(part(0, 3).definition, nullptr);  // a folder prefix names the library file
    EXPECT_NE(part(0, 3).definition, &model(1));
    EXPECT_EQ(model(0).stepCount(), 2);

    // Registered under category Document, in order, with their descriptions.
    EXPECT_EQ(ctx.index.count(kCategoryDocument), 2u);
    EXPECT_EQ(ctx.index.find("3001.DAT"), model(1).handle);
    EXPECT_EQ(*ctx.index.description(model(1).handle), "My own brick");
    EXPECT_EQ(ctx.cache.find(model(1).handle), &model(1));

    const std::string out = written();
    EXPECT_EQ(out.rfind("0 FILE main.ldr\n0 Before the first FILE line\n", 0), 0u) << out;
    EXPECT_NE(out.find("0\n0 FILE 3001.dat\n0 My own brick\n"), std::string::npos) << out;
    ASSERT_TRUE(read(out));
    EXPECT_EQ(written(), out);
}

TEST_F(ModelSetTest, LeadingLinesWithElementsAreTheMainModelOfAPackedFile) {
    // The main model comes before the sections it uses; one section has the file's name.
    const std::string text =
        "0 Packed model\n"
        "1 4 0 0 0 1 0 0 0 1 0 0 0 1 sub.ldr\n"
        "1 4 0 8 0 1 0 0 0 1 0 0 0 1 MODEL.MPD\n"
        "0\n"
        "0 FILE sub.ldr\n"
        "2 24 0 0 0 1 1 1\n"
        "0 FILE MODEL.MPD\n"
        "2 24 0 0 0 2 2 2\n";
    ASSERT_TRUE(read(text, "model.mpd"));
    EXPECT_TRUE(ctx.ui.messages.empty());  // no recursion: the main model is no section
    ASSERT_EQ(set.countModels(), 3u);
    EXPECT_EQ(model(0).name(), "model-2.mpd");
    EXPECT_EQ(model(1).name(), "sub.ldr");
    EXPECT_EQ(model(2).name(), "MODEL.MPD");
    EXPECT_EQ(set.activePosition(), 0);
    EXPECT_EQ(part(0, 1).definition, &model(1));
    EXPECT_EQ(part(0, 2).definition, &model(2));

    const std::string out = written();
    EXPECT_EQ(out.rfind("0 FILE model-2.mpd\n0 Packed model\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 sub.ldr\n", 0), 0u) << out;
    EXPECT_NE(out.find("0\n0 FILE sub.ldr\n2 24 0 0 0 1 1 1\n0\n0 FILE MODEL.MPD\n"), std::string::npos) << out;
    ASSERT_TRUE(read(out, "model.mpd"));
    EXPECT_EQ(model(0).name(), "model-2.mpd");
    EXPECT_EQ(written(), out);

    // Any element other than a comment makes the leading lines a model; comments, ignored
    // lines and colour definitions alone begin the first section, as do none at all.
    const struct {
        const char* leading;
        size_t models;
        const char* firstName;
        size_t firstCount;
    } cases[] = {
        {"0 STEP\n", 2, "model.mpd", 1},
        {"2 24 0 0 0 1 1 1\n", 2, "model.mpd", 1},
        {"0 Title\n0 WRITE words\n0\n0 COLOR 64 MyBlue 0 0 0 255 255 0 0 255 255\n", 1, "sub.ldr", 3},
        {"", 1, "sub.ldr", 1},
    };
    for (const auto& c : cases) {
        ctx.ui.messages.clear();
        ASSERT_TRUE(read(std::string(c.leading) + "0 FILE sub.ldr\n2 24 0 0 0 1 1 1\n", "model.mpd")) << c.leading;
        EXPECT_EQ(set.countModels(), c.models) << c.leading;
        EXPECT_EQ(model(0).name(), c.firstName) << c.leading;
        EXPECT_EQ(model(0).count(), c.firstCount) << c.leading;
        EXPECT_TRUE(ctx.ui.messages.empty()) << c.leading;
    }
}

TEST_F(ModelSetTest, UnreadableLinesAskOnceWithTheLineOfTheWholeFile) {
    const std::string text = "0 FILE a.ldr\n0 ok\n\n0 FILE b.ldr\n7 bad\n2 24 0 0 0 1 1 1\n7 worse\n";
    ctx.ui.yesNo = {true};
    ASSERT_TRUE(read(text));
    ASSERT_EQ(ctx.ui.questions.size(), 1u);
    EXPECT_EQ(ctx.ui.questions[0], "Error in " + (dir / "model.mpd").string() + " at line 5!\nContinue loading?");
    EXPECT_EQ(report.unreadableLines, (std::vector<unsigned long>{5, 7}));
    // Rejected lines are kept in their places and written back as read.
    ASSERT_EQ(model(1).count(), 3u);
    EXPECT_EQ(model(1).at(0)->type, TYPE_UNREADABLE);
    std::string out;
    ASSERT_TRUE(set.writeFile(out));
    EXPECT_EQ(out, "0 FILE a.ldr\n0 ok\n0\n0 FILE b.ldr\n7 bad\n2 24 0 0 0 1 1 1\n7 worse\n0\n");

    ctx.ui.questions.clear();
    ctx.ui.yesNo = {false};
    EXPECT_FALSE(read(text));
    EXPECT_EQ(ctx.ui.questions.size(), 1u);
}

TEST_F(ModelSetTest, RecursiveSubModelsAreUnlinkedWithAMessage) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"itself", "0 FILE a.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 a.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n"
                   "0 FILE b.ldr\n2 24 0 0 0 1 1 1\n"},
        {"each other", "0 FILE a.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 b.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n"
                       "0 FILE b.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 a.ldr\n"},
    };
    for (const Case& c : cases) {
        ctx.ui.messages.clear();
        ASSERT_TRUE(read(c.text)) << c.what;
        EXPECT_TRUE(ctx.ui.shownMessage(kRecursionMessage)) << c.what;
        EXPECT_EQ(ctx.ui.messages.back().icon, MessageIcon::Error);
        EXPECT_EQ(part(0, 0).definition, nullptr) << c.what;
        EXPECT_NE(part(0, 1).definition, nullptr) << c.what;  // library parts stay
        EXPECT_FALSE(set.hasRecursion());
        EXPECT_EQ(model(0).count(), 2u);  // nothing is lost: the references stay, unresolved
    }
    // Without a loop: no message.
    ctx.ui.messages.clear();
    ASSERT_TRUE(read("0 FILE a.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 b.ldr\n0 FILE b.ldr\n2 24 0 0 0 1 1 1\n"));
    EXPECT_TRUE(ctx.ui.messages.empty());
    EXPECT_EQ(part(0, 0).definition, &model(1));
}

// A chain of sub-models "m0.ldr" ... "m<depth>.ldr", each placing the next, the last a line.
std::string chainOfSubModels(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "0 FILE m" + std::to_string(i) + ".ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 m" + std::to_string(i + 1) + ".ldr\n";
    return text + "0 FILE m" + std::to_string(depth) + ".ldr\n2 24 0 0 0 1 1 1\n";
}

TEST_F(ModelSetTest, OnlyALoopIsRecursionAndNestingTooDeepIsCutWhereItGoesDeeper) {
    // Long chains without a loop are no recursion.
    for (int depth : {98, 2000}) {
        ctx.ui.messages.clear();
        ASSERT_TRUE(read(chainOfSubModels(depth)));
        EXPECT_TRUE(ctx.ui.messages.empty()) << depth;
        EXPECT_EQ(part(0, 0).definition, &model(1)) << depth;
        EXPECT_EQ(model(0).size().x, 1) << depth;  // the line at the bottom is reached
    }
    // Deeper than the bound: the reference where it goes deeper is cut, with its own message.
    const int deep = kMaxDocumentNesting + 10;
    ctx.ui.messages.clear();
    ASSERT_TRUE(read(chainOfSubModels(deep)));
    ASSERT_EQ(ctx.ui.messages.size(), 1u);
    EXPECT_EQ(ctx.ui.messages[0].text, nestingTooDeepMessage((dir / "model.mpd").string()));
    EXPECT_FALSE(ctx.ui.shownMessage(kRecursionMessage));
    EXPECT_EQ(part(0, 0).definition, &model(1));  // what is within the bound still draws
    EXPECT_EQ(part(kMaxDocumentNesting, 0).definition, nullptr);
    EXPECT_NE(part(kMaxDocumentNesting + 1, 0).definition, nullptr);
    EXPECT_FALSE(set.hasRecursion());
    // A loop at the end of a chain too long to walk is still a loop.
    ctx.ui.messages.clear();
    ASSERT_TRUE(read(chainOfSubModels(deep) + "1 4 0 0 0 1 0 0 0 1 0 0 0 1 m" + std::to_string(deep - 1) + ".ldr\n"));
    EXPECT_TRUE(ctx.ui.shownMessage(kRecursionMessage));
}

// Files beside the model that nest deeper than the cache follows, or include each other, are
// cut where the cache stops, and the reading says so as it does for sub-models: a loop as
// recursion, a chain too deep in its own words.
TEST_F(ModelSetTest, FilesBesideTheModelNestingTooDeepOrInALoopAreReported) {
    const int depth = PartCache::kMaxNesting + 5;
    for (int i = 0; i < depth; ++i)
        writeFile(dir / ("c" + std::to_string(i) + ".dat"),
                  "1 4 0 0 0 1 0 0 0 1 0 0 0 1 c" + std::to_string(i + 1) + ".dat\n");
    writeFile(dir / ("c" + std::to_string(depth) + ".dat"), "2 24 0 0 0 1 1 1\n");
    writeFile(dir / "a.dat", "1 4 0 0 0 1 0 0 0 1 0 0 0 1 b.dat\n");
    writeFile(dir / "b.dat", "1 4 0 0 0 1 0 0 0 1 0 0 0 1 a.dat\n");
    for (const char* first : {"c0.dat", "a.dat", "c0.dat", "a.dat"}) {  // again, from the cache
        ctx.ui.messages.clear();
        ASSERT_TRUE(read(std::string("1 4 0 0 0 1 0 0 0 1 0 0 0 1 ") + first + "\n", "model.ldr"));
        const bool loop = first[0] == 'a';
        ASSERT_EQ(ctx.ui.messages.size(), 1u) << first;
        EXPECT_EQ(ctx.ui.messages[0].text, loop ? kRecursionMessage : nestingTooDeepMessage((dir / "model.ldr").string()))
            << first;
        EXPECT_TRUE(report.missingFiles.empty());
    }
    ctx.ui.messages.clear();
    ASSERT_TRUE(read("1 4 0 0 0 1 0 0 0 1 0 0 0 1 c100.dat\n", "model.ldr"));  // a chain short enough
    EXPECT_TRUE(ctx.ui.messages.empty());
}

TEST_F(ModelSetTest, LibraryFilesDoNotReachIntoTheDocument) {
    // A library part refers to s\3001s01.dat; a sub-model of that name is not used inside the
    // library file, which is cached beyond the document's life.
    writeFile(dir / "parts" / "brick.dat", "0 Brick\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 s\\3001s01.dat\n");
    ASSERT_TRUE(read("0 FILE main.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 brick.dat\n0 FILE s\\3001s01.dat\n2 24 0 0 0 1 1 1\n"));
    const ElementList* brick = part(0, 0).definition;
    ASSERT_NE(brick, nullptr);
    ASSERT_EQ(brick->count(), 2u);
    ASSERT_NE(brick->at(1)->definition, nullptr);
    EXPECT_NE(brick->at(1)->definition, &model(1));
}

TEST_F(ModelSetTest, NewAndChangedModelsCheckTheirNames) {
    ctx.settings.author = "Ann";
    ctx.index.loadText("3001.dat Brick 2 x 4\n");
    // An existing name (a library part) is refused and the dialog comes again; a name without
    // a dot gets ".dat".
    ctx.ui.subModels = {{"3001.dat", "Taken"}, {"wheel", "Wheel"}};
    ASSERT_TRUE(set.newModel());
    EXPECT_EQ(ctx.ui.captions, (std::vector<std::string>{"New Sub-Model", "New Sub-Model"}));
    EXPECT_EQ(ctx.ui.subModelShown.front(), (std::pair<std::string, std::string>{"", "New Model"}));
    EXPECT_TRUE(ctx.ui.shownMessage(kNameExistsMessage));
    ASSERT_EQ(set.countModels(), 2u);
    EXPECT_EQ(set.activePosition(), 1);
    std::string header;
    writeModel(set.activeModel(), header);
    EXPECT_EQ(header, "0 Wheel\n0 Name: wheel.dat\n0 Author: Ann\n0 Unofficial Model\n0\n");

    // Keeping the name skips the check; the description rule replaces the first comment.
    ctx.ui.captions.clear();
    ctx.ui.subModels = {{"wheel.dat", "Big wheel"}};
    ASSERT_TRUE(set.changeModelInfo());
    EXPECT_EQ(ctx.ui.captions, (std::vector<std::string>{"Change model information"}));
    EXPECT_EQ(set.activeModel().description(), "Big wheel");
    EXPECT_EQ(*ctx.index.description(set.activeModel().handle), "Big wheel");

    ctx.ui.subModels = {{"rim.ldr", "Rim"}};
    ASSERT_TRUE(set.changeModelInfo());
    EXPECT_EQ(set.activeModel().name(), "rim.ldr");
    EXPECT_NE(ctx.index.find("rim.ldr"), 0u);
    EXPECT_EQ(ctx.index.find("wheel.dat"), 0u);

    EXPECT_FALSE(set.newModel());  // Cancel
    EXPECT_EQ(set.countModels(), 2u);
}

TEST_F(ModelSetTest, SelectAndRemoveModels) {
    ASSERT_TRUE(read("0 FILE a.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 b.ldr\n0 FILE b.ldr\n2 24 0 0 0 1 1 1\n"
                     "0 FILE c.ldr\n2 24 0 0 0 1 1 1\n"));
    ctx.ui.modelChoices = {3, 0};
    EXPECT_TRUE(set.selectModel(0));
    EXPECT_EQ(ctx.ui.captions.back(), "Select model to work on");
    EXPECT_EQ(ctx.ui.preselected.back(), 0);
    EXPECT_EQ(set.activePosition(), 2);
    EXPECT_FALSE(set.selectModel(0));  // OK without a row
    EXPECT_FALSE(set.selectModel(3));  // already active
    EXPECT_TRUE(set.selectModel(9));   // beyond the count: the first
    EXPECT_EQ(set.activePosition(), 0);

    // b is used by a: No keeps it, Yes unlinks the reference first.
    ctx.ui.modelChoices = {2, 2};
    ctx.ui.yesNo = {false, true};
    EXPECT_FALSE(set.removeModel(0));
    EXPECT_EQ(ctx.ui.questions.back(), kReferencedModelQuestion);
    EXPECT_EQ(set.countModels(), 3u);
    EXPECT_TRUE(set.removeModel(0));
    ASSERT_EQ(set.countModels(), 2u);
    EXPECT_EQ(part(0, 0).definition, nullptr);
    EXPECT_EQ(part(0, 0).text, "b.ldr");
    EXPECT_EQ(model(1).name(), "c.ldr");
    EXPECT_EQ(ctx.index.find("c.ldr"), model(1).handle);
    EXPECT_EQ(ctx.index.find("b.ldr"), 0u);

    // Removing the active model makes the first one active; with one model left nothing is offered.
    set.selectModel(2);
    EXPECT_TRUE(set.removeModel(2));
    EXPECT_EQ(set.activePosition(), 0);
    EXPECT_FALSE(set.removeModel(0));
    EXPECT_EQ(ctx.index.count(kCategoryDocument), 0u);
}

TEST_F(ModelSetTest, ImportTakesPlainFilesOnly) {
    writeFile(dir / "wheel.ldr", "0 Wheel\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n");
    writeFile(dir / "packed.mpd", "0 FILE x.ldr\n0 FILE y.ldr\n");
    ctx.ui.files = {(dir / "packed.mpd").string(), (dir / "none.ldr").string(), (dir / "wheel.ldr").string()};
    EXPECT_FALSE(set.importModel());  // multi-part: nothing, no message
    EXPECT_FALSE(set.importModel());  // cannot be opened: nothing, no message
    EXPECT_TRUE(ctx.ui.messages.empty());
    EXPECT_EQ(set.countModels(), 1u);
    ASSERT_TRUE(set.importModel());
    EXPECT_EQ(ctx.ui.fileRequests.back().title, "Import Model");
    ASSERT_EQ(set.countModels(), 2u);
    EXPECT_EQ(set.activePosition(), 1);
    EXPECT_EQ(set.activeModel().name(), "wheel.ldr");
    EXPECT_NE(part(1, 1).definition, nullptr);
    EXPECT_EQ(ctx.index.find("wheel.ldr"), set.activeModel().handle);
}

TEST_F(ModelSetTest, ExportAsksBeforeOverwritingAndKeepsToTheFolder) {
    ASSERT_TRUE(read("0 FILE main.ldr\n0 Main\n0 FILE ../../escape/sub.ldr\n0 Sub\n"));
    fs::create_directory(dir / "out");
    writeFile(dir / "out" / "sub.ldr", "old");
    ctx.ui.yesNo = {false};
    set.exportModels(dir / "out");
    EXPECT_EQ(ctx.ui.questions.back(), "The file '" + (dir / "out" / "sub.ldr").string() + "' exists!\nOverwrite this file?");
    EXPECT_FALSE(fs::exists(dir / "out" / "main.ldr"));  // No: nothing at all is written
    EXPECT_EQ(readFile(dir / "out" / "sub.ldr"), "old");

    ctx.ui.yesNo = {true};
    set.exportModels(dir / "out");
    EXPECT_EQ(readFile(dir / "out" / "main.ldr"), "0 Main\r\n0\r\n");  // no FILE line
    EXPECT_EQ(readFile(dir / "out" / "sub.ldr"), "0 Sub\r\n0\r\n");
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "escape"));

    set.exportModels(dir / "missing" / "folder");
    ASSERT_EQ(ctx.ui.messages.size(), 1u);  // the first failure to create stops the export
    EXPECT_EQ(ctx.ui.messages[0].text, kExportCreateFailed);
}

TEST_F(ModelSetTest, TotalStepCount) {
    // Steps 2 and 0; the final step adds one to counts that are not 0, rounding to even one more.
    ASSERT_TRUE(read("0 FILE a.ldr\n2 24 0 0 0 1 1 1\n0 STEP\n2 24 0 0 0 1 1 1\n0 FILE b.ldr\n0 STEP\n"));
    ctx.settings.apvt = 0;
    EXPECT_EQ(set.totalStepCount(false), 2);
    ctx.settings.apvt = 1;
    EXPECT_EQ(set.totalStepCount(false), 3);
    EXPECT_EQ(set.totalStepCount(true), 4);
}

}  // namespace
}  // namespace talvo::test
