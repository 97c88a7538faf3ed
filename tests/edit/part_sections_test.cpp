// Which sections of a multi-part file are parts: the header, the library's names and what a
// section holds, on small files and on the shared packed models.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialog_ui.h"
#include "edit/model_set.h"
#include "edit/part_sections.h"
#include "library/library_files.h"
#include "library/part_index.h"
#include "mini_library.h"
#include "test_support.h"

namespace talvo {
// GoogleTest finds PrintTo by argument-dependent lookup, so it stands in namespace talvo beside
// the enum and not in the unnamed test namespace below. Without it a failed comparison would print
// raw bytes or a number. A value other than Part prints as "Model".
inline void PrintTo(SectionKind k, std::ostream* os) { *os << (k == SectionKind::Part ? "Part" : "Model"); }
}  // namespace talvo

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

// The text handed over is the comment without its leading "0 ". Other and None differ: Other is a
// header line whose type word is absent or not one of the known ones, None is a comment that is no
// header at all. Words are compared whole, so "Partly" is not Part, and "!LDRAW_ORGPart" is not
// even a header.
TEST(PartSectionHeaderTest, TheTypeWordOfTheHeaderLine) {
    struct Case {
        const char* comment;
        HeaderKind kind;
    };
    const Case cases[] = {
        {"!LDRAW_ORG Part UPDATE 2013-02", HeaderKind::Part},
        {"LDRAW_ORG Part", HeaderKind::Part},  // the old form without '!'
        {"!LDRAW_ORG Subpart UPDATE 2013-02", HeaderKind::Part},
        {"!LDRAW_ORG Primitive UPDATE 2012-01", HeaderKind::Part},
        {"!LDRAW_ORG 8_Primitive", HeaderKind::Part},
        {"!LDRAW_ORG 48_Primitive UPDATE 2009-01", HeaderKind::Part},
        {"!LDRAW_ORG Shortcut UPDATE 2013-02", HeaderKind::Part},
        {"!LDRAW_ORG Part Alias", HeaderKind::Part},
        {"!LDRAW_ORG Unofficial_Part", HeaderKind::Part},
        {"!LDRAW_ORG Unofficial_48_Primitive", HeaderKind::Part},
        {"!ldraw_org unofficial_shortcut", HeaderKind::Part},  // any case
        {"!LDRAW_ORG Model", HeaderKind::Model},
        {"!LDRAW_ORG Unofficial_Model", HeaderKind::Model},
        {"!LDRAW_ORG Configuration UPDATE 2017-12-15", HeaderKind::Other},
        {"!LDRAW_ORG Helper", HeaderKind::Other},
        {"!LDRAW_ORG Partly", HeaderKind::Other},
        {"!LDRAW_ORG", HeaderKind::Other},
        {"!LDRAW_ORGPart", HeaderKind::None},
        {"Name: 3001.dat", HeaderKind::None},
        {"Brick 2 x 4 !LDRAW_ORG Part", HeaderKind::None},  // not the first word
        {"", HeaderKind::None},
    };
    // The quotes around the text keep the empty comment visible in a failure message.
    for (const Case& c : cases) EXPECT_EQ(headerKindOfComment(c.comment), c.kind) << '"' << c.comment << '"';
}

// A file of one section per case over the small library (parts/3001.dat, parts/S/3001s01.DAT,
// P/Stud.DAT, P/48/4-4Cyli.dat, Models/Car.dat, P/both.dat and parts/both.dat).
class PartSectionTest : public ::testing::Test {
protected:
    // The files must exist before scan() looks for them. The members are built before this body
    // runs, so ctx receives the folder's path while the small library is still unwritten.
    PartSectionTest() {
        makeMiniLibrary(dir.path());
        library.scan(dir.path());
    }

    // Replaces the content of the set, so one test can read several texts in turn; don't use a
    // reference from section() after the next read. The model added before reading does not stay
    // as an extra entry, since the first name expected below is main.ldr. A failed ASSERT leaves
    // only this helper, and the calling test goes on.
    void read(const std::string& text) {
        set.clear();
        set.addModel(std::nullopt, std::nullopt);
        ASSERT_TRUE(set.readFile(text, (dir / "packed.mpd").string()));
    }
    // Compares the name exactly, case and folder included, and returns the first match as a
    // reference into the set.
    const ElementList& section(const std::string& name) const {
        for (const auto& m : set.models())
            if (m->name() == name) return *m;
        // An ASSERT needs a function returning void, so a wrong name is reported by throwing,
        // which GoogleTest turns into a failure of the running test.
        throw std::out_of_range("no section " + name);
    }

