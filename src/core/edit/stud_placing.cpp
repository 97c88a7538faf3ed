// Parts placed on the studs of others: dropped, dragged or attached by talvo-cli.
#include "app/settings.h"
#include "common/context.h"
#include "edit/document.h"
#include "edit/stud_landing.h"
#include "geometry/element_list.h"
#include "geometry/part_element.h"
#include "ldraw/part_cache.h"
#include "library/part_index.h"

namespace talvo {

Mat3 CVornCADDoc::newPartMatrix() const { return activeModel().newPartMatrix(-1, placement()); }

// Adds nothing and returns false outside edit mode, for handle 0 and for a handle the part index
// has no name for.
bool CVornCADDoc::addPartLanded(PartHandle handle, const Landing& landing) {
    if (!editMode_ || handle == 0) return false;
    const std::string* name = partIndex().name(handle);
    if (!name) return false;
    return addPartReference(*name, -1, Vec3(), false, handleCategory(handle) == kCategoryDocument, &landing);
}

bool CVornCADDoc::moveSelectedPartTo(const Landing& landing) {
    PartElement* part = singleSelectedPart();
    if (!editMode_ || !part) return false;
    DocumentEdit edit(*this, "Move");
    // The edit is told of the part before its position and matrix are overwritten.
    edit.touch(*part);
    standAsLanded(*part, landing);
    edit.notify(HintRows | HintIncremental);
    return true;
}

bool CVornCADDoc::attachPart(const std::string& fileName, int32_t colour, int target, int stud, int quarterTurns) {
    if (!editMode_) return false;
    const ModelElement* on = activeModel().at(target);
    // From here on every return gives the definition back with release().
    ElementList* definition = partCache().acquire(fileName);
    if (!definition) return false;
    if (partCache().wasMissing(fileName)) {  // kept as an empty definition: nothing to stand on a stud
        partCache().release(definition->handle);
        ui().message("the part " + fileName + " could not be loaded", MessageIcon::Error);
        return false;
    }
    LandingAsk ask;
    ask.definition = definition;
    // The new part starts with the target's orientation, so quarter turns count from there: a
    // target turned 90 degrees about the stud's axis plus one quarter turn makes 180.
    ask.rotation = on ? on->matrix : Mat3();
    ask.quarterTurns = quarterTurns;
    // A fixed receptor leaves grab and aim without effect, so neither is filled in.
    ask.receptor = 0;
    const LandingResult result = landOnStud(activeModel(), target, stud, ask);
    // Released only after the landing is worked out, because ask points to the definition.
    partCache().release(definition->handle);
    if (!result.landing) {
        ui().message(refusalText(result.refusal, target, stud), MessageIcon::Error);
        return false;
    }
    return addPartReference(fileName, -1, Vec3(), false, true, &*result.landing, colour);
}

}  // namespace talvo
