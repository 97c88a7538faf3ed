/*
 * Holds the values of the position and orientation dialog and turns them into a position and a
 * matrix that can be applied. start and setAbsolute fill the fields and keep a second copy of what
 * was shown; changesPosition and changesRotation compare against that copy. The rotation can be
 * given as vector and angle or as matrix text, and vectorToMatrix and matrixToVector carry one
 * form over to the other. accept must run before the matrix is used, because it brings the matrix
 * in line with the chosen form. The free functions read, write and check the numbers.
 */
#include "edit/position_entry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/settings.h"
#include "common/number_format.h"
#include "geometry/part_element.h"
#include "geometry/value_limits.h"

namespace talvo {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// One number at the front of s (after white space); s moves past it.
bool takeNumber(std::string_view& s, double& value) {
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    size_t j = i;
    while (j < s.size() && !isSpace(s[j])) ++j;
    // Refuses an empty field and any token longer than 64 characters. On every failure both s and
    // value are left as they were.
    if (j == i || j - i > 64) return false;
    const std::string token(s.substr(i, j - i));
    char* end = nullptr;
    const double v = std::strtod(token.c_str(), &end);
    // The whole token has to be used up, so "1.5x" fails. The finite test refuses "nan" and "inf",
    // and also "1e999", which overflows to infinity.
    if (end != token.c_str() + token.size() || !std::isfinite(v)) return false;
    value = v;
    s.remove_prefix(j);
    return true;
}

// Six decimals, halves away from zero; never -0.
double round6(double v) {
    const double r = std::floor(std::fabs(v) * 1e6 + 0.5) / 1e6;
    // Adding 0.0 turns -0 into 0: -0.0000004 rounds to 0, is negated to -0 and comes out as 0.
    return (v < 0 ? -r : r) + 0.0;
}

}  // namespace

bool readNumberField(std::string_view text, double& value) {
    double v = 0;
    if (!takeNumber(text, v)) return false;
    // Only white space may follow the number: "12 " is read, "1 2" is refused and leaves value
    // untouched.
    for (char c : text)
        if (!isSpace(c)) return false;
    value = v;
    return true;
}

std::string formatMatrixText(const Mat3& m) {
    std::string s;
    for (int i = 0; i < 9; ++i) {
        if (i) s += ' ';
        s += formatNumber(m[i]);
    }
    return s;
}

bool readMatrixText(std::string_view text, Mat3& m) {
    // Filled on the side so that a text that breaks off after, say, five numbers leaves m
    // unchanged. Text after the ninth number is not looked at.
    Mat3 r;
    for (double& v : r.m)
        if (!takeNumber(text, v)) return false;
    m = r;
    return true;
}

// The rows are of length 1 and at right angles (M times its transpose is the identity), and
// the determinant is +1.
bool isRotation(const Mat3& m) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double dot = 0;
            for (int k = 0; k < 3; ++k) dot += m[3 * i + k] * m[3 * j + k];
            if (std::fabs(dot - (i == j ? 1.0 : 0.0)) > 1e-3) return false;
        }
    // Mirrors pass the row test and are caught here: a matrix with -1, 1, 1 on the diagonal has
    // determinant -1.
    return std::fabs(determinant(m) - 1) <= 1e-3;
}

// An empty result means the matrix can be used. The size is tested first, so a matrix that is both
// too large and flat gets the message about size.
std::string placementMatrixProblem(const Mat3& m) {
    double largest = 0;
    for (double v : m.m) largest = std::max(largest, std::fabs(v));
    if (largest > kMaxMatrixScale) return "This matrix makes the part more than a million times larger.";
    if (std::fabs(determinant(m)) < 1e-9) return "This matrix flattens the part into nothing (its determinant is 0).";
    return {};
}

Mat3 roundedAxisAngleMatrix(const Vec3& axis, double degrees) {
    Mat3 r = fromAxisAngle(axis, degrees);
    for (double& v : r.m) v = round6(v);
    return r;
}

namespace {

bool nearlyEqual(double a, double b, double tolerance) {
    // The tolerance is absolute up to 1 and grows with b beyond that. At 1e-6 a shown 2500 lets
    // differences up to 0.0025 pass as equal.
    return std::fabs(a - b) <= tolerance * std::max(1.0, std::fabs(b));
}

}  // namespace

PositionEntry PositionEntry::start(const PartElement* singlePart) {
    PositionEntry e;
    if (singlePart) {
        e.partPosition = singlePart->position;
        e.partMatrix = singlePart->matrix;
        e.absoluteEnabled = true;
    }
    // Must come after absoluteEnabled is set: setAbsolute reads it, and would fall back to
    // relative values without it.
    e.setAbsolute(e.absoluteEnabled);
    return e;
}

