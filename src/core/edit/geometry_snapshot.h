// The geometry of elements before a change, to be put back when the change left a number that a
// file cannot keep (a coordinate beyond the single-precision range, say): the file would lose
// such an element the next time it is read.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/element.h"

namespace talvo {

class GeometrySnapshot {
public:
    // Keeps the points, position and matrix of every element with the geometric flag.
    explicit GeometrySnapshot(const std::vector<ModelElement*>& elements);

    // Whether the elements' geometry as it is now fits a file (ldraw/value_limits.h).
    bool fitsFile() const;
    // Puts the kept geometry back.
    void restore() const;

private:
    struct Saved {
        ModelElement* element;
        Vec3 points[4];
        Vec3 position;
        Mat3 matrix;
        int8_t identityMatrix;
    };
    std::vector<Saved> saved_;
};

}  // namespace talvo
