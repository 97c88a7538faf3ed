// Where a part connects to others on the 20-unit stud grid: its studs, and its receptors, the
// places under it that take the studs of a part below. Found from the part's own geometry once
// per definition and kept with it (ElementList::keepConnections), as its box is.
//
// Studs are the placements of the stud primitives (studKindOf), wherever they are nested in the
// part's sub-files. Receptors lie on the part's bottom face (the largest y of its box, the part
// standing with its studs up along -y): first one under each of its own upward studs, in the
// order of the studs, then the rest of the 20-unit grid its footprint (the box's x and z extent)
// covers, laid through its studs where it has any; a part without such a grid takes the
// placements of the tube and underside primitives instead.
#pragma once

#include <string_view>
#include <vector>

#include "common/math.h"

namespace talvo {

class ElementList;

// One connection point in the part's frame: the centre of a stud's base or of a receptor on the
// bottom face, and the direction a stud there points (of length 1; -y for a part standing up).
struct ConnectionPoint {
    Vec3 position;
    Vec3 up{0, -1, 0};
};

struct Connections {
    std::vector<ConnectionPoint> studs;
    std::vector<ConnectionPoint> receptors;
    // The placements of tube and underside primitives, for parts that contain this one.
    std::vector<ConnectionPoint> tubes;
};

// What a primitive file is to the connections: a stud, a tube or underside that takes a stud,
// or neither. Names are compared without regard to case, with or without a "48\" or "8\" folder.
enum class StudKind { None, Stud, Tube };
StudKind studKindOf(std::string_view fileName);

// The definition's connections, found when first asked and kept with it until its elements change.
const Connections& connectionsOf(const ElementList& definition);

// The connections found anew (what connectionsOf keeps); nested definitions are asked through
// connectionsOf.
Connections findConnections(const ElementList& definition);

}  // namespace talvo