    // dir comes first because the initializer of ctx uses its path, and members are built in the
    // order of declaration. Being destroyed last, it also outlives the others.
    TempDir dir;
    DocumentContext ctx{dir.path()};
    LibraryFiles library;
    ModelSet set;
};

// The tests depend on the order here. Sections are expected in file order, and elements are
// fetched by index: a FILE line is no element but a comment is, so in main.ldr the reference to
// sub.ldr has index 2 after two comments. A line added above it shifts the indexes used further
// down.
constexpr const char* kPacked =
    "0 FILE main.ldr\n"
    "0 Main model\n"
    "0 !LDRAW_ORG Model\n"
    "1 4 0 0 0 1 0 0 0 1 0 0 0 1 sub.ldr\n"
    "1 4 0 0 0 1 0 0 0 1 0 0 0 1 custom.dat\n"
    "0 FILE sub.ldr\n"
    "1 1 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n"
    "2 24 0 0 0 10 0 0\n"
    "0 FILE custom.dat\n"
    "0 A part of its own\n"
    "0 Name: custom.dat\n"
    "0 BFC CERTIFY CCW\n"
    "0 !LDRAW_ORG Unofficial_Part\n"
    "1 16 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n"
    "0 FILE 3001.dat\n"
    "0 Brick 2 x 4 without a header\n"
    "1 16 0 0 0 1 0 0 0 1 0 0 0 1 s/3001s01.dat\n"
    "0 FILE s/3001s01.dat\n"
    "1 16 0 0 0 1 0 0 0 1 0 0 0 1 stud.dat\n"
    "0 FILE parts/both.dat\n"
    "1 16 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n"
    "0 FILE car.dat\n"
    "1 16 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n"
    "0 FILE both.dat\n"
    "0 !LDRAW_ORG Unofficial_Model\n"
    "1 16 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n"
    "0 FILE sticker.dat\n"
    "4 16 0 0 0 1 0 0 1 0 1 0 0 1\n"
    "1 16 0 0 0 1 0 0 0 1 0 0 0 1 48/4-4cyli.dat\n"
    "0 FILE outline.ldr\n"
    "2 24 0 0 0 10 0 0\n"
    "0 FILE late.ldr\n"
    "1 16 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n"
    "0 !LDRAW_ORG Part\n"
    "0 FILE empty.ldr\n"
    "0 nothing but a comment\n"
    "0 FILE wheel.dat\n"
    "0 A sub-model named the old way\n"
    "1 16 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n"
    "0 FILE helper.ldr\n"
    "0 !LDRAW_ORG Helper\n"
    "1 16 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n";

// Each section is judged twice, with the library and with a null pointer for it. Only four answers
// change, all from Part to Model: the three sections recognised by a library name, and
// sticker.dat, whose reference can then no longer be known as a primitive.
TEST_F(PartSectionTest, EachRuleOnASectionOfItsOwn) {
    read(kPacked);
    struct Case {
        const char* name;
        SectionKind withLibrary, withoutLibrary;
    };
    // Geometry does not decide alone. sub.ldr holds a line but also places a part and stays a
    // model, while sticker.dat mixes a quad with a primitive and is a part. empty.ldr has no
    // header and neither geometry nor references, which leaves it a model.
    const Case cases[] = {
        {"main.ldr", SectionKind::Model, SectionKind::Model},       // header Model
        {"sub.ldr", SectionKind::Model, SectionKind::Model},        // no header, places a part
        {"custom.dat", SectionKind::Part, SectionKind::Part},       // header after BFC and Name
        {"3001.dat", SectionKind::Part, SectionKind::Model},        // a library part's name
        {"s/3001s01.dat", SectionKind::Part, SectionKind::Model},   // ... in a sub-folder
        {"parts/both.dat", SectionKind::Part, SectionKind::Model},  // ... with the folder before it
        {"car.dat", SectionKind::Model, SectionKind::Model},        // the library's Models folder
        {"both.dat", SectionKind::Model, SectionKind::Model},       // header Model beats the name
        {"sticker.dat", SectionKind::Part, SectionKind::Model},     // geometry and primitives
        {"outline.ldr", SectionKind::Part, SectionKind::Part},      // geometry alone
        {"late.ldr", SectionKind::Model, SectionKind::Model},       // header after the content
        {"empty.ldr", SectionKind::Model, SectionKind::Model},
        {"wheel.dat", SectionKind::Model, SectionKind::Model},      // a .dat name alone
        {"helper.ldr", SectionKind::Model, SectionKind::Model},     // another header type
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sectionKind(section(c.name), &library), c.withLibrary) << c.name;
        EXPECT_EQ(sectionKind(section(c.name), nullptr), c.withoutLibrary) << c.name << " without a library";
        // isPartSection() has to give the same answer as sectionKind() for the same library.
        EXPECT_EQ(isPartSection(section(c.name), &library), c.withLibrary == SectionKind::Part) << c.name;
    }
}

