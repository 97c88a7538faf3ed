// The few options that decide where placed, moved and turned elements land.
#pragma once

#include <cstdint>

#include "common/math.h"

namespace talvo {

// How elements are placed and moved: the grid a step moves by and positions snap to, the point
// a part turns about, and what a new part takes over from the part before it.
struct PlacementOptions {
    Vec3 gridStep{10.0, 8.0, 10.0};  // one grid step along x, y and z
    bool rotateViaOrigin = true;     // parts turn about their origin, else about their centre
    bool useDefMatrix = false;       // a new part keeps the identity matrix
    bool usePrevColor = true;        // a new element takes the colour of the part before it
    int32_t defaultColor = 0;        // else this colour
};

}  // namespace talvo
