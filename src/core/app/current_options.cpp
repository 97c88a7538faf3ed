/*
 * Turns the stored settings into the option structs that placement and drawing take, with integer
 * flags becoming bools. The previews are built from the drawing settings, so both kinds share one
 * reading of background, shading, culling and budget and differ only in colour.
 */
#include "app/current_options.h"

#include <algorithm>

#include "app/settings.h"

namespace talvo {

PlacementOptions placementOptionsFrom(const AppSettings& s) {
    PlacementOptions o;
    // The step belongs to the grid chosen by gridType, so this struct goes stale when the grid is
    // switched.
    o.gridStep = s.currentGridStep();
    o.rotateViaOrigin = s.rotateViaOrigin;
    o.useDefMatrix = s.useDefMatrix != 0;
    o.usePrevColor = s.usePrevColor != 0;
    o.defaultColor = s.defaultColor;
    return o;
}

DrawSettings drawSettingsFrom(const AppSettings& s) {
    DrawSettings d;
    d.apvt = s.apvt;
    d.studMode = s.studMode;
    d.enableBfc = s.enableBFC != 0;
    d.drawToSelection = s.drawToSelection != 0;
    d.backgroundColour = s.backgroundColor;
    d.previewColour = s.previewColor;
    d.shading = s.shading != 0;
    d.visibleEdges = s.visibleEdges != 0;
    // A negative budget in the store, such as -5, counts as 0.
    d.primitiveBudget = std::max(s.primitiveBudget, 0);
    return d;
}

namespace {

PreviewLook lookOf(const AppSettings& s, int32_t colour) {
    const DrawSettings d = drawSettingsFrom(s);
    PreviewLook look;
    look.background = d.background();
    look.shading = d.shading;
    look.enableBfc = d.enableBfc;
    look.colour = colour;
    look.primitiveBudget = d.primitiveBudget;
    return look;
}

}  // namespace

PreviewLook thumbnailLook(const AppSettings& s) { return lookOf(s, s.previewColor); }
PreviewLook rotatableLook(const AppSettings& s) { return lookOf(s, 0); }

}  // namespace talvo
