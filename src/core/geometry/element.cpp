/*
 * Supplies the geometry and state handling that element classes inherit or override, with plain
 * defaults for operations a class does not support. Primitives keep their corners in points, and
 * two counts steer the loops over them: the held count for edits, the box count for centres and
 * extents. stateCopy and swapState work as a pair, trading an element's contents while its address
 * stays the same. extendBounds follows part references down into their definitions to grow one
 * box.
 */
#include "geometry/element.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/context.h"
#include "geometry/element_list.h"
#include "geometry/meta_elements.h"

namespace talvo {

const char* elementListName(int typeCode) {
    switch (typeCode) {
        case TYPE_STEP: return "STEP";
        case TYPE_COMMENT: return "COMMENT";
        case TYPE_PART: return "PART";
        case TYPE_LINE: return "Line";
        case TYPE_TRIANGLE: return "Triangle";
        case TYPE_QUAD: return "Quadrilateral";
        case TYPE_OPTLINE: return "Optional-Line";
        case TYPE_ROTSTEP: return "ROT-STEP";
        case TYPE_ROTSTEP_END: return "ROT-END";
        case TYPE_BACKGROUND: return "BACKGROUND";
        case TYPE_BFC: return "BFC";
        case TYPE_CLEAR: return "CLEAR";
        case TYPE_BUFEXCHG: return "BUFEXCHG";
        case TYPE_UNREADABLE: return "UNREADABLE";
        case TYPE_GROUP: return "GROUP";
        default: return "";
    }
}

void ScreenBox::add(int x, int y) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
}

// Call it after the last add. For left 10 and right 15 the centre is 10 + 5 / 2 = 12; a box
// without points gives 32000 - 64000 / 2 = 0.
void ScreenBox::finish() {
    centreX = left + (right - left) / 2;
    centreY = top + (bottom - top) / 2;
}

namespace {

int truncToInt(double v) {
    // Converting an out-of-range double to int is undefined, so both ends are clamped first. The
    // negated comparison also catches NaN, which compares false with everything and ends up here
    // as the smallest int.
    if (!(v > -2147483648.0)) return -2147483647 - 1;
    if (!(v < 2147483647.0)) return 2147483647;
    return static_cast<int>(v);
}

}  // namespace

ModelElement::~ModelElement() {
    // A member that goes away leaves its group, so the group never lists a dead element.
    if (group && group != this) group->removeMember(this);
}

// An optional line counts 2 here although it holds 4 points: the last two are control points that
// decide whether it shows, and must not widen its box.
int ModelElement::boxPointCount() const {
    switch (type) {
        case TYPE_LINE:
        case TYPE_OPTLINE: return 2;
        case TYPE_TRIANGLE: return 3;
        case TYPE_QUAD: return 4;
        default: return 0;
    }
}

int ModelElement::heldPointCount() const {
    switch (type) {
        case TYPE_LINE: return 2;
        case TYPE_TRIANGLE: return 3;
        case TYPE_QUAD:
        case TYPE_OPTLINE: return 4;
        default: return 0;
    }
}

