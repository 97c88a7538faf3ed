/*
 * Converts colours between the forms a dialog edits and the numbers a model stores. A
 * ColorDefinition is started from a number through the colour table, changed by kind and channel,
 * and turned back into channels or a number. The alphas are derived from the kind on the way out,
 * so the stored ones carry no meaning. ColorPages works apart from this: it lays the table's
 * numbers and then the library's higher ones out in fixed-size pages, and finds the page of a
 * number again.
 */
#include "color/color_editing.h"

#include <algorithm>
#include <cstdio>

#include "color/library_colors.h"

namespace talvo {

namespace {

// Bases of the numbers that carry their own colour; colorChannels decodes the same ranges, so the
// two must change together.
constexpr int32_t kDirectSolid = 0x2000000;
constexpr int32_t kDirectTransparent = 0x3000000;
constexpr int32_t kTwelveBitPair = 0x4000000;

uint8_t byteOf(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

bool sameRgb(const Rgba& a, const Rgba& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

Rgba opaque(Rgba c) {
    c.a = 255;
    return c;
}

// The hue in degrees (0 to 359) of a colour whose channels are not all equal.
int hueDegrees(int r, int g, int b, int max, int min) {
    // d must not be 0. Each of rc, gc and bc is a channel's distance below the maximum, scaled to
    // 0..255. For 255, 128, 0 they are 0, 127 and 255, and the hue is (255 - 127) * 60 / 255 = 30.
    const int d = max - min;
    const int rc = (max - r) * 255 / d, gc = (max - g) * 255 / d, bc = (max - b) * 255 / d;
    int hue;
    if (r == max) hue = (bc - gc) * 60 / 255;
    else if (g == max) hue = (rc - bc) * 60 / 255 + 120;
    else hue = (gc - rc) * 60 / 255 + 240;
    if (hue < 0) hue += 360;
    if (hue >= 360) hue -= 360;
    return hue;
}

// The 12-bit form of a channel: four bits of red, green and blue.
int32_t nibbles(const Rgba& c) { return ((c.r >> 4) << 8) | ((c.g >> 4) << 4) | (c.b >> 4); }

}  // namespace

Hsv rgbToHsv(uint8_t r, uint8_t g, uint8_t b) {
    const int max = std::max({r, g, b}), min = std::min({r, g, b});
    if (max == 0) return {};
    const int s = (max - min) * 255 / max;
    // s is 0 only when all channels are equal, because a difference of 1 already gives at least
    // 255 / 255 = 1. Returning here keeps hueDegrees from dividing by zero.
    if (s == 0) return {0, 0, byteOf(max)};
    return {byteOf(hueDegrees(r, g, b, max, min) * 256 / 360), byteOf(s), byteOf(max)};
}

Rgba hsvToRgb(uint8_t h, uint8_t s, uint8_t v) {
    if (s == 0 || v == 0) return {v, v, v, 255};
    // f is the position within a 60 degree sector. The truncation makes a round trip inexact: 255,
    // 128, 0 becomes hue 21, which gives 29 degrees and comes back as 255, 124, 0.
    const int deg = h * 360 / 256, f = deg % 60;
    const uint8_t p = byteOf((255 - s) * v / 255);
    const uint8_t q = byteOf((255 - f * s / 60) * v / 255);
    const uint8_t t = byteOf((255 - (60 - f) * s / 60) * v / 255);
    // The same sector as deg / 60, with the fractions reduced; hue 255 gives 5, so the default
    // case is the last sector.
    switch (h * 45 / 1920) {
        case 0: return {v, t, p, 255};
        case 1: return {q, v, p, 255};
        case 2: return {p, v, t, 255};
        case 3: return {p, q, v, 255};
        case 4: return {t, p, v, 255};
        default: return {v, p, q, 255};
    }
}

ColorDefinition ColorDefinition::of(const ColorTable& table, int32_t number) {
    const ColorChannels c = colorChannels(table, number);
    ColorDefinition d;
    d.primary = d.secondary = opaque(c.primary);
    if (isTransparentColor(c)) {
        d.kind = ColorKind::Transparent;
    } else if (isDitheredColor(c)) {
        d.kind = ColorKind::Dithered;
        d.secondary = opaque(c.secondary);
    } else {
        d.kind = number >= kDirectSolid && number < kDirectTransparent ? ColorKind::DirectSolid : ColorKind::Solid;
    }
    return d;
}

void ColorDefinition::setPrimary(Rgba rgb) {
    primary = opaque(rgb);
    if (!hasOwnSecondary()) secondary = primary;
}

ColorChannels ColorDefinition::channels() const {
    const bool seeThrough = kind == ColorKind::Transparent || kind == ColorKind::DirectTransparent;
    Rgba s = secondary;
    s.a = seeThrough ? 0 : 255;
    return {opaque(primary), s};
}

int32_t ColorDefinition::number() const {
    const int32_t rgb = (primary.r << 16) | (primary.g << 8) | primary.b;
    if (kind == ColorKind::DirectSolid) return kDirectSolid + rgb;
    if (kind == ColorKind::DirectTransparent) return kDirectTransparent + rgb;
    // Keeps only the upper four bits of each channel. A solid 255, 128, 0 has the nibbles F80 and
    // gives 0x4F80F80; a transparent one gives 0x6F80F80, whose added bit colorChannels reads as a
    // see-through secondary channel.
    const int32_t pair = kTwelveBitPair + (nibbles(secondary) << 12) + nibbles(primary);
    return kind == ColorKind::Transparent ? pair + 0x2000000 : pair;
}

bool isTransparentColor(const ColorChannels& c) { return c.primary.a == 0 || c.secondary.a == 0; }

bool isDitheredColor(const ColorChannels& c) { return !isTransparentColor(c) && !sameRgb(c.primary, c.secondary); }

std::string colorNumberText(int32_t number) {
    if (number >= 0 && number <= 255) return std::to_string(number);
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(number));
    return buf;
}

ColorPages::ColorPages(const LibraryColors* library) {
    if (!library) return;
    // Numbers below kColorCount already have a slot on the table's pages. The rest keep the
    // library's order, which must be ascending for the binary search in pageOf.
    for (const LibraryColor& c : library->colors())
        if (c.number >= kColorCount) libraryNumbers_.push_back(c.number);
}

int ColorPages::count() const {
    // Rounds up, so 33 library numbers take two pages after the table's.
    return kTablePages + static_cast<int>((libraryNumbers_.size() + kPerPage - 1) / kPerPage);
}

int32_t ColorPages::number(int page, int slot) const {
    if (page < 0 || page >= count() || slot < 0 || slot >= kPerPage) return -1;
    if (page < kTablePages) return page * kPerPage + slot;
    const size_t k = static_cast<size_t>((page - kTablePages) * kPerPage + slot);
    return k < libraryNumbers_.size() ? libraryNumbers_[k] : -1;
}

int ColorPages::pageOf(int32_t number) const {
    if (number >= 0 && number < kColorCount) return number / kPerPage;
    const auto it = std::lower_bound(libraryNumbers_.begin(), libraryNumbers_.end(), number);
    if (it == libraryNumbers_.end() || *it != number) return 0;
    // Inverse of number(): the library number at index 32 is the first on the second library page.
    return kTablePages + static_cast<int>(it - libraryNumbers_.begin()) / kPerPage;
}

}  // namespace talvo
