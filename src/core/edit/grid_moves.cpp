// Moving and turning the selection on the grid: the Move and Rotate commands, Snap to grid and
// the drags of the model views.
#include <cmath>

#include "app/current_options.h"
#include "app/settings.h"
#include "common/context.h"
#include "edit/document.h"
#include "edit/geometry_snapshot.h"
#include "geometry/part_element.h"

namespace talvo {

namespace {

// Two or more selected elements of any kind move together, in model coordinates.
int effectiveMode(const ElementList& m, int mode) { return mode == 0 && m.selection.size() >= 2 ? 1 : mode; }

struct Direction {
    int id;
    Vec3 v;
};

constexpr Direction kMoves[] = {
    {cmd::MoveXRight, {1, 0, 0}},  {cmd::MoveXLeft, {-1, 0, 0}}, {cmd::MoveYRight, {0, -1, 0}},
    {cmd::MoveYLeft, {0, 1, 0}},  {cmd::MoveZRight, {0, 0, 1}},   {cmd::MoveZLeft, {0, 0, -1}},
};

// Axis and the sign of the grid angle.
struct Turn {
    int id;
    Vec3 axis;
    double sign;
};

constexpr Turn kTurns[] = {
    {cmd::RotateXLeft, {1, 0, 0}, 1},  {cmd::RotateXRight, {1, 0, 0}, -1}, {cmd::RotateYLeft, {0, 1, 0}, -1},
    {cmd::RotateYRight, {0, 1, 0}, 1},  {cmd::RotateZLeft, {0, 0, 1}, -1}, {cmd::RotateZRight, {0, 0, 1}, 1},
};

}  // namespace

namespace {

// Hands every selected element with geometry to the operation; returns how many there were.
template <class Operation>
int forEachSelectedGeometric(const ElementList& m, Operation op) {
    int asked = 0;
    const std::vector<ModelElement*> selected = m.selection;
    for (ModelElement* e : selected) {
        if (!e->geometric) continue;
        op(*e);
        ++asked;
    }
    return asked;
}

}  // namespace

bool CVornCADDoc::changeGeometryInRange(const std::function<void()>& change) {
    const GeometrySnapshot before(activeModel().selection);
    change();
    if (before.fitsFile()) return true;
    before.restore();
    ui().message(kGeometryOutOfRange, MessageIcon::Warning);
    return false;
}

int CVornCADDoc::moveSelectionAsIs(DocumentEdit& edit, const Vec3& v, int mode) {
    ElementList& m = activeModel();
    const int effective = effectiveMode(m, mode);
    const PlacementOptions options = placement();
    return forEachSelectedGeometric(m, [&](ModelElement& e) {
        edit.touch(e);
        e.move(v, effective, options);
    });
}

int CVornCADDoc::rotateSelectionAsIs(DocumentEdit& edit, const Mat3& R, int mode) {
    ElementList& m = activeModel();
    const int effective = effectiveMode(m, mode);
    const PlacementOptions options = placement();
    return forEachSelectedGeometric(m, [&](ModelElement& e) {
        edit.touch(e);
        e.rotate(R, effective, options);
    });
}

int CVornCADDoc::moveSelection(DocumentEdit& edit, const Vec3& v, int mode) {
    int asked = 0;
    return changeGeometryInRange([&] { asked = moveSelectionAsIs(edit, v, mode); }) ? asked : 0;
}

int CVornCADDoc::rotateSelection(DocumentEdit& edit, const Mat3& R, int mode) {
    int asked = 0;
    return changeGeometryInRange([&] { asked = rotateSelectionAsIs(edit, R, mode); }) ? asked : 0;
}

int CVornCADDoc::snapSelection(DocumentEdit& edit) {
    int snapped = 0;
    const PlacementOptions options = placement();
    const std::vector<ModelElement*> selected = activeModel().selection;
    for (ModelElement* e : selected) {
        if (e->type != TYPE_PART) continue;
        edit.touch(*e);
        static_cast<PartElement*>(e)->snapToRotatedGrid(options);
        ++snapped;
    }
    return snapped;
}

void CVornCADDoc::snapCommand() {
    DocumentEdit edit(*this, "Snap to Grid");
    if (snapSelection(edit) == 0) edit.cancel();
    edit.notify(HintRows | HintIncremental);
}

// A move or turn that reached no element with geometry (only a CLEAR, say) changes nothing,
// so the document stays as it was.
void CVornCADDoc::moveCommand(int id) {
    for (const Direction& d : kMoves) {
        if (d.id != id) continue;
        DocumentEdit edit(*this, "Move");
        if (moveSelection(edit, d.v, 0) == 0) edit.cancel();
        edit.notify(HintRows | HintIncremental);
        return;
    }
}

void CVornCADDoc::rotateCommand(int id) {
    for (const Turn& t : kTurns) {
        if (t.id != id) continue;
        const Mat3 R = fromAxisAngle(t.axis, t.sign * settings().currentRotAngle());
        DocumentEdit edit(*this, "Rotate");
        if (rotateSelection(edit, R, 0) == 0) edit.cancel();
        edit.notify(HintRows | HintIncremental);
        return;
    }
}

void CVornCADDoc::dragMoveSelection(const Vec3& v) {
    if (countSelected(COUNT_GEOMETRIC) == 0) return;
    DocumentEdit edit(*this, "Move");
    if (moveSelection(edit, v, 1) == 0) {
        edit.cancel();
        return;
    }
    edit.notify(HintRows | HintIncremental);
}

void CVornCADDoc::dragCopySelection(const Vec3& v) {
    if (activeModel().selection.empty()) return;  // else the old buffer would be pasted
    DocumentEdit edit(*this, "Drag Copy");  // before the copy sorts the selection
    copySelection();
    if (!pasteQuietly(edit)) {
        edit.notify(HintAll);
        return;
    }
    moveSelection(edit, v, 1);
    edit.notify(incrementalHint());
}

// Only the points a primitive holds have a meaning; a part reference has no vertices.
void CVornCADDoc::dragVertex(int vertex, const Vec3& v) {
    ElementList& m = activeModel();
    if (m.selection.size() != 1 || vertex < 0 || vertex > 3) return;
    ModelElement* e = m.selection.front();
    if (!e->geometric || !e->isPrimitive() || vertex >= e->heldPointCount()) return;
    DocumentEdit edit(*this, "Move Point");
    edit.touch(*e);
    if (!changeGeometryInRange([&] { e->moveVertex(vertex, v, placement()); })) {
        edit.cancel();
        return;
    }
    edit.notify(HintRows | HintIncremental);
}

PlacementOptions CVornCADDoc::placement() const { return placementOptionsFrom(settings()); }

ViewHintSet CVornCADDoc::incrementalHint() const {
    return settings().drawToSelection ? static_cast<ViewHintSet>(HintAll) : static_cast<ViewHintSet>(HintIncremental);
}

}  // namespace talvo
