// The colour table in effect as a list: every number 0 to 255 and then the library's numbers
// from 256 up, each with its name, edge, channels, kind and where its definition came from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "color/color_table.h"

namespace talvo {

// Where a colour's definition came from: the built-in table, the user's TALVO.cfg (an entry
// that differs from the built-in one), the library's LDConfig.ldr, or the model's own COLOR
// statements (an entry of its private table that differs from the default one).
enum class ColorSource { BuiltIn, Cfg, Library, Model };

struct ListedColor {
    int32_t number = 0;
    std::string name;
    int32_t edge = 0;  // the colour number edges of this colour are drawn with
    ColorChannels channels;
    ColorSource source = ColorSource::BuiltIn;
};

// The colours of a model (null: the default table alone) in ascending order of their numbers.
std::vector<ListedColor> listColors(const ModelColors* model);

// "builtin", "cfg", "library", "model".
const char* colorSourceName(ColorSource source);
// "transparent" when either channel is see-through, "dithered" when the two differ, else "solid".
const char* colorKindName(const ColorChannels& channels);

}  // namespace talvo
