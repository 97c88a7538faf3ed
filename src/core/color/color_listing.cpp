/*
 * Builds the colour list in two runs: the table's numbers first, then the sorted numbers from 256
 * up that the model's own set or the context's library set defines. Name, edge, channels and
 * source of an entry are looked up in one table, the model's or, without a model, the default one.
 */
#include "color/color_listing.h"

#include <algorithm>
#include <cstring>

#include "color/color_editing.h"
#include "color/library_colors.h"
#include "common/context.h"

namespace talvo {

namespace {

// Compares all bytes, also those of the name behind its end, so equal names match only because
// setName clears the rest of the field.
bool sameRecord(const ColorRecord& a, const ColorRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool ownColour(const ColorTable& table, int32_t number) { return table.ownColors && table.ownColors->find(number); }

// The order of the tests decides. Without a library or own definition, entry 4 changed only in a
// private table gives Model, while a change in the default table gives a shared model Cfg.
ColorSource sourceOf(const ModelColors* model, const ColorTable& table, int32_t number) {
    if (ownColour(table, number)) return ColorSource::Model;
    if (number >= kColorCount || libraryColorFor(table, number)) return ColorSource::Library;
    const ColorRecord& defaults = defaultColorTable()[number];
    if (model && !model->isShared() && !sameRecord(table[number], defaults)) return ColorSource::Model;
    return sameRecord(defaults, ColorTable::builtIn()[number]) ? ColorSource::BuiltIn : ColorSource::Cfg;
}

ListedColor listed(const ModelColors* model, const ColorTable& table, int32_t number) {
    return {number, colorName(table, number), resolveColor(24, number, table), colorChannels(table, number),
            sourceOf(model, table, number)};
}

}  // namespace

std::vector<ListedColor> listColors(const ModelColors* model) {
    const ColorTable& table = model ? model->table() : defaultColorTable();
    std::vector<ListedColor> out;
    for (int32_t n = 0; n < kColorCount; ++n) out.push_back(listed(model, table, n));
    std::vector<int32_t> beyond;  // the numbers from 256 up that the file or the library defines
    for (const LibraryColors* defined : {table.ownColors.get(), static_cast<const LibraryColors*>(context().libraryColors)})
        if (defined)
            for (const LibraryColor& c : defined->colors())
                if (c.number >= kColorCount) beyond.push_back(c.number);
    std::sort(beyond.begin(), beyond.end());
    // unique drops only neighbours and so needs the sort; a number in both sets is listed once.
    beyond.erase(std::unique(beyond.begin(), beyond.end()), beyond.end());
    for (int32_t n : beyond) out.push_back(listed(model, table, n));
    return out;
}

const char* colorSourceName(ColorSource source) {
    switch (source) {
        case ColorSource::Cfg: return "cfg";
        case ColorSource::Library: return "library";
        case ColorSource::Model: return "model";
        default: return "builtin";
    }
}

const char* colorKindName(const ColorChannels& channels) {
    if (isTransparentColor(channels)) return "transparent";
    return isDitheredColor(channels) ? "dithered" : "solid";
}

}  // namespace talvo
