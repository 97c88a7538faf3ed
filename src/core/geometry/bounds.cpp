#include "geometry/bounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "geometry/element_list.h"

namespace talvo {

Box walkedBox(const ElementList& model, const Mat3& M) {
    Box box;
    for (const ElementPtr& e : model.elements())
        if (e) extendBounds(*e, M, Vec3(), box.lo, box.hi);
    return box;
}

ListGeometry::ListGeometry(const ElementList& model) {
    for (const ElementPtr& e : model.elements()) {
        if (!e || e->hidden) continue;
        if (e->type == TYPE_PART) {
            parts.push_back(e.get());
            continue;
        }
        for (int k = 0; k < e->boxPointCount(); ++k) primitives.add(e->points[k]);
    }
}

namespace {

// The definitions being walked, measured or counted further up: a reference to one of them
// closes a loop and is not followed.
class OpenLists {
public:
    bool contains(const ElementList* m) const { return std::find(open_.begin(), open_.end(), m) != open_.end(); }

    // A list is open for the life of an Entry.
    class Entry {
    public:
        Entry(OpenLists& lists, const ElementList* m) : lists_(lists) { lists_.open_.push_back(m); }
        ~Entry() { lists_.open_.pop_back(); }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
        OpenLists& lists_;
    };

private:
    std::vector<const ElementList*> open_;
};

// A definition placed by a matrix and a translation, told apart to the bit.
struct PlacementKey {
    PlacementKey(const ElementList* m, const Mat3& M, const Vec3& t) : model(m) {
        std::memcpy(bits, M.m, sizeof M.m);
        const double v[3] = {t.x, t.y, t.z};
        std::memcpy(bits + 9, v, sizeof v);
    }
    bool operator==(const PlacementKey&) const = default;

    const ElementList* model;
    uint64_t bits[12];
};

struct PlacementHash {
    size_t operator()(const PlacementKey& k) const {
        uint64_t h = reinterpret_cast<uintptr_t>(k.model) * 0x9E3779B97F4A7C15ull;
        for (uint64_t b : k.bits) h = (h ^ b) * 0xC2B2AE3D27D4EB4Full + (h >> 29);
        return static_cast<size_t>(h ^ (h >> 32));
    }
};

using PlacedBoxes = std::unordered_map<PlacementKey, Box, PlacementHash>;

// Matrices whose rows each hold at most one number other than 0: they permute, flip or scale
// the axes.
bool keepsAxes(const Mat3& M) {
    for (int row = 0; row < 3; ++row) {
        const int numbers = (M.m[row * 3] != 0) + (M.m[row * 3 + 1] != 0) + (M.m[row * 3 + 2] != 0);
        if (numbers > 1) return false;
    }
    return true;
}

// The box of the points of a box placed by (M, t), M keeping the axes. Each placed coordinate is
// s·v + t of one coordinate v (M·p adds only zeros to s·v), and rounding keeps the order of
// values, so the least and greatest placed values are those of the box's own: the box is the
// same to the bit as the box of the placed points, as M·p + t places them.
Box axisPlaced(const Box& b, const Mat3& M, const Vec3& t) {
    Box placed;
    for (int row = 0; row < 3; ++row) {
        double lo = 0, hi = 0;
        for (int col = 0; col < 3; ++col) {
            const double s = M.m[row * 3 + col];
            if (s == 0) continue;
            lo = s > 0 ? s * b.lo[col] : s * b.hi[col];
            hi = s > 0 ? s * b.hi[col] : s * b.lo[col];
        }
        placed.lo[row] = lo + t[row];
        placed.hi[row] = hi + t[row];
    }
    return placed;
}

// The geometry kept with a list, made on first use (also while other threads draw).
const ListGeometry& geometryOf(const ElementList& model) {
    if (const ListGeometry* kept = model.keptGeometry()) return *kept;
    return model.keepGeometry(std::make_unique<ListGeometry>(model));
}

// Whether every point of the definition placed by (M, t) lies inside the box, with a margin far
// above the rounding by which the placed points can differ from the placed corners of the
// definition's own box.
bool wellInside(const ListBox& def, const Mat3& M, const Vec3& t, const Box& box) {
    Box placed;
    if (keepsAxes(M)) {
        placed = axisPlaced(def.box, M, t);
    } else {
        for (const Vec3& c : def.corners) placed.add(M * c + t);
    }
    for (int a = 0; a < 3; ++a) {
        const double margin = 1e-6 * (1 + std::fabs(placed.lo[a]) + std::fabs(placed.hi[a]));
        if (!(placed.lo[a] - margin > box.lo[a] && placed.hi[a] + margin < box.hi[a])) return false;
    }
    return true;
}

const ListBox* ownBox(const ElementList& def, OpenLists& open);

// The box found by the walk of walkedBox, point for point, without walking what cannot change
// it: a definition whose own box, placed, lies well inside the box found so far adds nothing
// new, and one placed again exactly where it was placed before adds what it added then.
class BoxSearch {
public:
    explicit BoxSearch(OpenLists& open) : open_(open) {}

