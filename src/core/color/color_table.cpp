/*
 * Holds the colour tables and turns colour numbers into channels, edge colours and names. A model
 * reads the shared default table until its first change, when makePrivate gives it a copy of its
 * own; from then on its lookups use that copy. Lookups ask libraryColorFor first, then the 256
 * table entries, and decode larger numbers from their bits. COLOR statements are read into and
 * written from entries 64 to 255 only.
 */
#include "color/color_table.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "color/library_colors.h"
#include "common/context.h"
#include "common/text.h"

namespace talvo {

namespace {

struct BuiltInEntry {
    const char* name;
    uint32_t edge;
    Rgba primary;
    Rgba secondary;
};

constexpr Rgba kSeeThrough{127, 127, 127, 0};
constexpr Rgba kGrey{127, 127, 127, 255};

// A solid entry has the same opaque colour in both channels, a transparent one keeps its colour in
// the primary channel and gets the alpha 0 grey as secondary.
#define SOLID(name, edge, r, g, b) {name, edge, {r, g, b, 255}, {r, g, b, 255}}
#define TRANS(name, edge, r, g, b) {name, edge, {r, g, b, 255}, kSeeThrough}
#define UNUSED_SOLID(edge) {"unused", edge, kGrey, kGrey}
#define UNUSED_TRANS(edge) {"unused", edge, kGrey, kSeeThrough}

// Entries 0..63; 64..255 are "unused" see-through greys.
const BuiltInEntry kBuiltIn[64] = {
    SOLID("Black", 8, 34, 34, 34),
    SOLID("Blue", 9, 0, 51, 178),
    SOLID("Green", 10, 0, 127, 51),
    SOLID("Dark-Cyan", 11, 0, 170, 170),
    SOLID("Red", 12, 204, 0, 0),
    SOLID("Magenta", 13, 255, 51, 153),
    SOLID("Brown", 0, 102, 51, 0),
    SOLID("Light-Gray", 8, 170, 170, 170),
    SOLID("Dark-Gray", 0, 102, 102, 88),
    SOLID("Light-Blue", 1, 0, 128, 255),
    SOLID("Light-Green", 2, 51, 255, 102),
    SOLID("Cyan", 3, 85, 170, 255),
    SOLID("Light-Red", 4, 255, 85, 85),
    SOLID("Pink", 5, 255, 176, 204),
    SOLID("Yellow", 8, 255, 229, 0),
    SOLID("White", 8, 255, 255, 255),
    SOLID("Main-Color", 0, 127, 127, 127),
    SOLID("Pastel-Green", 2, 102, 240, 153),
    SOLID("Light-Yellow", 14, 255, 255, 128),
    SOLID("Tan", 6, 204, 170, 102),
    SOLID("Light-Purple", 8, 224, 204, 240),
    SOLID("Glow-In-The-Dark", 0, 224, 255, 176),
    SOLID("Purple", 8, 153, 51, 153),
    SOLID("Purple-Blue", 8, 76, 0, 204),
    SOLID("Edge-Color", 0, 127, 127, 127),
    SOLID("Orange-Solid", 8, 255, 102, 0),
    SOLID("Dark-Pink", 0, 255, 51, 153),
    SOLID("Lime-Green", 0, 173, 221, 80),
    SOLID("Tan-Solid", 0, 204, 170, 102),
    UNUSED_SOLID(0),
    UNUSED_SOLID(0),
    UNUSED_SOLID(0),
    TRANS("Trans-Black", 8, 34, 34, 34),
    TRANS("Trans-Blue", 9, 0, 0, 153),
    TRANS("Trans-Green", 10, 0, 80, 24),
    TRANS("Trans-Dark_Cyan", 11, 0, 170, 170),
    TRANS("Trans-Red", 12, 204, 0, 0),
    TRANS("Trans-Magenta", 13, 255, 51, 153),
    TRANS("Trans-Brown", 0, 102, 51, 0),
    TRANS("Trans-Light-Gray", 8, 153, 153, 153),
    TRANS("Trans-Dark-Gray", 0, 102, 102, 88),
    TRANS("Trans-Light-Blue", 1, 153, 192, 240),
    TRANS("Trans-Light-Green", 2, 204, 255, 0),
    TRANS("Trans-Cyan", 3, 85, 170, 255),
    TRANS("Trans-Light-Red", 4, 255, 85, 85),
    TRANS("Trans-Pink", 5, 255, 176, 204),
    TRANS("Trans-Yellow", 8, 240, 196, 0),
    TRANS("Trans-White", 8, 255, 255, 255),
    UNUSED_TRANS(0),
    UNUSED_TRANS(2),  // the one "unused" entry with an edge colour
    UNUSED_TRANS(0),
    UNUSED_TRANS(0),
    UNUSED_TRANS(0),
    UNUSED_TRANS(0),
    UNUSED_TRANS(0),
    UNUSED_TRANS(0),
    UNUSED_TRANS(0),
    TRANS("Trans-Orange", 8, 255, 102, 0),
    UNUSED_TRANS(0),
    UNUSED_TRANS(0),
    UNUSED_TRANS(0),
    UNUSED_TRANS(0),
    UNUSED_TRANS(0),
    UNUSED_TRANS(0),
};

#undef SOLID
#undef TRANS
#undef UNUSED_SOLID
#undef UNUSED_TRANS

// Copies at most 40 bytes, and the field must be longer than that, because the name is read as a
// zero-terminated string. Clearing it first also removes the tail of a longer old name, which
// would upset bytewise comparisons of records.
void setName(ColorRecord& r, std::string_view name) {
    std::memset(r.name, 0, sizeof r.name);
    const size_t n = std::min<size_t>(name.size(), 40);
    std::memcpy(r.name, name.data(), n);
}

bool equalsIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    // Equal only when both strings end together: "unused" against "unused2" stops at the end of
    // the first and gives false.
    return *a == *b;
}

}  // namespace

