// LDConfig.ldr text of any kind: no crash, the definitions kept are sorted and unique, within
// the numbers the library may define, with names of at most 40 bytes, and each one is what
// every lookup of its number gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "color/color_table.h"
#include "color/library_colors.h"
#include "common/context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace talvo;
    LibraryColors library = LibraryColors::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    ColorTable table;
    ScopedContext scope(Context{nullptr, nullptr, &table, nullptr, nullptr, &library});
    int32_t previous = LibraryColors::kFirstNumber - 1;
    for (const LibraryColor& c : library.colors()) {
        if (c.number <= previous || c.name.size() > 40 || c.name.empty()) std::abort();
        previous = c.number;
        const ColorChannels ch = colorChannels(table, c.number);
        if (!(ch.primary == c.primary) || !(ch.secondary == c.secondary)) std::abort();
        if (colorName(table, c.number) != c.name || resolveColor(24, c.number, table) != c.edge) std::abort();
    }
    return 0;
}