    // Grows the box by the first point the walk reaches below each part reference of the model,
    // so that most definitions are then found to lie well inside.
    void seed(const ElementList& model, const Mat3& M, Box& box);
    // Grows the box by the model's elements placed by (M, t); false once more than
    // kExactBoxWork points below part references were met, or a definition below is too large
    // to be walked (the box is then incomplete).
    bool walk(const ElementList& model, const Mat3& M, const Vec3& t, Box& box, int depth);

private:
    void seedBelow(const ModelElement& part, const Mat3& M, const Vec3& t, Box& box, int depth);
    bool reference(const ModelElement& part, const Mat3& M, const Vec3& t, Box& box, int depth);

    // Placements remembered for finding repeats; beyond these, repeats are walked again.
    static constexpr size_t kMaxPlacements = size_t{1} << 16;

    OpenLists& open_;
    int64_t work_ = 0;
    std::unordered_set<PlacementKey, PlacementHash> placed_;
    PlacedBoxes repeated_;
};

void BoxSearch::seed(const ElementList& model, const Mat3& M, Box& box) {
    const OpenLists::Entry entry(open_, &model);
    for (const ElementPtr& e : model.elements())
        if (e && !e->hidden && e->type == TYPE_PART) seedBelow(*e, M, Vec3(), box, 0);
}

void BoxSearch::seedBelow(const ModelElement& part, const Mat3& M, const Vec3& t, Box& box, int depth) {
    const ElementList* def = part.definition;
    if (!def || depth >= kMaxBoxDepth || open_.contains(def)) return;
    const OpenLists::Entry entry(open_, def);
    const Vec3 t2 = M * part.position + t;
    const Mat3 M2 = part.identityMatrix ? M : M * part.matrix;
    for (const ElementPtr& e : def->elements()) {
        if (!e || e->hidden) continue;
        if (e->type == TYPE_PART) {
            if (!e->definition) continue;
            seedBelow(*e, M2, t2, box, depth + 1);
            return;
        }
        if (e->boxPointCount() > 0) {
            box.add(M2 * e->points[0] + t2);
            return;
        }
    }
}

bool BoxSearch::walk(const ElementList& model, const Mat3& M, const Vec3& t, Box& box, int depth) {
    const OpenLists::Entry entry(open_, &model);
    const ListGeometry& geometry = geometryOf(model);
    if (geometry.primitives.holdsPoints()) {
        if (keepsAxes(M)) {
            box.add(axisPlaced(geometry.primitives, M, t));
        } else {
            for (const ElementPtr& e : model.elements()) {
                if (!e || e->hidden || e->type == TYPE_PART) continue;
                const int n = e->boxPointCount();
                for (int k = 0; k < n; ++k) box.add(M * e->points[k] + t);
                if (depth > 0) work_ += n;
            }
        }
    }
    for (const ModelElement* part : geometry.parts)
        if (!reference(*part, M, t, box, depth)) return false;
    if (depth > 0) ++work_;
    return work_ <= kExactBoxWork;
}

bool BoxSearch::reference(const ModelElement& part, const Mat3& M, const Vec3& t, Box& box, int depth) {
    const ElementList* def = part.definition;
    if (!def || depth >= kMaxBoxDepth || open_.contains(def)) return true;
    const Vec3 t2 = M * part.position + t;
    const Mat3 M2 = part.identityMatrix ? M : M * part.matrix;
    if (const ListBox* own = ownBox(*def, open_)) {
        if (!own->box.holdsPoints()) return true;
        if (wellInside(*own, M2, t2, box)) return true;
        if (!own->exact) return false;  // walking it was found to be too much once already
    }
    const PlacementKey key(def, M2, t2);
    if (const auto it = repeated_.find(key); it != repeated_.end()) {
        box.add(it->second);
        return true;
    }
    if (placed_.size() >= kMaxPlacements || placed_.insert(key).second) return walk(*def, M2, t2, box, depth + 1);
    Box alone;
    if (!walk(*def, M2, t2, alone, depth + 1)) return false;
    repeated_.emplace(key, alone);
    box.add(alone);
    return true;
}

// The box of a box's eight corners placed by any matrix: it holds the placed box's points.
Box cornerImage(const ListBox& b, const Mat3& M) {
    Box image;
    for (const Vec3& c : b.corners) image.add(M * c);
    return image;
}

// A box composed from the definitions' own boxes, for files whose definitions fan out too far
// to be walked: placed directly where the matrix keeps the axes, else composed again below for
// each definition and matrix (up to kMaxCompositions of them, then from the placed corners).
// The same box as the walk's up to the rounding of the last bits.
class BoxComposer {
public:
    explicit BoxComposer(OpenLists& open) : open_(open) {}
    // The box of the model's elements placed by M.
    Box compose(const ElementList& model, const Mat3& M, int depth);

private:
    static constexpr size_t kMaxCompositions = size_t{1} << 16;
    Box placed(const ElementList& def, const Mat3& M, int depth);