// Discards whatever was entered and starts again from the part's values or the defaults. Entered
// and shown values are set together, so neither counts as changed right afterwards.
void PositionEntry::setAbsolute(bool on) {
    absolute = on && absoluteEnabled;
    position = shownPosition = absolute ? partPosition : Vec3();
    matrix = shownMatrix = absolute ? partMatrix : Mat3();
    matrixText = savedMatrixText = formatMatrixText(matrix);
    matrixIsRotation = isRotation(matrix);
    const AxisAngle aa = toAxisAngle(matrix);
    // Without a turn there is no meaningful axis, so the default vector is shown instead of the
    // one toAxisAngle returns.
    vector = aa.angle == 0 ? Vec3() : aa.axis;
    angle = aa.angle;
}

// The fields show about ten digits, so what comes back from them is compared to that.
bool PositionEntry::changesPosition() const {
    if (!usePosition) return false;
    for (int a = 0; a < 3; ++a)
        if (!nearlyEqual(position[a], shownPosition[a], 1e-6)) return true;
    return false;
}

// The matrix text shows six digits.
bool PositionEntry::changesRotation() const {
    if (!usesRotation()) return false;
    for (int i = 0; i < 9; ++i)
        if (!nearlyEqual(matrix[i], shownMatrix[i], 1e-5)) return true;
    return false;
}

// Switching one form on switches the other off; switching it off leaves the other alone, so both
// may be off.
void PositionEntry::setUseVector(bool on) {
    useVector = on;
    if (on) useMatrix = false;
}

void PositionEntry::setUseMatrix(bool on) {
    useMatrix = on;
    if (on) useVector = false;
}

void PositionEntry::vectorToMatrix() {
    matrix = roundedAxisAngleMatrix(vector, angle);
    matrixText = savedMatrixText = formatMatrixText(matrix);
}

void PositionEntry::matrixToVector() {
    Mat3 m;
    if (!readMatrixText(matrixText, m)) {
        // Unreadable text is replaced by the last text accepted. m starts from the current matrix,
        // so it holds usable values even if that text could not be read either.
        matrixText = savedMatrixText;
        m = matrix;
        readMatrixText(matrixText, m);
    }
    matrix = m;
    matrixIsRotation = isRotation(m);
    const AxisAngle aa = toAxisAngle(m);
    vector = aa.angle == 0 ? Vec3() : aa.axis;
    angle = aa.angle;
    savedMatrixText = matrixText;
}

// Returns the message to show, or an empty string when the values can be applied. The entry may
// already be altered when a message comes back.
std::string PositionEntry::accept() {
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(position[a]) || !std::isfinite(vector[a])) return kEnterNumber;
    // Must precede the range test, since NaN compares false with both limits and would slip
    // through.
    if (!std::isfinite(angle)) return kEnterNumber;
    if (angle < kMinAngle || angle > kMaxAngle) return numberRangeMessage(kMinAngle, kMaxAngle);
    if (usePosition && !fitsFile(position)) return fileNumberRangeMessage();
    if (!absoluteEnabled) absolute = false;
    // The matrix wins if both forms are switched on. The checks below need this step first, as
    // they judge the matrix it produces.
    if (useMatrix) {
        useVector = false;
        matrixToVector();
    } else if (useVector) {
        vectorToMatrix();
    }
    if (usesRotation() && !fitsFile(matrix)) return fileNumberRangeMessage();
    // Only a changed matrix is judged, so a part that already has a flat matrix can still be
    // moved.
    if (changesRotation()) return placementMatrixProblem(matrix);
    return {};
}

std::string checkRotationAngles(const Vec3& angles) {
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(angles[a])) return kEnterNumber;
    for (int a = 0; a < 3; ++a)
        if (std::fabs(angles[a]) > kMaxRotationAngle) return numberRangeMessage(-kMaxRotationAngle, kMaxRotationAngle);
    return {};
}

Vec3 wrapRotationAngles(const Vec3& angles) {
    Vec3 w;
    // fmod keeps the sign, so the result lies between -360 and 360, both excluded: -450 becomes
    // -90 and 720 becomes 0.
    for (int a = 0; a < 3; ++a) w[a] = std::fmod(angles[a], 360.0) + 0.0;  // never -0
    return w;
}

std::optional<Mat3> rotationPreviewMatrix(const Vec3& angles, int mode, const AppSettings& settings) {
    const Mat3 turn = fromAngles(angles.x, angles.y, angles.z);
    switch (mode) {
        case 0: return fromAngles(settings.devRotX, settings.devRotY, settings.devRotZ) * turn;
        case 1: return turn;
        // Any other mode has no preview matrix, so callers must test the result before using it.
        default: return std::nullopt;
    }
}

}  // namespace talvo
