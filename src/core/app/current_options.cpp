#include <algorithm>
#include <filesystem>

#include "app/settings.h"
#include "common/context.h"
#include "geometry/placement_options.h"
#include "library/base_path.h"
#include "render/model_drawing.h"
#include "render/model_preview.h"

// The layers below the settings store take their options as small structs or ask for them
// through the functions declared beside them; those are filled here from the current settings.

namespace talvo {

PlacementOptions placementOptions() {
    const AppSettings& s = settings();
    PlacementOptions o;
    o.gridStep = s.currentGridStep();
    o.rotateViaOrigin = s.rotateViaOrigin;
    o.useDefMatrix = s.useDefMatrix != 0;
    o.usePrevColor = s.usePrevColor != 0;
    o.defaultColor = s.defaultColor;
    return o;
}

std::filesystem::path currentBaseFolder() { return std::filesystem::path(settings().vornPath); }

DrawSettings DrawSettings::from(const AppSettings& s) {
    DrawSettings d;
    d.apvt = s.apvt;
    d.studMode = s.studMode;
    d.enableBfc = s.enableBFC != 0;
    d.drawToSelection = s.drawToSelection != 0;
    d.backgroundColour = s.backgroundColor;
    d.previewColour = s.previewColor;
    d.shading = s.shading != 0;
    d.visibleEdges = s.visibleEdges != 0;
    d.primitiveBudget = std::max(s.primitiveBudget, 0);
    return d;
}

namespace {

PreviewLook lookOf(const AppSettings& s, int32_t colour) {
    const DrawSettings d = DrawSettings::from(s);
    PreviewLook look;
    look.background = d.background();
    look.shading = d.shading;
    look.enableBfc = d.enableBfc;
    look.colour = colour;
    look.primitiveBudget = d.primitiveBudget;
    return look;
}

}  // namespace

PreviewLook PreviewLook::thumbnail(const AppSettings& s) { return lookOf(s, s.previewColor); }
PreviewLook PreviewLook::rotatable(const AppSettings& s) { return lookOf(s, 0); }

}  // namespace talvo
