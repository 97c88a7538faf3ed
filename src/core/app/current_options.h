// The option structs of the layers below the settings store, filled from the settings. The
// document, the GUI and talvo-cli call these; the layers themselves never read the settings.
#pragma once

#include "geometry/placement_options.h"
#include "render/model_drawing.h"
#include "render/model_preview.h"

namespace talvo {

struct AppSettings;

// The grid, the turning point and what a new element takes over from the part before it.
PlacementOptions placementOptionsFrom(const AppSettings& s);
// Stud drawing, added-part marking, culling, background, shading, edges and the primitive budget.
DrawSettings drawSettingsFrom(const AppSettings& s);
// The look of a thumbnail (colour 16 is PreviewColor) and of a rotatable preview (colour 0).
PreviewLook thumbnailLook(const AppSettings& s);
PreviewLook rotatableLook(const AppSettings& s);

}  // namespace talvo