// Keeps the order, so comparing the result with a list checks the sequence as well as the
// selection. The pointers must not be null.
std::vector<std::string> names(const std::vector<const ElementList*>& models) {
    std::vector<std::string> out;
    for (const ElementList* m : models) out.push_back(m->name());
    return out;
}

TEST_F(PartSectionTest, ShownModelsKeepTheMainModelFirstEvenWhenItIsAPart) {
    read(kPacked);
    // Of the 14 sections six are parts: custom.dat, 3001.dat, s/3001s01.dat, parts/both.dat,
    // sticker.dat and outline.ldr. The other eight remain in file order.
    EXPECT_EQ(names(shownModels(set.models(), &library)),
              (std::vector<std::string>{"main.ldr", "sub.ldr", "car.dat", "both.dat", "late.ldr", "empty.ldr",
                                        "wheel.dat", "helper.ldr"}));
    // Both headers say part here. 3001.dat is still listed because it is the first section, and
    // s/x.dat is dropped, so the result is never empty for a file made of parts alone.
    read("0 FILE 3001.dat\n0 !LDRAW_ORG Part\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 s/x.dat\n"
         "0 FILE s/x.dat\n0 !LDRAW_ORG Subpart\n3 16 0 0 0 1 0 0 0 1 0\n");
    EXPECT_EQ(names(shownModels(set.models(), &library)), std::vector<std::string>{"3001.dat"});
}

// A reference counts only when its target is a section of the kind Model; elements that refer to
// nothing give false as well.
TEST_F(PartSectionTest, OnlyReferencesToModelSectionsPlaceModels) {
    read(kPacked);
    const ElementList& main = section("main.ldr");
    const ElementList& sub = section("sub.ldr");
    EXPECT_TRUE(placesModel(*main.at(2), ctx.index, &library));    // sub.ldr
    EXPECT_FALSE(placesModel(*main.at(3), ctx.index, &library));   // custom.dat, a part section
    // The target has no header and is a part through its library name alone, so this answer rests
    // on the library argument.
    EXPECT_FALSE(placesModel(*sub.at(0), ctx.index, &library));    // 3001.dat, a part section
    EXPECT_FALSE(placesModel(*sub.at(1), ctx.index, &library));    // a line
    EXPECT_FALSE(placesModel(*main.at(0), ctx.index, &library));   // a comment
}

// The shared published files: the packed ones show their models alone, the others every section.
TEST(PartSectionSharedTest, PackedFilesShowTheirModelsAlone) {
    // Stands before the first use of the shared folder, since the library and the models below are
    // read from it.
    TALVO_REQUIRE_SHARED();
    struct Case {
        const char* file;
        std::vector<std::string> shown;  // empty: every section
    };
    // The second file's first entry is the file's own name: its main model stands before the first
    // FILE line and has no name of its own there.
    const Case cases[] = {
        {"fll_full.mpd",
         {"fll2017_prototype2.ldr", "f1.ldr", "l1.ldr", "l1x.ldr", "m1.ldr", "m3.ldr", "m2.ldr", "m4.ldr", "r1m.ldr",
          "top.ldr"}},
        {"6965-1-TIEInterceptor-packed.mpd", {"6965-1-TIEInterceptor-packed.mpd", "6965 - 1.ldr", "6965 - 2.ldr"}},
        {"tnl.mpd", {"northernlight.ldr"}},
        {"7140-1-X-wingFighter.mpd", {}},
        {"889-1-RadarTruck.mpd", {}},
        {"car.mpd", {}},
    };
    DocumentContext ctx{sharedLibrary()};
    const LibraryFiles library(sharedLibrary());
    for (const Case& c : cases) {
        // A new set for each file keeps the sections of one from showing up in the next.
        ModelSet set;
        std::string text = readFile(sharedModels() / c.file);
        ASSERT_TRUE(set.readFile(text, (sharedModels() / c.file).string())) << c.file;
        // Taken from the set just read, so an empty list in the table stands for every section in
        // file order and cannot express that nothing is shown.
        std::vector<std::string> all;
        for (const auto& m : set.models()) all.push_back(m->name());
        EXPECT_EQ(names(shownModels(set.models(), &library)), c.shown.empty() ? all : c.shown) << c.file;
    }
}

}  // namespace
}  // namespace talvo::test
