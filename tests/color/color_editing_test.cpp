/*
 * Checks the arithmetic behind choosing a colour: conversion between RGB and HSV, the split of a
 * colour number into kind and channels and back again, the text of a number, and the paging of
 * numbers. The cases are tables of exact values, because integer rounding is part of the
 * behaviour. Numbers made from a definition are also looked up through colorChannels, so both
 * sides must agree on what is see-through.
 */
#include "color/color_editing.h"

#include <gtest/gtest.h>

#include "color/library_colors.h"

namespace talvo {
namespace {

TEST(Hsv, RgbToHsvAndBack) {
    struct ToHsv {
        Rgba rgb;
        Hsv hsv;
    };
    // Hue runs from 0 to 255 like the other two, so a third of the circle is 85. For {10, 20, 30}
    // the spread is 20: saturation is 20 * 255 / 30 = 170, value is 30, and hue is 170 - 21 = 149,
    // as 10 * 255 / (6 * 20) = 21.25.
    const ToHsv toHsv[] = {
        {{255, 0, 0, 255}, {0, 255, 255}},     {{0, 255, 0, 255}, {85, 255, 255}},
        {{128, 128, 128, 255}, {0, 0, 128}},   {{0, 0, 0, 255}, {0, 0, 0}},
        {{0, 0, 255, 255}, {170, 255, 255}},   {{255, 255, 0, 255}, {42, 255, 255}},
        {{255, 0, 255, 255}, {213, 255, 255}},  // a negative hue turned once round
        {{10, 20, 30, 255}, {149, 170, 30}},    // the hue's division truncates towards zero
    };
    for (const ToHsv& c : toHsv)
        EXPECT_EQ(rgbToHsv(c.rgb.r, c.rgb.g, c.rgb.b), c.hsv) << int{c.rgb.r} << "," << int{c.rgb.g} << "," << int{c.rgb.b};

    struct ToRgb {
        Hsv hsv;
        Rgba rgb;
    };
    // The way back is no exact inverse: pure green has hue 85, but hue 85 gives {5, 255, 0}. With
    // saturation 0 the hue is ignored, so 0, 77 and 255 give the same grey.
    const ToRgb toRgb[] = {
        {{0, 255, 255}, {255, 0, 0, 255}},     {{0, 0, 90}, {90, 90, 90, 255}},
        {{77, 0, 90}, {90, 90, 90, 255}},      {{255, 0, 90}, {90, 90, 90, 255}},
        {{40, 200, 0}, {0, 0, 0, 255}},        {{85, 255, 255}, {5, 255, 0, 255}},
        {{170, 255, 255}, {0, 5, 255, 255}},   {{255, 255, 255}, {255, 0, 9, 255}},
        {{128, 128, 200}, {99, 200, 200, 255}},
    };
    for (const ToRgb& c : toRgb)
        EXPECT_EQ(hsvToRgb(c.hsv.h, c.hsv.s, c.hsv.v), c.rgb) << int{c.hsv.h} << "," << int{c.hsv.s} << "," << int{c.hsv.v};
}

TEST(ColorDefinition, ANumberStartsAsItsKind) {
    const ColorTable& t = ColorTable::builtIn();
    struct Case {
        int32_t number;
        ColorKind kind;
        Rgba primary, secondary;
    };
    // 262 is 256 + 16 * 0 + 6, colours 0 and 6 mixed. In a pair such as 0x4000F00 the low 12 bits
    // hold the primary and the next 12 the secondary, 4 bits a channel, so F00 gives red 15 * 16 =
    // 240. Two equal halves, as in 0x4F00F00, count as solid.
    const Case cases[] = {
        {4, ColorKind::Solid, {204, 0, 0, 255}, {204, 0, 0, 255}},
        {0x2FF0000, ColorKind::DirectSolid, {255, 0, 0, 255}, {255, 0, 0, 255}},
        {0x3FF0000, ColorKind::Transparent, {255, 0, 0, 255}, {255, 0, 0, 255}},
        {36, ColorKind::Transparent, {204, 0, 0, 255}, {204, 0, 0, 255}},
        {262, ColorKind::Dithered, {34, 34, 34, 255}, {102, 51, 0, 255}},
        {0x4000F00, ColorKind::Dithered, {240, 0, 0, 255}, {0, 0, 0, 255}},
        {0x4F00F00, ColorKind::Solid, {240, 0, 0, 255}, {240, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const ColorDefinition d = ColorDefinition::of(t, c.number);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.primary, c.primary);
        EXPECT_EQ(d.secondary, c.secondary);
    }
}

TEST(ColorDefinition, TheNumberAndTheChannelsOfEachKind) {
    struct Case {
        ColorKind kind;
        Rgba primary, secondary;
        int32_t number;
        uint8_t secondaryAlpha;
    };
    const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, mixed{16, 32, 48, 255};
    // The direct kinds keep all 24 bits. The others pack the top 4 bits of each channel, so {16,
    // 32, 48} becomes 123, with the secondary above the primary: blue 00F, then red F00.
    const Case cases[] = {
        {ColorKind::DirectSolid, {1, 2, 3, 255}, {1, 2, 3, 255}, 0x2010203, 255},
        {ColorKind::DirectTransparent, red, red, 0x3FF0000, 0},
        {ColorKind::Transparent, red, red, 0x6F00F00, 0},  // bit 25 and the nibbles 15, 0, 0
        {ColorKind::Solid, mixed, mixed, 0x4123123, 255},
        {ColorKind::Dithered, red, blue, 0x400FF00, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kColorKindNames[static_cast<size_t>(c.kind)]);
        ColorDefinition d{c.kind, c.primary, c.secondary};
        EXPECT_EQ(d.number(), c.number);
        // For the two transparent kinds channels() clears the secondary alpha, though the
        // definition itself holds 255 there.
        const ColorChannels ch = d.channels();
        EXPECT_EQ(ch.primary.a, 255);
        EXPECT_EQ(ch.secondary.a, c.secondaryAlpha);
        // The number draws as the definition says, up to the 12 bits of a pair.
        EXPECT_EQ(isTransparentColor(colorChannels(ColorTable::builtIn(), d.number())), c.secondaryAlpha == 0);
    }
}

TEST(ColorDefinition, OnlyADitheredColourKeepsASecondaryChannelOfItsOwn) {
    ColorDefinition d{ColorKind::Dithered, {255, 0, 0, 255}, {0, 0, 255, 255}};
    d.setPrimary({0, 255, 0, 0});
    EXPECT_EQ(d.primary, (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(d.secondary, (Rgba{0, 0, 255, 255}));
    d.kind = ColorKind::Solid;
    EXPECT_EQ(d.secondary, (Rgba{0, 0, 255, 255})) << "until the next change";
    d.setPrimary({9, 9, 9, 255});
    EXPECT_EQ(d.secondary, (Rgba{9, 9, 9, 255}));
}

TEST(ColorDialogs, BoxesAndNumbersOfAColour) {
    const ColorTable& t = ColorTable::builtIn();
    EXPECT_FALSE(isTransparentColor(colorChannels(t, 4)));
    EXPECT_TRUE(isTransparentColor(colorChannels(t, 36)));
    EXPECT_TRUE(isTransparentColor(colorChannels(t, 0x5000F00)));
    EXPECT_FALSE(isDitheredColor(colorChannels(t, 4)));
    EXPECT_TRUE(isDitheredColor(colorChannels(t, 262)));
    EXPECT_FALSE(isDitheredColor(colorChannels(t, 0x7000F00))) << "see-through, not dithered";
    // Numbers from 0 to 255 are shown in decimal, the others as eight hex digits of the 32-bit
    // pattern, so -1 shows as all F.
    const std::pair<int32_t, const char*> texts[] = {
        {0, "0"}, {255, "255"}, {256, "0x00000100"}, {0x3FF0000, "0x03FF0000"}, {-1, "0xFFFFFFFF"}};
    for (const auto& [n, text] : texts) EXPECT_EQ(colorNumberText(n), text);
}

TEST(ColorPages, TheTablesEightPagesThenTheLibrarysNumbersFrom256Up) {
    const ColorPages plain;
    EXPECT_EQ(plain.count(), 8);
    // A page holds 32 numbers: page 7, place 31 is 7 * 32 + 31 = 255, and 100 is on page 100 / 32
    // = 3. A place off the pages gives -1, but a number on no page gives page 0.
    EXPECT_EQ(plain.number(0, 0), 0);
    EXPECT_EQ(plain.number(7, 31), 255);
    EXPECT_EQ(plain.number(8, 0), -1);
    EXPECT_EQ(plain.number(0, 32), -1);
    EXPECT_EQ(plain.pageOf(100), 3);
    EXPECT_EQ(plain.pageOf(300), 0);

    std::string text = "0 !COLOUR Grey CODE 71 VALUE #969696 EDGE 0\n";
    // Forty library colours put 32 on page 8 and 8 on page 9, whose last is 1000 + 32 + 7 = 1039.
    for (int k = 0; k < 40; ++k) text += "0 !COLOUR C CODE " + std::to_string(1000 + k) + " VALUE #969696 EDGE 0\n";
    const LibraryColors library = LibraryColors::parse(text);
    const ColorPages pages(&library);
    EXPECT_EQ(pages.count(), 10);
    EXPECT_EQ(pages.number(2, 7), 71) << "a library colour below 256 stays on its table page";
    EXPECT_EQ(pages.number(8, 0), 1000);
    EXPECT_EQ(pages.number(9, 7), 1039);
    EXPECT_EQ(pages.number(9, 8), -1);
    EXPECT_EQ(pages.pageOf(1039), 9);
    EXPECT_EQ(pages.pageOf(1040), 0);
}

}  // namespace
}  // namespace talvo
