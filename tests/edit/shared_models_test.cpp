// Every model file of ../shared/models read against ../shared/ldraw through the document.
#include <gtest/gtest.h>

#include "common/text_file.h"
#include "dialog_ui.h"
#include "edit/document.h"
#include "test_support.h"

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> sharedModelFiles() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(sharedModels()))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The text of each model as the FILE lines divide the file: lines before the first FILE line
// go with the first section.
std::vector<std::string> sections(const std::string& text) {
    std::vector<std::string> parts(1);
    bool first = true;
    forEachLine(text, [&](std::string_view line, unsigned long) {
        if (fileLineName(line)) {
            if (!first) parts.emplace_back();
            first = false;
        } else {
            parts.back().append(line).append("\n");
        }
        return true;
    });
    return parts;
}

struct ModelSummary {
    std::string name;
    size_t elements;
    int steps;
    bool operator==(const ModelSummary&) const = default;
};

void PrintTo(const ModelSummary& s, std::ostream* os) { *os << s.name << ": " << s.elements << " elements, " << s.steps << " steps"; }

// A single model is written without a FILE line, so it has no name of its own.
std::vector<ModelSummary> summary(const ModelSet& set) {
    std::vector<ModelSummary> s;
    for (const auto& m : set.models())
        s.push_back({set.isMultiPart() ? m->name() : std::string(), m->count(), m->stepCount()});
    return s;
}

std::string slurp(const fs::path& p) {
    std::string text, error;
    EXPECT_TRUE(readTextFile(p, text, error)) << error;
    return text;
}

TEST(SharedModelsTest, EveryFileLoadsWholeAndWritesBackTheSame) {
    TALVO_REQUIRE_SHARED();
    for (const fs::path& file : sharedModelFiles()) {
        SCOPED_TRACE(file.filename().string());
        const std::string text = slurp(file);
        const std::vector<std::string> parts = sections(text);
        TempDir dir;
        const fs::path once = dir / "once.mpd", twice = dir / "twice.mpd";
        std::vector<ModelSummary> first;
        {
            DocumentContext ctx(sharedLibrary());
            CVornCADDoc doc;
            ASSERT_TRUE(doc.readDocument(text, file.string()));
            EXPECT_TRUE(doc.lastReadReport().unreadableLines.empty());
            EXPECT_TRUE(ctx.cache.missingNames().empty()) << ctx.cache.missingNames().front();
            ASSERT_EQ(doc.models().countModels(), parts.size());
            // Each model holds exactly its section, with the steps its elements make.
            for (size_t i = 0; i < parts.size(); ++i) {
                ElementList alone;
                ASSERT_TRUE(readModel(alone, parts[i], file.string()));
                const ElementList& m = *doc.models().models()[i];
                EXPECT_EQ(m.count(), alone.count()) << m.name();
                EXPECT_EQ(m.stepCount(), alone.stepCount()) << m.name();
            }
            const bool packed = file.filename() == "6965-1-TIEInterceptor-packed.mpd";
            EXPECT_EQ(ctx.ui.shownMessage(kRecursionMessage), packed);
            if (packed) {
                EXPECT_EQ(doc.activeModel().name(), "6965 - 1.ldr");  // and it refers to itself
            }
            first = summary(doc.models());
            ASSERT_TRUE(doc.writeDocument(once.string()));
        }
        DocumentContext ctx(sharedLibrary());
        CVornCADDoc doc;
        ASSERT_TRUE(doc.readDocument(slurp(once), once.string()));
        EXPECT_EQ(summary(doc.models()), first);
        ASSERT_TRUE(doc.writeDocument(twice.string()));
        EXPECT_EQ(readFile(twice), readFile(once));
    }
}

}  // namespace
}  // namespace talvo::test
