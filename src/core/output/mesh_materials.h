// How a colour number looks as a material of the 3D files: its channels, its see-through
// alpha and its finish.
#pragma once

#include <cstdint>
#include <string>

#include "color/library_colors.h"

namespace talvo {

class ColorTable;

struct MeshMaterial {
    std::string name;             // the colour's name in the table or the library
    double rgb[3] = {0, 0, 0};    // sRGB, 0 to 1: the primary channel, averaged with the secondary for mixed colours
    double alpha = 1;             // kAlphaTransparent for see-through colours
    bool transparent = false;
    double metallic = 0, roughness = 0.5;
    bool twoSided = false;
};

// What a see-through colour lets show of itself.
constexpr double kAlphaTransparent = 0.5;

// The finish of a colour: the library's word for it where the library defines the number,
// else a name with "chrome", "metal" or "pearl" in it (any case).
ColorFinish colourFinish(const ColorTable& table, int32_t colour);

// The material of a resolved colour number under the table; twoSided for faces that are not
// certified. Chrome is fully metallic and smooth, metal fully metallic and less smooth, pearl
// half metallic.
MeshMaterial meshMaterial(const ColorTable& table, int32_t colour, bool twoSided);

// A channel from sRGB to the linear value glTF's colour factors hold.
double linearChannel(double srgb);

}  // namespace talvo
