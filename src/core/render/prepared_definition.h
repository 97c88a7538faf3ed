// A library definition in the form its drawing walks through: each distinct point once, so that
// a placement moves and scales it once however many primitives share it, and the elements as
// small records in their order, without a virtual call each.
#pragma once

#include <cstdint>
#include <vector>

#include "common/math.h"
#include "geometry/element_list.h"

namespace talvo {

class ModelElement;

class PreparedDefinition final : public DrawCache {
public:
    enum Kind : uint8_t {
        kNothing,               // draws nothing, but ends an INVERTNEXT like any element but BFC
        kLine,
        kTriangle,
        kQuad,
        kOptionalLine,
        kSelectedOptionalLine,  // drawn as a line with its control points joined
        kPart,
        kBfc,
    };
    struct Item {
        Kind kind = kNothing;
        // Primitives: what the colour stands for, 0 itself, 1 the main colour (16 and -1),
        // 2 the edge colour (24).
        uint8_t inherits = 0;
        int32_t colour = 0;
        // Points: their places in points() times the size of a ProjectedPoint (the byte offset
        // of its projection); parts and BFC statements: the element.
        union {
            uint32_t point[4];
            const ModelElement* element;
        };
        Item() : point{0, 0, 0, 0} {}
    };

    // The form of a list whose elements no longer change. Ghosts, CLEAR and BUFEXCHG are left
    // out (a referenced model does not draw them), as are BFC statements that change nothing;
    // hidden primitives and parts, and parts without a definition, become kNothing.
    explicit PreparedDefinition(const ElementList& model);

    const std::vector<Vec3>& points() const { return points_; }
    const std::vector<Item>& items() const { return items_; }
    // The first point of the first primitive, -1 without one.
    int firstPrimitivePoint() const { return firstPrimitivePoint_; }
    // A rough measure of the drawing work below this definition.
    int weight() const { return weight_; }
    // The lines, faces and optional lines of the definition itself, and whether it refers to parts.
    int primitiveCount() const { return primitives_; }
    bool hasParts() const { return hasParts_; }

private:
    int firstPrimitivePoint_ = -1;
    int weight_ = 0;
    int primitives_ = 0;
    bool hasParts_ = false;
    std::vector<Vec3> points_;
    std::vector<Item> items_;
};

// The prepared form kept with the list, made on first use (also while other threads draw).
const PreparedDefinition& preparedDefinition(const ElementList& model);

}  // namespace talvo
