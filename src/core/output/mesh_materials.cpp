/*
 * Derives a material from a colour number: the table gives the name and channels, and the finish,
 * from the library or else guessed from the name, gives metallic and roughness.
 */
#include "output/mesh_materials.h"

#include <cmath>

#include "color/color_table.h"
#include "common/text.h"

namespace talvo {

namespace {

struct FinishLook {
    double metallic, roughness;
};

FinishLook lookOf(ColorFinish finish) {
    switch (finish) {
        case ColorFinish::Chrome: return {1.0, 0.1};
        case ColorFinish::Metal: return {1.0, 0.35};
        case ColorFinish::Pearlescent: return {0.5, 0.3};
        case ColorFinish::Plain: break;
    }
    return {0.0, 0.5};
}

// Whether the name holds the word (given in capitals) in any case.
bool nameHolds(const std::string& name, const char* word) { return upperAscii(name).find(word) != std::string::npos; }

}  // namespace

// A library entry wins over the name. Among the words the order decides: a name with both "metal"
// and "pearl" in it is Metal.
ColorFinish colourFinish(const ColorTable& table, int32_t colour) {
    if (const LibraryColor* c = libraryColorFor(table, colour)) return c->finish;
    const std::string name = colorName(table, colour, "");
    if (nameHolds(name, "CHROME")) return ColorFinish::Chrome;
    if (nameHolds(name, "METAL")) return ColorFinish::Metal;
    if (nameHolds(name, "PEARL")) return ColorFinish::Pearlescent;
    return ColorFinish::Plain;
}

MeshMaterial meshMaterial(const ColorTable& table, int32_t colour, bool twoSided) {
    MeshMaterial m;
    m.name = colorName(table, colour);
    const ColorChannels ch = colorChannels(table, colour);
    m.transparent = ch.primary.a == 0 || ch.secondary.a == 0;
    // A see-through colour shows the channel that is not see-through; a mixed one both.
    const Rgba& shown = ch.primary.a == 0 ? ch.secondary : ch.primary;
    // For a see-through colour both halves of the mean are the shown channel, so it comes out
    // unchanged.
    const Rgba& other = m.transparent ? shown : ch.secondary;
    const uint8_t a[3] = {shown.r, shown.g, shown.b}, b[3] = {other.r, other.g, other.b};
    // 510 is 2 * 255, which averages and scales to 0..1 at once: 200 and 100 give 300 / 510, about
    // 0.588. The result is still sRGB.
    for (int k = 0; k < 3; ++k) m.rgb[k] = (a[k] + b[k]) / 510.0;
    m.alpha = m.transparent ? kAlphaTransparent : 1.0;
    const FinishLook look = lookOf(colourFinish(table, colour));
    m.metallic = look.metallic;
    m.roughness = look.roughness;
    m.twoSided = twoSided;
    return m;
}

// The sRGB curve, straight near black and a power above it; 0.5 becomes about 0.214.
double linearChannel(double srgb) {
    return srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
}

}  // namespace talvo
