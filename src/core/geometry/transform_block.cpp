/*
 * Carries out the block commands that rotate, move, transform and scale, and those that define
 * named points and matrices. Each command upper-cases its text; the first four either close a
 * block, when the text contains END, or read numbers and push onto the stacks of
 * TransformBlockStack. Rotate, scale and transform share the matrix stack, so blocks have to be
 * closed in the reverse order of opening. False means that numbers were missing or not finite, or
 * that there was nothing to close.
 */
#include "geometry/transform_block.h"

#include "common/number_parser.h"
#include "common/text.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace talvo {

bool TransformBlockStack::pushMatrix(const Mat3& P) {
    // Stores the accumulated product, not P alone, so closing a block just drops the last entry
    // and needs no inverse.
    matrices.push_back(currentMatrix() * P);
    return true;
}

bool TransformBlockStack::pushTranslation(const Vec3& v) {
    // The offset is taken in the frame of the current matrix: with a scale of 2 in force and a
    // translation of (10,0,0), pushing (5,0,0) stores (20,0,0).
    translations.push_back(currentTranslation() + currentMatrix() * v);
    return true;
}

bool TransformBlockStack::popMatrix() {
    if (matrices.empty()) return false;
    matrices.pop_back();
    return true;
}

bool TransformBlockStack::popTranslation() {
    if (translations.empty()) return false;
    translations.pop_back();
    return true;
}

namespace {

bool isBlank(char c) { return isBlankChar(c); }

bool closes(const std::string& upper) { return upper.find("END") != std::string::npos; }

// Reads n single-precision numbers from the front of s; false when fewer are there or one is
// not finite.
bool readNumbers(const char*& s, const char* end, double* out, int n) {
    Scanner sc{s, end};
    for (int i = 0; i < n; ++i) {
        float v;
        if (!scanFiniteFloat(sc, v)) return false;
        out[i] = static_cast<double>(v);
    }
    // The caller's position advances only when all n numbers were read, though out may be partly
    // filled on failure.
    s = sc.p;
    return true;
}

bool readNumbers(const std::string& text, double* out, int n) {
    const char* s = text.data();
    return readNumbers(s, text.data() + text.size(), out, n);
}

// A name (the next run of non-blank characters) followed by n numbers.
bool readNamed(const std::string& text, std::string& name, double* out, int n) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !isBlank(text[i])) ++i;
    if (i == start) return false;
    // Set before the numbers are read, so on failure name may already hold a value.
    name = text.substr(start, i - start);
    const char* s = text.data() + i;
    return readNumbers(s, text.data() + text.size(), out, n);
}

}  // namespace

bool blockRotate(TransformBlockStack& block, std::string_view text) {
    const std::string t = upperAscii(text);
    if (closes(t)) return block.popMatrix();
    double v[4];
    if (!readNumbers(t, v, 4)) return false;
    // The angle comes first, then the axis: "90 0 1 0" turns by 90 about y.
    return block.pushMatrix(fromAxisAngle({v[1], v[2], v[3]}, v[0]));
}

bool blockTranslate(TransformBlockStack& block, std::string_view text) {
    const std::string t = upperAscii(text);
    if (closes(t)) return block.popTranslation();
    double v[3];
    if (!readNumbers(t, v, 3)) return false;
    return block.pushTranslation({v[0], v[1], v[2]});
}

bool blockTransform(TransformBlockStack& block, std::string_view text) {
    const std::string t = upperAscii(text);
    if (closes(t)) {
        // Both pops run before the results are combined; a direct && would skip the second when
        // the first fails.
        const bool m = block.popMatrix();
        const bool tr = block.popTranslation();
        return m && tr;
    }
    double v[12];
    // All twelve numbers are read before anything is pushed, so a short line changes neither
    // stack.
    if (!readNumbers(t, v, 12)) return false;
    const Mat3 P(v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]);
    const bool m = block.pushMatrix(P);
    return m && block.pushTranslation({v[0], v[1], v[2]});
}

bool blockScale(TransformBlockStack& block, std::string_view text) {
    const std::string t = upperAscii(text);
    if (closes(t)) return block.popMatrix();
    double s;
    if (!readNumbers(t, &s, 1)) return false;
    return block.pushMatrix(Mat3(s, 0, 0, 0, s, 0, 0, 0, s));
}

bool blockPoint(TransformBlockStack& block, std::string_view text) {
    std::string name;
    double v[3];
    if (!readNamed(upperAscii(text), name, v, 3)) return false;
    // Names are stored in upper case, so "p1" and "P1" are the same point and a later definition
    // replaces the earlier one.
    block.points[name] = Vec3(v[0], v[1], v[2]);
    return true;
}

bool blockMatrix(TransformBlockStack& block, std::string_view text) {
    std::string name;
    double v[9];
    if (!readNamed(upperAscii(text), name, v, 9)) return false;
    block.namedMatrices[name] = Mat3(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    return true;
}

}  // namespace talvo
