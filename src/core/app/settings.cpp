#include "app/settings.h"

#include "common/context.h"

namespace talvo {

Vec3 AppSettings::currentGridStep() const {
    switch (gridType) {
        case 1: return midStep;
        case 2: return offStep;
        default: return defStep;
    }
}

double AppSettings::currentRotAngle() const {
    switch (gridType) {
        case 1: return midRotAngle;
        case 2: return offRotAngle;
        default: return defRotAngle;
    }
}

AppSettings& settings() {
    static AppSettings defaults;
    AppSettings* s = context().settings;
    return s ? *s : defaults;
}

}  // namespace talvo