// The middle of the bounding box, not the average of the corners: x values 0, 0 and 9 give 4.5,
// not 3. Without box points the huge start values cancel to 0.
Vec3 ModelElement::pointsCentre() const {
    Vec3 lo(1e100, 1e100, 1e100), hi(-1e100, -1e100, -1e100);
    for (int k = 0; k < boxPointCount(); ++k) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], points[k][a]);
            hi[a] = std::max(hi[a], points[k][a]);
        }
    }
    return Vec3((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
}

void ModelElement::rotate(const Mat3& R, int mode, const PlacementOptions&) {
    const int n = heldPointCount();
    if (mode == 0) {
        const Vec3 c = pointsCentre();
        // R * p + shift equals R * (p - c) + c, so the centre stays where it is. c must be taken
        // before the loop starts overwriting the points it is derived from.
        const Vec3 shift = c - R * c;
        for (int k = 0; k < n; ++k) points[k] = R * points[k] + shift;
    } else if (mode == 1 || mode == 2) {
        for (int k = 0; k < n; ++k) points[k] = R * points[k];
    }
    for (int k = 0; k < n; ++k) cleanNearZero(points[k]);
}

void ModelElement::move(const Vec3& v, int mode, const PlacementOptions& options) {
    const int n = heldPointCount();
    const Vec3 g = options.gridStep;
    for (int k = 0; k < n; ++k) {
        Vec3& p = points[k];
        if (mode == 0) {
            p = p + Vec3(v.x * g.x, v.y * g.y, v.z * g.z);
        } else if (mode == 1) {
            p = p + v;
            snapToGrid(p, g);
        } else if (mode == 2) {
            p = v;
        }
        cleanNearZero(p);
    }
}

// Primitives are placed into the block's frame exactly like part references: every point goes
// to M·p + t, so a line inside a ROTATE block turns with the parts around it.
void ModelElement::applyBlockTransform(const Mat3& M, const Vec3& t) {
    if (!isPrimitive()) return;
    for (Vec3& p : points) p = M * p + t;
}

// V is applied without any translation. An element with no box points returns the box as
// constructed, with right below left, so empty() holds.
ScreenBox ModelElement::screenBox(const Mat3& V) const {
    ScreenBox box;
    for (int k = 0; k < boxPointCount(); ++k) {
        const Vec3 s = V * points[k];
        box.add(truncToInt(s.x), truncToInt(s.y));
    }
    box.finish();
    return box;
}

// A square reaching two units to each side of the corner: x = 100.7 gives left 98, centre 100,
// right 102. An index outside the four slots gives an empty box.
ScreenBox ModelElement::vertexScreenBox(int k, const Mat3& V) const {
    ScreenBox box;
    if (k < 0 || k > 3) return box;
    const Vec3 s = V * points[k];
    const int x = truncToInt(s.x), y = truncToInt(s.y);
    box.left = x - 2;
    box.right = x + 2;
    box.top = y - 2;
    box.bottom = y + 2;
    box.centreX = x;
    box.centreY = y;
    return box;
}

void ModelElement::moveVertex(int k, const Vec3& v, const PlacementOptions& options) {
    if (k < 0 || k > 3) return;
    const Vec3 g = options.gridStep;
    points[k] = points[k] + Vec3(v.x * g.x, v.y * g.y, v.z * g.z);
}

bool ModelElement::definitionCentre(Vec3&) const { return false; }
bool ModelElement::isEditable() const { return false; }

int ModelElement::edit() {
    ui().beep();
    return 0;
}

bool ModelElement::parse(LineText) { return true; }
bool ModelElement::write(std::string&) const { return false; }
bool ModelElement::writeFlat(ExportContext&, const Vec3&, const Mat3&, int32_t) const { return true; }
void ModelElement::setColor(int32_t c) { colour = c; }
int ModelElement::typeCode() const { return type; }
std::unique_ptr<ModelElement> ModelElement::clone() const { return nullptr; }
void ModelElement::collectComments(std::vector<std::string>&, int) const {}
void ModelElement::draw(Renderer&, int32_t, DrawContext&) const {}
void ModelElement::drawTranslated(Renderer&, int32_t, DrawContext&) const {}

bool ModelElement::describe(ElementDescription& d) const {
    d.type = typeCode();
    d.handle = 0;
    return false;
}

// Null when the class keeps the default clone. While the copy names a group, its destructor calls
// removeMember on that group, so the group must still exist then, or forgetLinks must have run.
std::unique_ptr<ModelElement> ModelElement::stateCopy() const {
    std::unique_ptr<ModelElement> copy = clone();
    if (copy) copy->group = group;
    return copy;
}

// Both sides must be of the same class, since type is not exchanged. The selected flag also stays
// with its element.
void ModelElement::swapState(ModelElement& other) {
    std::swap(ghost, other.ghost);
    if (type != TYPE_GROUP) std::swap(group, other.group);  // a group element is its own group
    for (int k = 0; k < 4; ++k) std::swap(points[k], other.points[k]);
    std::swap(position, other.position);
    std::swap(matrix, other.matrix);
    std::swap(text, other.text);
    std::swap(definition, other.definition);
    std::swap(colour, other.colour);
    std::swap(stepBreak, other.stepBreak);
    std::swap(hidden, other.hidden);
    std::swap(identityMatrix, other.identityMatrix);
    std::swap(geometric, other.geometric);
    std::swap(content, other.content);
}

// With the pointer cleared, the destructor no longer calls into the group, which may already be
// gone.
void ModelElement::forgetLinks() { group = nullptr; }

void ModelElement::copyCommonTo(ModelElement& e) const {
    e.ghost = ghost;
    for (int k = 0; k < 4; ++k) e.points[k] = points[k];
    e.position = position;
    e.matrix = matrix;
    e.text = text;
    e.colour = colour;
    e.stepBreak = stepBreak;
    e.hidden = hidden;
    e.identityMatrix = identityMatrix;
    e.geometric = geometric;
    e.content = content;
}

// The caller sets the starting lo and hi. A hidden part leaves out everything below it.
// Definitions must not contain themselves, as nothing here ends such a recursion.
void extendBounds(const ModelElement& e, const Mat3& M, const Vec3& t, Vec3& lo, Vec3& hi) {
    if (e.hidden) return;
    if (e.type == TYPE_PART) {
        if (!e.definition) return;
        // A child point p lands at M * (matrix * p + position) + t, which regroups into M2 * p +
        // t2. With M the identity, t.x = 10 and position.x = 5, the children are placed from x =
        // 15.
        const Vec3 t2 = M * e.position + t;
        const Mat3 M2 = e.identityMatrix ? M : M * e.matrix;
        for (const ElementPtr& child : e.definition->elements())
            if (child) extendBounds(*child, M2, t2, lo, hi);
        return;
    }
    for (int k = 0; k < e.boxPointCount(); ++k) {
        const Vec3 p = M * e.points[k] + t;
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
}

}  // namespace talvo
