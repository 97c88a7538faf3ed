// The stack of transformation blocks that exists while a model is being read, and the
// block statements ROTATE, TRANSLATE, TRANSFORM, SCALE, POINT and MATRIX that work on it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/math.h"

namespace talvo {

struct TransformBlockStack {
    std::vector<Mat3> matrices;      // accumulated matrix of each open block
    std::vector<Vec3> translations;  // accumulated translation of each open block
    std::map<std::string, Vec3> points;
    std::map<std::string, Mat3> namedMatrices;

    bool active() const { return !matrices.empty() || !translations.empty(); }
    Mat3 currentMatrix() const { return matrices.empty() ? Mat3() : matrices.back(); }
    Vec3 currentTranslation() const { return translations.empty() ? Vec3() : translations.back(); }

    // Pushes current matrix · P.
    bool pushMatrix(const Mat3& P);
    // Pushes current translation + current matrix · v.
    bool pushTranslation(const Vec3& v);
    bool popMatrix();
    bool popTranslation();
};

// Each statement gets the text after its keyword; false makes the line unreadable (for ROTATE
// the reader then tries the text as a ROTSTEP statement).
bool blockRotate(TransformBlockStack& block, std::string_view text);
bool blockTranslate(TransformBlockStack& block, std::string_view text);
bool blockTransform(TransformBlockStack& block, std::string_view text);
bool blockScale(TransformBlockStack& block, std::string_view text);
bool blockPoint(TransformBlockStack& block, std::string_view text);
bool blockMatrix(TransformBlockStack& block, std::string_view text);

}  // namespace talvo
