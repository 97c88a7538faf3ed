// What the colour dialogs compute, without their windows: the byte HSV conversions, the five
// kinds of a custom colour and the number or table entry a definition gives, the tick boxes
// of a colour, its number as the dialogs show it, and the pages of colours to choose from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "color/color_table.h"

namespace talvo {

class LibraryColors;

// Hue, saturation and value, each 0 to 255 (a hue of 256 would be a full turn).
struct Hsv {
    uint8_t h = 0, s = 0, v = 0;
    constexpr bool operator==(const Hsv&) const = default;
};

// Integer conversions whose divisions truncate; the alpha of the result is 255.
Hsv rgbToHsv(uint8_t r, uint8_t g, uint8_t b);
Rgba hsvToRgb(uint8_t h, uint8_t s, uint8_t v);

// The kinds of the definition dialog, in the order of its list.
enum class ColorKind { Solid, Transparent, Dithered, DirectSolid, DirectTransparent };
inline constexpr std::array<const char*, 5> kColorKindNames = {
    "Solid Color", "Transparent Color", "Dithered Color", "24bit Color Solid", "24bit Color Transparent"};

// A colour being defined: its kind and the red, green and blue of both channels (their alphas
// follow from the kind).
struct ColorDefinition {
    ColorKind kind = ColorKind::Solid;
    Rgba primary{0, 0, 0, 255};
    Rgba secondary{0, 0, 0, 255};

    // The definition a colour number starts with: solid (direct solid for a number of that
    // range) when both channels are opaque and equal, dithered when they are opaque and
    // differ, transparent when either is see-through. Only a dithered one keeps a secondary
    // channel of its own; the others start with the primary channel in both.
    static ColorDefinition of(const ColorTable& table, int32_t number);

    // Only a dithered colour has a secondary channel of its own.
    bool hasOwnSecondary() const { return kind == ColorKind::Dithered; }
    // Sets the primary channel's red, green and blue, and the secondary channel's too unless
    // the colour is dithered.
    void setPrimary(Rgba rgb);
    // Both channels with the alphas of the kind: primary 255, secondary 0 for the two
    // transparent kinds and 255 otherwise.
    ColorChannels channels() const;
    // The colour number: for the 24-bit kinds the direct number of the primary channel, for the
    // others the pair of 12-bit colours (the secondary one see-through for a transparent kind).
    int32_t number() const;
};

// The "Transparent" box of the colour dialog: either channel is see-through.
bool isTransparentColor(const ColorChannels& c);
// The "Dithered" box: both channels are opaque and their colours differ.
bool isDitheredColor(const ColorChannels& c);

// A colour number as the dialogs show it: decimal for 0 to 255, "0x%08X" above (and for
// negative numbers, as their 32 bits).
std::string colorNumberText(int32_t number);

// The pages of the "Select color" dialog, 32 colours each: the table's 256 numbers on eight
// pages, then the numbers from 256 up that the library defines.
class ColorPages {
public:
    static constexpr int kPerPage = 32;
    static constexpr int kTablePages = kColorCount / kPerPage;

    // With library colours (none: the table's pages only).
    explicit ColorPages(const LibraryColors* library = nullptr);
    int count() const;
    // The number in a slot (0 to 31) of a page, or -1 for an empty slot or a page out of range.
    int32_t number(int page, int slot) const;
    // The page that shows a number, 0 for a number that no page shows.
    int pageOf(int32_t number) const;

private:
    std::vector<int32_t> libraryNumbers_;
};

}  // namespace talvo
