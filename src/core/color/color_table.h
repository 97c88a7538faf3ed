// The colour table, the numbering scheme beyond it and the COLOR statement.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace talvo {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba&) const = default;
};

// One table entry; its 56 bytes are stored as they stand in TALVO.cfg.
struct ColorRecord {
    char name[41] = {};
    uint8_t filler[3] = {};
    uint32_t edge = 0;  // little-endian in files
    Rgba primary;
    Rgba secondary;
};
static_assert(sizeof(ColorRecord) == 56, "ColorRecord is stored byte for byte");

constexpr int kColorCount = 256;

class LibraryColors;
struct LibraryColor;

class ColorTable {
public:
    ColorTable();  // the built-in table
    static const ColorTable& builtIn();

    ColorRecord& operator[](int i) { return records_[static_cast<size_t>(i)]; }
    const ColorRecord& operator[](int i) const { return records_[static_cast<size_t>(i)]; }
    const std::array<ColorRecord, kColorCount>& records() const { return records_; }

    // The colours the model file defines for itself with "0 !COLOUR" lines (null: none); they
    // stand before the table's entries and the library's (library_colors.h).
    std::shared_ptr<const LibraryColors> ownColors;

private:
    std::array<ColorRecord, kColorCount> records_{};
};

// A model's view of the colours: shared with the default table until its first change makes
// it a private copy.
class ModelColors {
public:
    ModelColors() = default;
    const ColorTable& table() const;      // the private table, or the default table when shared
    ColorTable& makePrivate();            // copies the current default table on first use
    void revertToDefault();               // frees a private table
    bool isShared() const { return !private_; }
    // Custom colour 64..255: makes the table private and sets channels and name (cut to 40);
    // the edge stays as it was.
    void defineCustom(int number, Rgba primary, Rgba secondary, std::string_view name);
    // Copies this table's records over the default table (a shared table is the default already).
    void saveAsDefault() const;
    // A "0 !COLOUR" definition of the model's file: makes the table private and adds it to the
    // table's own colours (in place of an earlier one of its number).
    void defineOwn(const LibraryColor& c);
    // Takes over the own colours of another model's table (a later model of the same file);
    // nothing when it has none.
    void inheritOwnColors(const ModelColors& from);
    // A copy (a private table copied, a shared one shared), and the exchange of two.
    ModelColors copy() const;
    void swap(ModelColors& other) noexcept { private_.swap(other.private_); }

private:
    std::unique_ptr<ColorTable> private_;
};

// How many of every 64 pixels of a face take a colour's sparkle colour at most.
constexpr int kSparkleTile = 64;

struct ColorChannels {
    Rgba primary;
    Rgba secondary;
    // Glitter and speckle: sparkleShare of every kSparkleTile pixels of a face (in a fixed
    // pattern) take the sparkle colour; 0 for every other colour.
    Rgba sparkle{};
    int sparkleShare = 0;
};

// An entry named "unused" (in any case): a number the table defines nothing for.
bool isUnusedEntry(const ColorRecord& record);

// The application's default table (run-long; loaded from TALVO.cfg at start-up).
ColorTable& defaultColorTable();

// The two channels of a colour number in the given table (direct colours are computed). Here
// and in resolveColor and colorName the library's colours stand in where libraryColorFor
// (library_colors.h) finds one.
ColorChannels colorChannels(const ColorTable& table, int32_t number);

// The colour an element is drawn with, inheriting 16 (and -1) and 24 from its parent.
int32_t resolveColor(int32_t elementColour, int32_t parentColour, const ColorTable& table);

// The edge colour to draw where edges must show on dark parts too: when the part's colour is
// black or nearly so (its primary's brightness below about a fifth) and the edge colour is less
// than a third brighter, the edge colour halfway to white as a direct colour; otherwise the edge
// colour.
int32_t visibleEdgeColour(int32_t partColour, int32_t edgeColour, const ColorTable& table);

// The record's name for 0..255, else the library's name of the number, else `unnamed` (the
// element list's "Custom Color"; the colour dialogs say "Custom color").
std::string colorName(const ColorTable& table, int32_t number, std::string_view unnamed = "Custom Color");

// One "0 COLOR" / "0 COLOUR" line into the model's table.
bool parseColorStatement(ModelColors& colors, std::string_view line);

// The model's custom colours 64..255 as COLOR lines appended to out.
bool writeColorStatements(const ModelColors& colors, std::string& out);

}  // namespace talvo
