// Building instructions as a PDF: `talvo --instructions-pdf` and File > Export Instructions...,
// read back with pdftotext and checked against the model's steps and its part list.
#include "building_instructions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

#include "common/progress.h"
#include "edit/document.h"
#include "edit/part_sections.h"
#include "gui_editor_fixture.h"
#include "instruction_printer.h"
#include "ldraw/part_cache.h"
#include "output/instruction_book.h"
#include "output/part_count.h"
#include "output/part_list.h"
#include "print_commands.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// What the text of the pages says: the cover, the step numbers of the step pages in order, and
// the count and part number of every line of the parts pages ("Parts" at their top).
struct ReadBack {
    std::string cover;
    int pages = 0;
    std::vector<int> steps;
    std::vector<std::pair<uint64_t, std::string>> parts;
};

ReadBack readPdf(const fs::path& pdf) {
    ReadBack read;
    std::string text;
    if (test::runCommand("pdftotext -raw '" + pdf.string() + "' -", &text) != 0) return read;
    std::stringstream pages(text);
    const std::regex stepLine("(\\d+)( \\d+x)*"), countLine("(\\d+)x");
    for (std::string page; std::getline(pages, page, '\f');) {
        std::vector<std::string> lines;
        std::stringstream in(page);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        if (lines.empty()) continue;
        if (++read.pages == 1) {
            read.cover = page;
            continue;
        }
        std::smatch m;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines.front() == "Parts") {
                if (std::regex_match(lines[i], m, countLine) && i + 1 < lines.size())
                    read.parts.emplace_back(std::stoull(m[1]), lines[i + 1]);
            } else if (std::regex_match(lines[i], m, stepLine)) {
                read.steps.push_back(std::stoi(m[1]));
            }
        }
    }
    return read;
}

// Three steps in two models: castle.ldr (two steps) places tower.ldr (one) in its second.
const char* const kCastle =
    "0 FILE castle.ldr\n0 Castle\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n0 STEP\n"
    "1 1 0 -24 0 1 0 0 0 1 0 0 0 1 3001.dat\n1 16 0 -48 0 1 0 0 0 1 0 0 0 1 tower.ldr\n"
    "0 FILE tower.ldr\n0 Tower\n1 14 0 0 0 1 0 0 0 1 0 0 0 1 3024.dat\n";

std::string instructionsPdf(const TempDir& dir, const std::string& arguments) {
    return test::talvoCommandLine(dir, "--instructions-pdf " + arguments, TALVO_STARTER_LIBRARY);
}

TEST(InstructionsPdfCommand, WritesTheCoverTheStepsSubModelFirstAndThePartsByColour) {
    TempDir dir;
    test::writeFile(dir / "castle.mpd", kCastle);
    std::string out;
    ASSERT_EQ(test::runCommand(instructionsPdf(dir, "out.pdf castle.mpd"), &out), 0) << out;
    EXPECT_NE(out.find("out.pdf: 3 pages"), std::string::npos) << out;
    const ReadBack read = readPdf(dir / "out.pdf");
    EXPECT_EQ(read.pages, 3);
    EXPECT_NE(read.cover.find("Castle"), std::string::npos) << read.cover;
    EXPECT_NE(read.cover.find("3 pieces"), std::string::npos) << read.cover;
    // The castle's first step, the tower it places in its second, then that second step.
    EXPECT_EQ(read.steps, (std::vector<int>{1, 1, 2}));
    // Blue, red, yellow.
    const std::vector<std::pair<uint64_t, std::string>> parts = {{1, "3001"}, {1, "3001"}, {1, "3024"}};
    EXPECT_EQ(read.parts, parts);
    std::string info;
    ASSERT_EQ(test::runCommand(instructionsPdf(dir, "letter.pdf castle.mpd --page-size Letter --landscape"), &out), 0)
        << out;
    test::runCommand("pdfinfo '" + (dir / "letter.pdf").string() + "'", &info);
    EXPECT_NE(info.find("792 x 612 pts (letter)"), std::string::npos) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Title: +Castle\n"))) << info;
    // What it refuses is tested with --print-pdf's refusals.
}

