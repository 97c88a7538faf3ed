#include "geometry/bounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "geometry/element_list.h"
#include "geometry/point_bits.h"

namespace talvo {

Box walkedBox(const ElementList& model, const Mat3& M) {
    Box box;
    for (const ElementPtr& e : model.elements())
        if (e) extendBounds(*e, M, Vec3(), box.lo, box.hi);
    return box;
}

ListGeometry::ListGeometry(const ElementList& model) : model_(model) {
    for (const ElementPtr& e : model.elements()) {
        if (!e || e->hidden) continue;
        if (e->type == TYPE_PART) {
            parts.push_back(e.get());
            continue;
        }
        for (int k = 0; k < e->boxPointCount(); ++k) primitives.add(e->points[k]);
    }
}

ListGeometry::~ListGeometry() { delete distinct_.load(std::memory_order_acquire); }

const ListGeometry& geometryOf(const ElementList& model) {
    if (const ListGeometry* kept = model.keptGeometry()) return *kept;
    return model.keepGeometry(std::make_unique<ListGeometry>(model));
}

const std::vector<Vec3>& ListGeometry::distinctPoints() const {
    if (const std::vector<Vec3>* kept = distinct_.load(std::memory_order_acquire)) return *kept;
    auto points = std::make_unique<std::vector<Vec3>>();
    std::unordered_set<PointBits, PointBitsHash> seen;
    for (const ElementPtr& e : model_.elements()) {
        if (!e || e->hidden || e->type == TYPE_PART) continue;
        for (int k = 0; k < e->boxPointCount(); ++k)
            if (seen.insert(bitsOf(e->points[k])).second) points->push_back(e->points[k]);
    }
    const std::vector<Vec3>* expected = nullptr;
    if (distinct_.compare_exchange_strong(expected, points.get(), std::memory_order_acq_rel)) return *points.release();
    return *expected;
}

namespace {

using BoxKind = ElementList::BoxKind;

// The definitions being walked, measured or counted further up: a reference to one of them
// closes a loop and is not followed.
class OpenLists {
public:
    bool contains(const ElementList* m) const {
        return std::any_of(open_.begin(), open_.end(), [m](const Open& o) { return o.model == m; });
    }

    // A list is open for the life of an Entry; `mark` is what the walk had done when it opened.
    class Entry {
    public:
        Entry(OpenLists& lists, const ElementList* m, int64_t mark = 0) : lists_(lists) {
            lists_.open_.push_back({m, mark});
        }
        ~Entry() { lists_.open_.pop_back(); }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
        OpenLists& lists_;
    };

