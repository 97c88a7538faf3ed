// The colours a part library defines in its LDConfig.ldr: names, edges and channels for the
// numbers the colour table leaves unused (64 to 255) and for numbers from 256 up. A model's
// own table and the table of numbers 0 to 63 are never changed by them; the lookups of
// color_table.h consult them where the table has nothing of its own.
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
};

class LibraryColors {
public:
    // Numbers below this keep the colour table whatever the library says.
    static constexpr int32_t kFirstNumber = 64;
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

    // The definition of a number, or null.
    const LibraryColor* find(int32_t number) const;
    // The definitions in ascending order of their numbers.
    const std::vector<LibraryColor>& colors() const { return colors_; }
    bool empty() const { return colors_.empty(); }

private:
    std::vector<LibraryColor> colors_;
};

// One "0 !COLOUR name CODE n VALUE #RRGGBB EDGE #RRGGBB|n [ALPHA a] ..." line; false, leaving
// out untouched, when it lacks a name, a code from 64 to 2147483647, a value or an edge, or
// one of its fields is malformed. What follows a MATERIAL keyword is that material's own.
bool parseLibraryColorLine(std::string_view line, LibraryColor& out);

// The library's definition that stands for a number in a table: for 64 to 255 only where the
// table's entry is unused, from 256 up always; null below 64, for numbers the library does
// not define, and when no library colours are in effect (the context's are none or empty).
const LibraryColor* libraryColorFor(const ColorTable& table, int32_t number);

}  // namespace talvo
