// The colours of primitives: the cache of colours drawn lately, the paint made from a colour's
// channels, and the shading of a face by its normal.
#include "render/renderer.h"

#include <cmath>
#include <cstring>

#include "color/color_table.h"

namespace talvo {

void Renderer::lookUp(CachedColour& entry, int32_t colour) const {
    entry.channels = colorChannels(*colours_, colour);
    entry.paint = scaled(entry.channels, 1);
    entry.table = colours_;
    entry.colour = colour;
}

void Renderer::forgetColours() const {
    for (CachedColour& entry : colourCache_) entry.table = nullptr;
}

Renderer::Paint Renderer::scaled(const ColorChannels& ch, double factor) {
    Paint paint;
    static_assert(sizeof(Rgba) == sizeof(uint32_t));
    uint32_t primary, secondary;  // compared as one word each, not byte by byte
    std::memcpy(&primary, &ch.primary, sizeof primary);
    std::memcpy(&secondary, &ch.secondary, sizeof secondary);
    paint.solid = primary == secondary && ch.sparkleShare == 0;  // a sparkled colour never is
    paint.primaryShows = ch.primary.a != 0;
    paint.secondaryShows = ch.secondary.a != 0;
    scaleChannels(paint, ch, factor);
    return paint;
}

// The bytes of a paint whose flags are those of the channels.
void Renderer::scaleChannels(Paint& paint, const ColorChannels& ch, double factor) {
    auto scale = [factor](uint8_t v) { return static_cast<uint8_t>(static_cast<int>(v * factor)); };
    paint.p[0] = scale(ch.primary.b);
    paint.p[1] = scale(ch.primary.g);
    paint.p[2] = scale(ch.primary.r);
    if (paint.solid) {
        std::memcpy(paint.s, paint.p, sizeof paint.s);  // the same channel scales the same
        return;
    }
    paint.s[0] = scale(ch.secondary.b);
    paint.s[1] = scale(ch.secondary.g);
    paint.s[2] = scale(ch.secondary.r);
}

void Renderer::FacePaint::finish() {
    // The flags stay those of the unshaded paint, made from the same channels.
    scaleChannels(paint, *channels, shadingFactor(*a, *b, *c));
    ready = true;
}

double Renderer::shadingFactor(const PixelPoint& a, const PixelPoint& b, const PixelPoint& c) {
    const double x0 = a.x, y0 = a.y, z0 = a.z, x1 = b.x, y1 = b.y, z1 = b.z, x2 = c.x, y2 = c.y, z2 = c.z;
    const double Nx = y0 * (z1 - z2) + y1 * (z2 - z0) + y2 * (z0 - z1);
    const double Ny = z0 * (x1 - x2) + z1 * (x2 - x0) + z2 * (x0 - x1);
    const double Nz = x0 * (y1 - y2) + x1 * (y2 - y0) + x2 * (y0 - y1);
    if (Nz == 0) return 0;
    // Depth is scaled four times as strongly as x and y.
    const double nx = Nx / 4, ny = Ny / 4, nz = Nz;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    double f = 0.75 + 0.25 * std::fabs((nx + ny + nz) / std::sqrt(3.0)) / length;
    if (!(f >= 0.74 && f <= 1)) f = 1;
    return f;
}

}  // namespace talvo
