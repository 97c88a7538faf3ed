/*
 * Checks that a colour listing merges the built-in table, a changed default table, the library's
 * colours and the model's own statements into one row a number, naming the source of each. The
 * default table and the library reach listColors through the context, so the scope must be set up
 * before the call.
 */
#include "color/color_listing.h"

#include <gtest/gtest.h>

#include <cstring>

#include "color/library_colors.h"
#include "common/context.h"
#include "geometry/element_list.h"
#include "ldraw/reader.h"

namespace talvo {
namespace {

TEST(ColorListing, EveryNumberOfTheTableThenTheLibrarysWithWhereEachCameFrom) {
    ColorTable defaults;
    std::strcpy(defaults[4].name, "MyRed");  // as a TALVO.cfg of the user's gives it
    LibraryColors library = LibraryColors::parse(
        "0 !COLOUR Light_Bluish_Grey CODE 71 VALUE #969696 EDGE #333333\n"
        "0 !COLOUR Dark_Red CODE 320 VALUE #720012 EDGE 72\n");
    ScopedContext scope{Context{nullptr, nullptr, &defaults, nullptr, nullptr, &library}};
    ElementList model;
    readModel(model, "0 COLOR 64 MyBlue 0 0 0 255 255 0 0 255 255\n", "m");

    const std::vector<ListedColor> all = listColors(&model.colors);
    // The table's 256 numbers plus 320. The library's 71 takes its place within the table's range
    // and adds no row.
    ASSERT_EQ(all.size(), 257u);
    struct Case {
        size_t at;
        int32_t number;
        const char* name;
        int32_t edge;
        const char* kind;
        const char* source;
    };
    // An edge given as #333333 is kept as the direct colour number 0x2333333, one given as 72 as
    // that number. 4 counts as cfg through its changed name alone; its edge is still the built-in
    // 12.
    const Case cases[] = {
        {0, 0, "Black", 8, "solid", "builtin"},        {4, 4, "MyRed", 12, "solid", "cfg"},
        {36, 36, "Trans-Red", 12, "transparent", "builtin"}, {64, 64, "MyBlue", 0, "solid", "model"},
        {71, 71, "Light_Bluish_Grey", 0x2333333, "solid", "library"},
        {72, 72, "unused", 0, "transparent", "builtin"}, {256, 320, "Dark_Red", 72, "solid", "library"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const ListedColor& l = all[c.at];
        EXPECT_EQ(l.number, c.number);
        EXPECT_EQ(l.name, c.name);
        EXPECT_EQ(l.edge, c.edge);
        EXPECT_STREQ(colorKindName(l.channels), c.kind);
        EXPECT_STREQ(colorSourceName(l.source), c.source);
    }
    EXPECT_STREQ(colorSourceName(listColors(nullptr)[64].source), "builtin") << "the default table's";
    EXPECT_STREQ(colorKindName(colorChannels(defaults, 262)), "dithered");
}

}  // namespace
}  // namespace talvo
