// The stack of transformation blocks that exists while a model is being read.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "geometry/math.h"

namespace talvo {

struct TransformBlockStack {
    std::vector<Mat3> matrices;       // accumulated matrix of each open block
    std::vector<Vec3> translations;   // accumulated translation of each open block
    std::map<std::string, Vec3> points;
    std::map<std::string, Mat3> namedMatrices;

    bool active() const { return !matrices.empty() || !translations.empty(); }
    Mat3 currentMatrix() const { return matrices.empty() ? Mat3() : matrices.back(); }
    Vec3 currentTranslation() const { return translations.empty() ? Vec3() : translations.back(); }
};

}  // namespace talvo