ColorTable::ColorTable() {
    for (int i = 0; i < kColorCount; ++i) {
        ColorRecord& r = records_[static_cast<size_t>(i)];
        if (i < 64) {
            const BuiltInEntry& b = kBuiltIn[i];
            setName(r, b.name);
            r.edge = b.edge;
            r.primary = b.primary;
            r.secondary = b.secondary;
        } else {
            setName(r, "unused");
            r.edge = 0;
            r.primary = kGrey;
            r.secondary = kSeeThrough;
        }
    }
}

const ColorTable& ColorTable::builtIn() {
    static const ColorTable table;
    return table;
}

// The context's table when one is installed, else one that lives as long as the process. The
// reference is writable, and a change shows at once in every model without a private table.
ColorTable& defaultColorTable() {
    static ColorTable defaults;
    ColorTable* t = context().defaultColors;
    return t ? *t : defaults;
}

const ColorTable& ModelColors::table() const { return private_ ? *private_ : defaultColorTable(); }

// Copies the default table on the first call only; later changes of the default no longer reach
// this model.
ColorTable& ModelColors::makePrivate() {
    if (!private_) private_ = std::make_unique<ColorTable>(defaultColorTable());
    return *private_;
}

// Destroys the private table, so references obtained from table() or makePrivate() while it
// existed must not be used afterwards.
void ModelColors::revertToDefault() { private_.reset(); }

// Numbers outside 64 to 255 are ignored before a private table is made. The edge colour of the
// entry stays as it was.
void ModelColors::defineCustom(int number, Rgba primary, Rgba secondary, std::string_view name) {
    if (number < 64 || number > 255) return;
    ColorRecord& r = makePrivate()[number];
    r.primary = primary;
    r.secondary = secondary;
    setName(r, name);
}

void ModelColors::saveAsDefault() const {
    if (!private_) return;
    defaultColorTable() = *private_;
    defaultColorTable().ownColors.reset();  // the file's own colours stay the file's
}

// The set of own colours can be shared with other models through inheritOwnColors or copy, so it
// is never changed in place: a copy gets the new colour and then replaces the pointer in this
// table alone.
void ModelColors::defineOwn(const LibraryColor& c) {
    ColorTable& table = makePrivate();
    auto next = table.ownColors ? std::make_shared<LibraryColors>(*table.ownColors) : std::make_shared<LibraryColors>();
    next->define(c);
    table.ownColors = std::move(next);
}

// Replaces the whole set of own colours, without merging. When the source has none, nothing
// changes and no private table is made.
void ModelColors::inheritOwnColors(const ModelColors& from) {
    if (const auto& own = from.table().ownColors) makePrivate().ownColors = own;
}