TEST(InstructionsPdfCommand, ExportInstructionsWritesThemFromTheFileMenu) {
    test::EditorFixture f{std::string(TALVO_STARTER_LIBRARY)};
    TempDir files;
    test::writeFile(files / "castle.mpd", kCastle);
    f.options.file = QString::fromStdString((files / "castle.mpd").string());
    ASSERT_TRUE(f.start());
    EXPECT_TRUE(f.editor->printCommands()->state(cmd::ExportInstructions)->enabled);
    const fs::path pdf = files / "castle.pdf";
    f.ui.files.push_back(pdf.string());
    EXPECT_TRUE(f.editor->shell().chain().execute(cmd::ExportInstructions));
    EXPECT_EQ(readPdf(pdf).steps, (std::vector<int>{1, 1, 2}));
    EXPECT_FALSE(f.doc().isModified());
}

// The step numbers every built model shows: 1 .. its steps, for the main model and each model
// section it places, directly or through others.
std::vector<int> expectedSteps(const CVornCADDoc& doc) {
    const LibraryFiles* library = programLibrary();
    std::vector<const ElementList*> reached{doc.models().models().front().get()};
    for (size_t i = 0; i < reached.size(); ++i)
        for (const ElementPtr& e : reached[i]->elements())
            if (e && !e->ghost && placesModel(*e, partIndex(), library) && e->definition->stepCount() > 0 &&
                std::find(reached.begin(), reached.end(), e->definition) == reached.end())
                reached.push_back(e->definition);
    std::vector<int> steps;
    for (const ElementList* m : reached)
        for (int s = 1; s <= m->stepCount(); ++s) steps.push_back(s);
    std::sort(steps.begin(), steps.end());
    return steps;
}

TEST(InstructionsPdfCommand, SharedModelsShowEveryStepAndEveryPartOfTheirPartList) {
    TALVO_REQUIRE_SHARED();
    const test::LibraryOverlay library(test::sharedDir() / "ldraw");
    for (const char* name : {"7140-1-X-wingFighter.mpd", "889-1-RadarTruck.mpd", "6965-1-TIEInterceptor-packed.mpd"}) {
        test::EditorFixture f{library.path()};
        f.options.file = QString::fromStdString((test::sharedDir() / "models" / name).string());
        ASSERT_TRUE(f.start()) << name;
        TempDir dir;
        Progress quiet;
        const InstructionsResult result = writeBuildingInstructions(
            f.doc(), f.editor->index(), f.editor->settings(), QString::fromStdString((dir / "out.pdf").string()),
            pdfPageLayout(QPageSize::A4, QPageLayout::Portrait), quiet);
        ASSERT_TRUE(result.written) << name << ": " << result.error.toStdString();
        const ReadBack read = readPdf(dir / "out.pdf");
        EXPECT_EQ(read.pages, result.pages) << name;
        std::vector<int> steps = read.steps;
        std::sort(steps.begin(), steps.end());
        EXPECT_EQ(steps, expectedSteps(f.doc())) << name;
        // The bill of materials: the part list of the whole model, sub-models taken apart.
        const InstructionBook book =
            makeInstructionBook(*f.doc().models().models().front(), f.editor->index(), programLibrary(), 7);
        std::multiset<std::string> shown, listed;
        uint64_t pieces = 0;
        for (const auto& [count, number] : read.parts) {
            shown.insert(number);
            pieces += count;
        }
        for (const BookPart& p : book.materials) listed.insert(p.number);
        EXPECT_EQ(shown, listed) << name;
        EXPECT_EQ(pieces, book.pieces) << name;
        EXPECT_NE(read.cover.find(std::to_string(book.pieces) + " pieces"), std::string::npos) << name;
        std::multiset<std::string> counted;
        const PartCounts list = countPartsExpanded(*f.doc().models().models().front(), f.editor->index());
        for (const PartCount& c : list) counted.insert(csvPartNumber(c.name));
        EXPECT_EQ(pieces, totalPieces(list)) << name;
        EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()),
                  std::set<std::string>(counted.begin(), counted.end()))
            << name;
    }
}

}  // namespace
}  // namespace talvo
