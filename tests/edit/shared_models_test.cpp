// Every model file of ../shared/models read against ../shared/ldraw through the document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

bool onlyComments(const std::string& text, const fs::path& file) {
    ElementList m;
    EXPECT_TRUE(readModel(m, text, file.string()));
    for (const ElementPtr& e : m.elements())
        if (e && e->type != TYPE_COMMENT) return false;
    return true;
}

// The text of each model as the FILE lines divide the file: lines before the first FILE line
// are a model of their own when they hold more than comments, else they go with the first
// section.
std::vector<std::string> sections(const std::string& text, const fs::path& file) {
    std::vector<std::string> parts(1);
    bool first = true;
    forEachLine(text, [&](std::string_view line, unsigned long) {
        if (fileLineName(line)) {
            if (!first || !onlyComments(parts.back(), file)) parts.emplace_back();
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
    Vec3 size, centre;
    bool operator==(const ModelSummary&) const = default;
};

void PrintTo(const ModelSummary& s, std::ostream* os) {
    *os << s.name << ": " << s.elements << " elements, " << s.steps << " steps, size " << s.size.x << ' ' << s.size.y
        << ' ' << s.size.z << ", centre " << s.centre.x << ' ' << s.centre.y << ' ' << s.centre.z;
}

// A single model is written without a FILE line, so it has no name of its own.
std::vector<ModelSummary> summary(const ModelSet& set) {
    std::vector<ModelSummary> s;
    for (const auto& m : set.models()) {
        s.push_back({set.isMultiPart() ? m->name() : std::string(), m->count(), m->stepCount(), m->size(), m->centre()});
    }
    return s;
}

std::string slurp(const fs::path& p) {
    std::string text, error;
    EXPECT_TRUE(readTextFile(p, text, error)) << error;
    return text;
}

// What an element holds as read: kind, colour, file name and numbers.
struct ElementValues {
    int type;
    int32_t colour;
    std::string text;
    Vec3 position, points[4];
    Mat3 matrix;
};

std::vector<std::vector<ElementValues>> values(const ModelSet& set) {
    std::vector<std::vector<ElementValues>> all;
    for (const auto& m : set.models()) {
        all.emplace_back();
        for (const ElementPtr& e : m->elements())
            all.back().push_back({e->type, e->colour, e->text, e->position,
                                  {e->points[0], e->points[1], e->points[2], e->points[3]}, e->matrix});
    }
    return all;
}

// The numbers of every element written and read back are those read from the original as
// single-precision values; an entry of a part's matrix may have become 0 where it was below
// 1e-6 of the largest entry of its row.
void expectSameValues(const std::vector<std::vector<ElementValues>>& original,
                      const std::vector<std::vector<ElementValues>>& back) {
    ASSERT_EQ(original.size(), back.size());
    for (size_t i = 0; i < original.size(); ++i) {
        ASSERT_EQ(original[i].size(), back[i].size());
        for (size_t k = 0; k < original[i].size(); ++k) {
            const ElementValues &a = original[i][k], &b = back[i][k];
            SCOPED_TRACE("model " + std::to_string(i) + " element " + std::to_string(k));
            ASSERT_EQ(a.type, b.type);
            EXPECT_EQ(a.colour, b.colour);
            EXPECT_EQ(a.text, b.text);
            EXPECT_EQ(a.position, b.position);
            for (int p = 0; p < 4; ++p) EXPECT_EQ(a.points[p], b.points[p]);
            if (a.type != TYPE_PART) {
                EXPECT_EQ(a.matrix, b.matrix);  // made from what the element holds, not written
                continue;
            }
            for (int e = 0; e < 9; ++e) {
                const double* row = a.matrix.m + e / 3 * 3;
                const double largest = std::max({std::fabs(row[0]), std::fabs(row[1]), std::fabs(row[2])});
                const bool nearZero = std::fabs(a.matrix.m[e]) < largest * 1e-6;
                EXPECT_EQ(b.matrix.m[e], nearZero ? 0.0 : static_cast<double>(static_cast<float>(a.matrix.m[e])));
            }
        }
    }
}

TEST(SharedModelsTest, EveryFileLoadsWholeAndWritesBackTheSame) {
    TALVO_REQUIRE_SHARED();
    for (const fs::path& file : sharedModelFiles()) {
        SCOPED_TRACE(file.filename().string());
        const std::string text = slurp(file);
        TempDir dir;
        const fs::path once = dir / "once.mpd", twice = dir / "twice.mpd";
        std::vector<ModelSummary> first;
        std::vector<std::vector<ElementValues>> read;
        {
            DocumentContext ctx(sharedLibrary());
            CVornCADDoc doc;
            ASSERT_TRUE(doc.readDocument(text, file.string()));
            EXPECT_TRUE(doc.lastReadReport().unreadableLines.empty());
            EXPECT_TRUE(ctx.cache.missingNames().empty()) << ctx.cache.missingNames().front();
            EXPECT_FALSE(ctx.ui.shownMessage(kRecursionMessage));
            const std::vector<std::string> parts = sections(text, file);
            ASSERT_EQ(doc.models().countModels(), parts.size());
            // Each model holds exactly its section, with the steps its elements make.
            for (size_t i = 0; i < parts.size(); ++i) {
                ElementList alone;
                ASSERT_TRUE(readModel(alone, parts[i], file.string()));
                const ElementList& m = *doc.models().models()[i];
                EXPECT_EQ(m.count(), alone.count()) << m.name();
                EXPECT_EQ(m.stepCount(), alone.stepCount()) << m.name();
            }
            first = summary(doc.models());
            read = values(doc.models());
            ASSERT_TRUE(doc.writeDocument(once.string()));
        }
        if (file.filename() == "6965-1-TIEInterceptor-packed.mpd") {
            // The main model of the packed file is its own, before the sections it uses.
            EXPECT_EQ(first.front().name, file.filename().string());
            EXPECT_GT(first.front().elements, 0u);
            EXPECT_GT(first.front().size.x, 0);
        }
        DocumentContext ctx(sharedLibrary());
        CVornCADDoc again;
        ASSERT_TRUE(again.readDocument(slurp(once), once.string()));
        EXPECT_FALSE(ctx.ui.shownMessage(kRecursionMessage));
        EXPECT_EQ(summary(again.models()), first);
        expectSameValues(read, values(again.models()));
        ASSERT_TRUE(again.writeDocument(twice.string()));
        EXPECT_EQ(readFile(twice), readFile(once));
    }
}

}  // namespace
}  // namespace talvo::test
