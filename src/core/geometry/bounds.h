// Bounding boxes of models under a linear map, and the counts of what drawing them walks through.
// A model's box is what walking every definition down to its points finds (walkedBox, kept as the
// reference); modelBox finds the same box to the last bit without walking what cannot change it,
// from the boxes each definition keeps of itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "common/math.h"

namespace talvo {

class ElementList;
class ModelElement;
struct ListBox;

// An axis-aligned box; it holds no point while lo > hi. It starts at ±1e200, the box an empty
// model reports.
struct Box {
    Vec3 lo{1e200, 1e200, 1e200};
    Vec3 hi{-1e200, -1e200, -1e200};

    // Grows the box by a point; of two equal values the one held stays.
    void add(const Vec3& p) {
        for (int a = 0; a < 3; ++a) {
            if (p[a] < lo[a]) lo[a] = p[a];
            if (hi[a] < p[a]) hi[a] = p[a];
        }
    }
    // Grows the box by another one, as by every point that made it.
    void add(const Box& b) {
        for (int a = 0; a < 3; ++a) {
            if (b.lo[a] < lo[a]) lo[a] = b.lo[a];
            if (hi[a] < b.hi[a]) hi[a] = b.hi[a];
        }
    }
    // Whether hi - lo is not negative on any axis (false for the empty box and for NaN).
    bool holdsPoints() const {
        const Vec3 size = hi - lo;
        return size.x >= 0 && size.y >= 0 && size.z >= 0;
    }
};

// What the boxes need of a list's own elements, kept with the list: the box of the points of its
// primitives (as they are written, not placed), its part references, and, made when first
// needed (the list placed by a matrix that turns the axes), its primitives' distinct points;
// hidden elements are left out.
class ListGeometry {
public:
    explicit ListGeometry(const ElementList& model);
    ~ListGeometry();
    ListGeometry(const ListGeometry&) = delete;
    ListGeometry& operator=(const ListGeometry&) = delete;

    Box primitives;
    std::vector<const ModelElement*> parts;
    // Each point of the primitives once (the same to the bit); safe while other threads draw.
    const std::vector<Vec3>& distinctPoints() const;

private:
    const ElementList& model_;
    mutable std::atomic<const std::vector<Vec3>*> distinct_{nullptr};
};

// The geometry kept with the list, made on first use (also while other threads draw).
const ListGeometry& geometryOf(const ElementList& model);

// The box of the model's elements placed by M (no translation): every point of every primitive,
// through every part reference, placed by the accumulated M·p + t; hidden elements are left out.
// The plain walk down the definitions, which the faster boxes are measured against.
Box walkedBox(const ElementList& model, const Mat3& M);

// The same box to the last bit. A part reference whose definition's composed box, placed, lies
// well inside what is found already is not walked; a definition placed by a matrix that keeps
// the axes adds the box of its primitives placed (the same as their placed points); a
// definition placed again exactly where it was placed before adds what it added then. Crafted
// files whose definitions fan out so that this still takes more than kExactBoxWork steps
// (definitions and points) get the composed box instead, and so do the definitions that took
// most of those steps.
Box modelBox(const ElementList& model, const Mat3& M);
inline constexpr int64_t kExactBoxWork = 1'000'000;

// The list's own box (modelBox under the identity), found and kept with the list; what
// ElementList::bounds() asks for when none is kept.
const ListBox& findBounds(const ElementList& model);

// The list's own box composed from its primitives' box and its definitions' composed boxes,
// placed directly by matrices that keep the axes and composed again below for other matrices;
// found and kept with the list, for ElementList::composedBounds().
const ListBox& findComposedBounds(const ElementList& model);

// The lines, faces and optional lines drawing the model walks through: its own and, for every
// part reference, those of the definition (counted once per definition and kept with it); ghosts,
// hidden elements and nesting deeper than kMaxBoxDepth are left out. Saturates at kManyPrimitives.
int64_t primitiveCount(const ElementList& model);
inline constexpr int64_t kManyPrimitives = int64_t{1} << 62;

// Definitions nested deeper than this are not followed by the boxes and counts (nor drawn).
// Reading keeps a file's nesting below it, with room for the library's parts beneath.
inline constexpr int kMaxBoxDepth = 3300;

}  // namespace talvo