// The table is duplicated but its set of own colours stays shared, which works because defineOwn
// replaces that set instead of editing it.
ModelColors ModelColors::copy() const {
    ModelColors c;
    if (private_) c.private_ = std::make_unique<ColorTable>(*private_);
    return c;
}

bool isUnusedEntry(const ColorRecord& record) { return equalsIgnoringCase(record.name, "unused"); }

ColorChannels colorChannels(const ColorTable& table, int32_t number) {
    // Comes before the ranges below, so a library definition wins over a table entry and over the
    // bit patterns.
    if (const LibraryColor* c = libraryColorFor(table, number)) return {c->primary, c->secondary, c->sparkle, c->sparkleShare};
    const uint32_t n = static_cast<uint32_t>(number);
    if (number >= 0 && number <= 255) return {table[number].primary, table[number].secondary};
    // Two of the first 16 entries mixed: 274 is 0x112, so entry 1 gives the primary channel and
    // entry 2 the secondary.
    if (number >= 256 && number <= 511)
        return {table[static_cast<int>((n >> 4) & 15)].primary, table[static_cast<int>(n & 15)].primary};
    // Direct 24-bit colours: 0x2FF8000 gives 255, 128, 0 in both opaque channels. From 0x3000000
    // up the secondary channel keeps the colour but gets alpha 0.
    if (number >= 0x2000000 && number <= 0x3FFFFFF) {
        const Rgba c{static_cast<uint8_t>((n >> 16) & 255), static_cast<uint8_t>((n >> 8) & 255),
                     static_cast<uint8_t>(n & 255), 255};
        Rgba s = c;
        if (number >= 0x3000000) s.a = 0;
        return {c, s};
    }
    // Two 12-bit colours, the primary in the low bits: 0x40F0F00 gives primary 240, 0, 0 and
    // secondary 0, 240, 0. Each digit is multiplied by 16, so a channel reaches 240 at most. Bit
    // 0x1000000 makes the primary see-through, 0x2000000 the secondary.
    if (number >= 0x4000000 && number <= 0x7FFFFFF) {
        auto nib = [n](int shift) { return static_cast<uint8_t>(((n >> shift) & 15) * 16); };
        const Rgba p{nib(8), nib(4), nib(0), static_cast<uint8_t>((n & 0x1000000) ? 0 : 255)};
        const Rgba s{nib(20), nib(16), nib(12), static_cast<uint8_t>((n & 0x2000000) ? 0 : 255)};
        return {p, s};
    }
    return {kGrey, kGrey};
}

// 16 and -1 take over the parent's colour, 24 asks for the parent's edge colour, and other numbers
// stand for themselves. A parent of -1 means there is none, and colour 0 takes its place.
int32_t resolveColor(int32_t elementColour, int32_t parentColour, const ColorTable& table) {
    if (elementColour == 16 || elementColour == -1) return parentColour == -1 ? 0 : parentColour;
    if (elementColour != 24) return elementColour;
    if (parentColour == -1) return static_cast<int32_t>(table[0].edge);
    if (const LibraryColor* c = libraryColorFor(table, parentColour)) return c->edge;
    if (parentColour >= 0 && parentColour <= 255) return static_cast<int32_t>(table[parentColour].edge);
    // A mixed pair takes the edge of its primary entry: for 274 that is entry 1, with edge 9 in
    // the built-in table.
    if (parentColour >= 256 && parentColour <= 511) return static_cast<int32_t>(table[(parentColour >> 4) & 15].edge);
    // Numbers that carry their own channels have no edge entry; both results here decode to opaque
    // black.
    if (parentColour >= 0x4000000 && parentColour <= 0x7FFFFFF) return 0x4000000;
    if (parentColour >= 0x2000000 && parentColour <= 0x3FFFFFF) return 0x2000000;
    return 0;
}

