// Every user option of the program.
#pragma once

#include <string>

#include "geometry/math.h"

namespace talvo {

struct AppSettings {
    int gridType = 0;  // 0 coarse, 1 medium, 2 fine
    Vec3 defStep{10, 8, 10};
    Vec3 midStep{5, 4, 5};
    Vec3 offStep{1, 1, 1};
    double defRotAngle = 90, midRotAngle = 45, offRotAngle = 15;
    int defaultColor = 0;
    int usePrevColor = 1;
    int usePrevPos = 0;
    int useDefMatrix = 0;

    // The step vector of the active grid.
    Vec3 currentGridStep() const;
    double currentRotAngle() const;
};

}  // namespace talvo