    // Calls fn(model, mark) for every open list.
    template <class Fn>
    void forEach(Fn fn) const {
        for (const Open& o : open_) fn(*o.model, o.mark);
    }

private:
    struct Open {
        const ElementList* model;
        int64_t mark;
    };
    std::vector<Open> open_;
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

// Where the walk places a list's points: M·p + t, and whether M keeps the axes.
struct Placement {
    Placement(const Mat3& matrix, const Vec3& translation) : M(matrix), t(translation), axes(keepsAxes(matrix)) {}
    // The placement of a part reference's definition under this one, as the walk makes it.
    Placement below(const ModelElement& part) const {
        return Placement(part.identityMatrix ? M : M * part.matrix, M * part.position + t);
    }
    Mat3 M;
    Vec3 t;
    bool axes;
};

// The box of a box placed: directly where the matrix keeps the axes, else the box of its eight
// corners placed, which holds the placed box's points.
Box placedBox(const ListBox& b, const Placement& p) {
    if (p.axes) return axisPlaced(b.box, p.M, p.t);
    Box placed;
    for (const Vec3& c : b.corners) placed.add(p.M * c + p.t);
    return placed;
}

// Whether every point of the definition placed lies inside the box, with a margin far above the
// rounding by which the placed points can differ from its placed composed box.
bool wellInside(const ListBox& def, const Placement& p, const Box& box) {
    const Box placed = placedBox(def, p);
    for (int a = 0; a < 3; ++a) {
        const double margin = 1e-6 * (1 + std::fabs(placed.lo[a]) + std::fabs(placed.hi[a]));
        if (!(placed.lo[a] - margin > box.lo[a] && placed.hi[a] + margin < box.hi[a])) return false;
    }
    return true;
}

// A box composed from the definitions' composed boxes: placed directly where the matrix keeps
// the axes, else composed again below for each definition and matrix (up to kMaxCompositions of
// them, then from the placed corners). The same box as the walk's up to the rounding of the
// last bits, at one step per definition and placement.
class BoxComposer {
public:
    explicit BoxComposer(OpenLists& open) : open_(open) {}
    // The definition's composed box, composed now when none is kept; null while it is open.
    const ListBox* composedBox(const ElementList& def);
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
    const ListGeometry& geometry = geometryOf(model);
    Box box;
    if (geometry.primitives.holdsPoints()) {
        if (keepsAxes(M)) {
            box.add(axisPlaced(geometry.primitives, M, Vec3()));
        } else {
            for (const Vec3& p : geometry.distinctPoints()) box.add(M * p + Vec3());
        }
    }
    const Placement here(M, Vec3());
    for (const ModelElement* e : geometry.parts) {
        const ElementList* def = e->definition;
        if (!def || depth >= kMaxBoxDepth || open_.contains(def)) continue;
        const Placement p = here.below(*e);
        const Box below = placed(*def, p.M, depth + 1);
        if (!below.holdsPoints()) continue;
        box.add(below.lo + p.t);
        box.add(below.hi + p.t);
    }
    return box;
}

Box BoxComposer::placed(const ElementList& def, const Mat3& M, int depth) {
    if (keepsAxes(M)) {
        const ListBox* own = composedBox(def);
        return own && own->box.holdsPoints() ? axisPlaced(own->box, M, Vec3()) : Box();
    }
    const PlacementKey key(&def, M, Vec3());
    if (const auto it = composed_.find(key); it != composed_.end()) return it->second;
    Box box;
    if (composed_.size() < kMaxCompositions) {
        box = compose(def, M, depth);
    } else if (const ListBox* own = composedBox(def); own && own->box.holdsPoints()) {
        box = placedBox(*own, Placement(M, Vec3()));
    }
    composed_.emplace(key, box);
    return box;
}

const ListBox* BoxComposer::composedBox(const ElementList& def) {
    if (const ListBox* kept = def.keptBounds(BoxKind::Composed)) return kept;
    if (open_.contains(&def)) return nullptr;
    return &def.keepBounds(BoxKind::Composed, compose(def, Mat3(), 0), false);
}

// The box found by the walk of walkedBox, point for point, without walking what cannot change
// it: a definition whose composed box, placed, lies well inside the box found so far adds
// nothing new; one placed by a matrix that keeps the axes adds its primitives' box placed; one
// placed again exactly where it was placed before adds what it added then.
class BoxSearch {
public:
    explicit BoxSearch(OpenLists& open) : open_(open), composer_(open) {}

    // Grows the box by the first point the walk reaches below each part reference of the model,
    // so that most definitions are then found to lie well inside.
    void seed(const ElementList& model, const Mat3& M, Box& box);
    // Grows the box by the model's elements placed; false once more than kExactBoxWork steps
    // were taken or a definition below was found too large to walk before (the box is then
    // incomplete). When the steps run out, the definitions that took more than half of them
    // keep their composed box as their own.
    bool walk(const ElementList& model, const Placement& p, Box& box, int depth);

private:
    // Placements remembered for finding repeats; beyond these, repeats are walked again.
    static constexpr size_t kMaxPlacements = size_t{1} << 16;

    void seedBelow(const ModelElement& part, const Placement& p, Box& box, int depth);
    bool reference(const ModelElement& part, const Placement& p, Box& box, int depth);
    void giveUp();