namespace {

// Brightness 0..255 with the eye's weights.
int brightness(const Rgba& c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

}  // namespace

// Replaces an edge only when the part is dark and the edge is less than 85 brighter, which
// includes edges darker than the part. With the built-in entries, part 0 has brightness 34 and its
// edge 8 has 100; the difference of 66 is too small, so 102, 102, 88 moves halfway to white and
// becomes 178, 178, 171, returned as the direct colour 0x2B2B2AB.
int32_t visibleEdgeColour(int32_t partColour, int32_t edgeColour, const ColorTable& table) {
    constexpr int kDark = 48, kContrast = 85;
    const int part = brightness(colorChannels(table, partColour).primary);
    const Rgba edge = colorChannels(table, edgeColour).primary;
    if (part >= kDark || brightness(edge) - part >= kContrast) return edgeColour;
    auto lighter = [](uint8_t v) { return static_cast<int32_t>(v + (255 - v) / 2); };
    return 0x2000000 | lighter(edge.r) << 16 | lighter(edge.g) << 8 | lighter(edge.b);
}

std::string colorName(const ColorTable& table, int32_t number, std::string_view unnamed) {
    if (const LibraryColor* c = libraryColorFor(table, number)) return c->name;
    if (number >= 0 && number <= 255) return table[number].name;
    return std::string(unnamed);
}

namespace {

int hexDigit(char c) { return hexDigitValue(c); }

bool hasHexPrefix(std::string_view t) { return t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'); }

// "0x" + hex digits (whole token minLen..maxLen characters), or decimal digits (1..maxDecimal).
bool parseNumberToken(std::string_view t, size_t maxHexLen, size_t maxDecimal, uint64_t& value) {
    value = 0;
    if (hasHexPrefix(t)) {
        // The limit counts the prefix, so 10 allows eight hex digits, and a bare "0x" is refused.
        // The callers' limits keep the value far below 64 bits. After a false return the value can
        // be partial and must not be used.
        if (t.size() < 3 || t.size() > maxHexLen) return false;
        for (char c : t.substr(2)) {
            const int d = hexDigit(c);
            if (d < 0) return false;
            value = value * 16 + static_cast<uint64_t>(d);
        }
        return true;
    }
    if (t.empty() || t.size() > maxDecimal) return false;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

// A channel or edge byte. Tokens of four or more characters that are not in the "0x" form are
// refused: they cannot stand for a byte.
bool parseByteToken(std::string_view t, uint8_t& out) {
    uint64_t v;
    // Three decimal digits reach 999, hence the range test: "0xFF" gives 255, "300" is refused.
    if (!parseNumberToken(t, 4, 3, v) || v > 255) return false;
    out = static_cast<uint8_t>(v);
    return true;
}

}  // namespace

// Word 2 is the number, word 3 the name, and words 4 to 12 are the edge and the two channels with
// their alphas. The first two words are not tested here.
bool parseColorStatement(ModelColors& colors, std::string_view line) {
    const std::vector<std::string_view> t = splitWords(line, 13);
    if (t.size() < 13) return false;
    uint64_t number;
    if (!parseNumberToken(t[2], 10, 10, number) || number < 64 || number > 255) return false;
    uint8_t b[9];
    for (int i = 0; i < 9; ++i)
        if (!parseByteToken(t[static_cast<size_t>(4 + i)], b[i])) return false;
    // Reached only after all numbers have been read, so a refused line leaves the model as it was
    // and a shared one stays shared.
    ColorRecord& r = colors.makePrivate()[static_cast<int>(number)];
    setName(r, t[3]);
    r.edge = b[0];
    r.primary = {b[1], b[2], b[3], b[4]};
    r.secondary = {b[5], b[6], b[7], b[8]};
    return true;
}

bool writeColorStatements(const ModelColors& colors, std::string& out) {
    const ColorTable& table = colors.table();
    char buf[160];
    // Starts at 64 because parseColorStatement accepts no lower number. A model without a private
    // table writes the default table's entries.
    for (int i = 64; i < kColorCount; ++i) {
        const ColorRecord& r = table[i];
        if (isUnusedEntry(r)) continue;
        // With a name of at most 40 characters the longest line stays well below 160 bytes, so n
        // is the length really held in the buffer.
        const int n = std::snprintf(buf, sizeof buf, "0 COLOR %d %s %u %u %u %u %u %u %u %u %u\n", i, r.name,
                                    static_cast<unsigned>(r.edge), r.primary.r, r.primary.g, r.primary.b, r.primary.a,
                                    r.secondary.r, r.secondary.g, r.secondary.b, r.secondary.a);
        if (n < 0) return false;
        out.append(buf, static_cast<size_t>(n));
    }
    return true;
}

}  // namespace talvo
