// The colours a part library defines in its LDConfig.ldr, and those a model file defines
// with the same "0 !COLOUR" lines: names, edges and channels for any number from 0 up. A
// model's own table is never changed by them; the lookups of color_table.h consult them where
// the table holds the built-in entry of a number (nobody changed it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "color/color_table.h"

namespace talvo {

// The finish a definition names after its fields (CHROME, METAL, PEARLESCENT; anything else
// is plain).
enum class ColorFinish { Plain, Chrome, Metal, Pearlescent };

// One "0 !COLOUR" definition.
struct LibraryColor {
    int32_t number = 0;
    std::string name;  // at most 40 characters, as in the table
    int32_t edge = 0;  // a colour number; an edge given as #RRGGBB is a direct solid colour
    Rgba primary;
    Rgba secondary;  // see-through (alpha 0) when the definition's alpha is below 255
    ColorFinish finish = ColorFinish::Plain;
    // "MATERIAL GLITTER|SPECKLE VALUE #RRGGBB FRACTION f": the material's colour and its share
    // of every kSparkleTile pixels (f rounded, at least 1); a share of 0 for other colours.
    Rgba sparkle{};
    int sparkleShare = 0;
};

class LibraryColors {
public:
    // The lowest number a definition may give.
    static constexpr int32_t kFirstNumber = 0;
    // At most this much of a file is read; lines after it are not looked at.
    static constexpr size_t kMaxFileBytes = 16u << 20;
    inline static constexpr const char* kFileName = "LDConfig.ldr";

    LibraryColors() = default;

    // The "0 !COLOUR" lines of a text; lines that cannot be used are skipped. Of two
    // definitions of one number the later one counts.
    static LibraryColors parse(std::string_view text);
    // LDConfig.ldr of a library base folder (its name in any case); none when there is no
    // such file or it cannot be read.
    static LibraryColors fromLibrary(const std::filesystem::path& base);

    // Adds the definition, in place of an earlier one of its number.
    void define(LibraryColor c);
    // The definition of a number, or null.
    const LibraryColor* find(int32_t number) const;
    // The definitions in ascending order of their numbers.
    const std::vector<LibraryColor>& colors() const { return colors_; }
    bool empty() const { return colors_.empty(); }

private:
    std::vector<LibraryColor> colors_;
};

// One "0 !COLOUR name CODE n VALUE #RRGGBB EDGE #RRGGBB|n [ALPHA a] ..." line; false, leaving
// out untouched, when it lacks a name, a code from 0 to 2147483647, a value or an edge, or
// one of its fields is malformed. What follows a MATERIAL keyword is that material's own.
bool parseLibraryColorLine(std::string_view line, LibraryColor& out);

// The definition that stands for a number in a table: the table's own (the "0 !COLOUR" lines
// of its model's file), else the library's, which for 0 to 255 only stands where the table's
// entry is the built-in one (the user's TALVO.cfg and a model's "0 COLOR" statements win).
// Null for numbers neither defines, and without own colours when no library colours are in
// effect (the context's are none or empty).
const LibraryColor* libraryColorFor(const ColorTable& table, int32_t number);

}  // namespace talvo