    OpenLists& open_;
    PlacedBoxes composed_;
};

Box BoxComposer::compose(const ElementList& model, const Mat3& M, int depth) {
    const OpenLists::Entry entry(open_, &model);
    Box box;
    for (const ElementPtr& e : model.elements()) {
        if (!e || e->hidden) continue;
        if (e->type != TYPE_PART) {
            for (int k = 0; k < e->boxPointCount(); ++k) box.add(M * e->points[k] + Vec3());
            continue;
        }
        const ElementList* def = e->definition;
        if (!def || depth >= kMaxBoxDepth || open_.contains(def)) continue;
        const Box below = placed(*def, e->identityMatrix ? M : M * e->matrix, depth + 1);
        if (!below.holdsPoints()) continue;
        const Vec3 t = M * e->position + Vec3();
        box.add(below.lo + t);
        box.add(below.hi + t);
    }
    return box;
}

Box BoxComposer::placed(const ElementList& def, const Mat3& M, int depth) {
    if (keepsAxes(M)) {
        const ListBox* own = ownBox(def, open_);
        return own && own->box.holdsPoints() ? axisPlaced(own->box, M, Vec3()) : Box();
    }
    const PlacementKey key(&def, M, Vec3());
    if (const auto it = composed_.find(key); it != composed_.end()) return it->second;
    Box box;
    if (composed_.size() < kMaxCompositions) {
        box = compose(def, M, depth);
    } else if (const ListBox* own = ownBox(def, open_); own && own->box.holdsPoints()) {
        box = cornerImage(*own, M);
    }
    composed_.emplace(key, box);
    return box;
}

// The model's box under M with the lists that are open further up; exact when the walk was done.
Box findBox(const ElementList& model, const Mat3& M, OpenLists& open, bool& exact) {
    {
        BoxSearch search(open);
        Box box;
        search.seed(model, M, box);
        exact = search.walk(model, M, Vec3(), box, 0);
        if (exact) return box;
    }
    BoxComposer composer(open);
    return composer.compose(model, M, 0);
}

// The definition's own box, found now when it has none yet; null while it is open.
const ListBox* ownBox(const ElementList& def, OpenLists& open) {
    if (const ListBox* kept = def.keptBounds()) return kept;
    if (open.contains(&def)) return nullptr;
    bool exact = true;
    const Box box = findBox(def, Mat3(), open, exact);
    return &def.keepBounds(box, exact);
}

int64_t countOf(const ElementList& model, OpenLists& open, int depth);

int64_t countBelow(const ElementList& model, OpenLists& open, int depth) {
    const OpenLists::Entry entry(open, &model);
    int64_t n = 0;
    for (const ElementPtr& e : model.elements()) {
        if (!e || e->hidden || e->ghost) continue;
        if (e->isPrimitive()) {
            n = std::min(n + 1, kManyPrimitives);
            continue;
        }
        const ElementList* def = e->type == TYPE_PART ? e->definition : nullptr;
        if (!def || depth >= kMaxBoxDepth || open.contains(def)) continue;
        const int64_t below = countOf(*def, open, depth + 1);
        n = below > kManyPrimitives - n ? kManyPrimitives : n + below;
    }
    return n;
}

int64_t countOf(const ElementList& model, OpenLists& open, int depth) {
    int64_t n = model.keptPrimitiveCount();
    if (n >= 0) return n;
    n = countBelow(model, open, depth);
    model.keepPrimitiveCount(n);
    return n;
}

}  // namespace

Box modelBox(const ElementList& model, const Mat3& M) {
    OpenLists open;
    bool exact = true;
    return findBox(model, M, open, exact);
}

const ListBox& findBounds(const ElementList& model) {
    OpenLists open;
    return *ownBox(model, open);
}

int64_t primitiveCount(const ElementList& model) {
    OpenLists open;
    return countOf(model, open, 0);
}

}  // namespace talvo
