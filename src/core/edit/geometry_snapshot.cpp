/*
 * Copies element geometry by value but holds raw pointers to the elements, so they must outlive
 * the snapshot. A caller takes it, makes its change, then calls restore() if fitsFile() is false.
 */
#include "edit/geometry_snapshot.h"

#include "geometry/part_element.h"
#include "geometry/value_limits.h"

namespace talvo {

GeometrySnapshot::GeometrySnapshot(const std::vector<ModelElement*>& elements) {
    saved_.reserve(elements.size());
    for (ModelElement* e : elements) {
        if (!e->geometric) continue;
        Saved s{e, {}, e->position, e->matrix, e->identityMatrix};
        for (int k = 0; k < 4; ++k) s.points[k] = e->points[k];
        saved_.push_back(s);
    }
}

// Tests the live elements, not the saved copies; true when none were kept.
bool GeometrySnapshot::fitsFile() const {
    for (const Saved& s : saved_) {
        const ModelElement& e = *s.element;
        // Unqualified, the member of the same name would hide the free functions.
        if (!talvo::fitsFile(e.position) || !talvo::fitsFile(e.matrix)) return false;
        for (int k = 0; k < e.heldPointCount(); ++k)
            if (!talvo::fitsFile(e.points[k])) return false;
    }
    return true;
}

void GeometrySnapshot::restore() const {
    for (const Saved& s : saved_) {
        ModelElement& e = *s.element;
        for (int k = 0; k < 4; ++k) e.points[k] = s.points[k];
        e.position = s.position;
        e.matrix = s.matrix;
        e.identityMatrix = s.identityMatrix;
        // Comes last, so the part is notified with its old matrix already back.
        if (e.type == TYPE_PART) static_cast<PartElement&>(e).matrixChanged();
    }
}

}  // namespace talvo