    OpenLists& open_;
    BoxComposer composer_;  // the composed boxes of the definitions met
    int64_t work_ = 0;
    bool givenUp_ = false;
    std::unordered_set<PlacementKey, PlacementHash> placed_;
    PlacedBoxes repeated_;
};

void BoxSearch::seed(const ElementList& model, const Mat3& M, Box& box) {
    const OpenLists::Entry entry(open_, &model);
    const Placement top(M, Vec3());
    for (const ModelElement* e : geometryOf(model).parts) seedBelow(*e, top, box, 0);
}

void BoxSearch::seedBelow(const ModelElement& part, const Placement& p, Box& box, int depth) {
    const ElementList* def = part.definition;
    if (!def || depth >= kMaxBoxDepth || open_.contains(def)) return;
    const OpenLists::Entry entry(open_, def);
    const Placement below = p.below(part);
    for (const ElementPtr& e : def->elements()) {
        if (!e || e->hidden) continue;
        if (e->type == TYPE_PART) {
            if (!e->definition) continue;
            seedBelow(*e, below, box, depth + 1);
            return;
        }
        if (e->boxPointCount() > 0) {
            box.add(below.M * e->points[0] + below.t);
            return;
        }
    }
}

bool BoxSearch::walk(const ElementList& model, const Placement& p, Box& box, int depth) {
    const OpenLists::Entry entry(open_, &model, work_);
    const ListGeometry& geometry = geometryOf(model);
    if (geometry.primitives.holdsPoints()) {
        if (p.axes) {
            box.add(axisPlaced(geometry.primitives, p.M, p.t));
        } else {
            const std::vector<Vec3>& points = geometry.distinctPoints();
            for (const Vec3& v : points) box.add(p.M * v + p.t);
            if (depth > 0) work_ += static_cast<int64_t>(points.size());
        }
    }
    for (const ModelElement* part : geometry.parts)
        if (!reference(*part, p, box, depth)) return false;
    if (depth > 0) ++work_;
    if (work_ <= kExactBoxWork) return true;
    giveUp();
    return false;
}

void BoxSearch::giveUp() {
    if (givenUp_) return;
    givenUp_ = true;
    open_.forEach([this](const ElementList& m, int64_t mark) {
        if (work_ - mark > kExactBoxWork / 2 && !m.keptBounds(BoxKind::Walked))
            m.keepBounds(BoxKind::Walked, m.composedBounds().box, false);
    });
}

bool BoxSearch::reference(const ModelElement& part, const Placement& p, Box& box, int depth) {
    const ElementList* def = part.definition;
    if (!def || depth >= kMaxBoxDepth || open_.contains(def)) return true;
    const Placement below = p.below(part);
    if (const ListBox* composed = composer_.composedBox(*def)) {
        if (!composed->box.holdsPoints()) return true;
        if (wellInside(*composed, below, box)) return true;
    }
    if (const ListBox* walked = def->keptBounds(BoxKind::Walked); walked && !walked->exact) return false;
    // A definition without part references costs no more to walk again than to look up.
    if (geometryOf(*def).parts.empty()) return walk(*def, below, box, depth + 1);
    const PlacementKey key(def, below.M, below.t);
    if (const auto it = repeated_.find(key); it != repeated_.end()) {
        box.add(it->second);
        return true;
    }
    if (placed_.size() >= kMaxPlacements || placed_.insert(key).second) return walk(*def, below, box, depth + 1);
    Box alone;
    if (!walk(*def, below, alone, depth + 1)) return false;
    repeated_.emplace(key, alone);
    box.add(alone);
    return true;
}

// The model's box under M, by the walk, or the composed box when the walk is too large.
Box findBox(const ElementList& model, const Mat3& M, OpenLists& open, bool& exact) {
    {
        BoxSearch search(open);
        Box box;
        search.seed(model, M, box);
        exact = search.walk(model, Placement(M, Vec3()), box, 0);
        if (exact) return box;
    }
    if (M.isIdentity()) return model.composedBounds().box;
    BoxComposer composer(open);
    return composer.compose(model, M, 0);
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
    bool exact = true;
    const Box box = findBox(model, Mat3(), open, exact);
    return model.keepBounds(BoxKind::Walked, box, exact);
}

const ListBox& findComposedBounds(const ElementList& model) {
    OpenLists open;
    BoxComposer composer(open);
    return *composer.composedBox(model);
}

int64_t primitiveCount(const ElementList& model) {
    OpenLists open;
    return countOf(model, open, 0);
}

}  // namespace talvo
