#include <gtest/gtest.h>

#include <memory>

#include "common/progress.h"
#include "edit/document.h"
#include "generators/landscape.h"
#include "library_fixture.h"
#include "test_support.h"

namespace talvo::test {
namespace {

const std::filesystem::path kStarter = TALVO_STARTER_LIBRARY;

const std::string kTwoModels =
    "0 FILE main.ldr\n0 Main\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 wing.dat\n1 14 40 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n"
    "0 FILE wing.dat\n0 Wing\n1 1 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n";

class GeneratedModelTest : public ::testing::Test {
protected:
    GeneratedModelTest() {
        lib.settings.editOnLoad = 1;
        EXPECT_TRUE(lib.index.loadFrom(kStarter));
    }

    std::unique_ptr<ElementList> landscape() {
        auto model = std::make_unique<ElementList>();
        Progress quiet;
        EXPECT_TRUE(buildLandscapeModel(computeLandscape(3, 3, 11), {}, lib.index, *model, quiet).result.ok());
        return model;
    }
    std::string text() {
        std::string out;
        EXPECT_TRUE(doc.models().writeFile(out));
        return out;
    }

    LibraryContext lib{kStarter};
    TempDir dir;
    CVornCADDoc doc;
};

// The generated model replaces the file's models as one change: Undo gives the models, the
// active model and the selection back; the generated model is a new file without a path.
TEST_F(GeneratedModelTest, GeneratingIsOneChangeUndoTakesBack) {
    const std::string file = (dir / "plane.mpd").string();
    writeFile(file, kTwoModels);
    ASSERT_TRUE(doc.openFile(file));
    ASSERT_TRUE(doc.selectModel(2));
    doc.addToSelection(1);
    const std::string before = text();

    std::unique_ptr<ElementList> generated = landscape();
    std::string expected;
    for (const ElementPtr& e : generated->elements()) e->write(expected);
    expected += "0\n";  // the writer's end of a model
    doc.takeGeneratedModel(std::move(generated), "Fractal Generator");
    EXPECT_EQ(doc.models().countModels(), 1u);
    EXPECT_EQ(text(), expected);
    EXPECT_EQ(doc.title(), "Untitled");
    EXPECT_EQ(doc.path(), "");
    EXPECT_TRUE(doc.isModified());
    EXPECT_TRUE(doc.editMode());
    EXPECT_EQ(doc.history().undoName(), "Fractal Generator");

    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(text(), before);
    EXPECT_EQ(doc.models().activePosition(), 1);
    ASSERT_EQ(doc.activeModel().selection.size(), 1u);
    EXPECT_EQ(doc.activeModel().positionOf(doc.activeModel().selection[0]), 1);
    // The sub-model resolves again after Undo.
    EXPECT_EQ(doc.models().modelAt(0)->at(1)->definition, doc.models().modelAt(1));

    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(text(), expected);
    // Save asks for a name: the file that was open is never overwritten by the generated model.
    EXPECT_FALSE(doc.save(false));
    EXPECT_EQ(readFile(file), kTwoModels);
}

}  // namespace
}  // namespace talvo::test
