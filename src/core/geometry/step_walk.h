// Walking a model's elements with the step each stands in. A step ends at a step boundary (an
// element with stepBreak set) that follows some content; boundaries before any content do not
// count, so a model that begins with STEP still begins with step 1.
#pragma once

#include <cstddef>

#include "geometry/element_list.h"

namespace talvo {

// Where an element stands: the step boundaries counted up to and including it, and whether it
// is one of them. Its step, from 1, is boundaries + 1 (a boundary: the step it opens).
struct StepPlace {
    int boundaries = 0;
    bool boundary = false;
};

// Calls visit(position, element, place) for every element in file order, returning false as
// soon as a visit returns false (and true when every visit did).
template <class Visit>
bool forEachStepPlace(const ElementList& model, Visit visit) {
    StepPlace place;
    bool contentSeen = false;
    const auto& elements = model.elements();
    for (size_t i = 0; i < elements.size(); ++i) {
        const ModelElement* e = elements[i].get();
        if (!e) continue;
        place.boundary = !e->content && e->stepBreak && contentSeen;
        if (e->content) contentSeen = true;
        if (place.boundary) ++place.boundaries;
        if (!visit(i, *e, place)) return false;
    }
    return true;
}

}  // namespace talvo
