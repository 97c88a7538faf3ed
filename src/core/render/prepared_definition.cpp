/*
 * Flattens an element list into shared points and small records, in one pass over the elements.
 * Primitives store offsets into the points, while part and BFC records point back at their
 * elements, so the list must outlive the form and stay unchanged. preparedDefinition builds it at
 * the first request and afterwards returns what the list keeps.
 */
#include "render/prepared_definition.h"

#include <memory>
#include <unordered_map>

#include "geometry/part_element.h"
#include "geometry/point_bits.h"
#include "geometry/primitive_elements.h"
#include "geometry/state_statements.h"
#include "render/projection.h"

namespace talvo {

namespace {

PreparedDefinition::Kind primitiveKind(const ModelElement& e) {
    switch (e.type) {
        case TYPE_LINE: return PreparedDefinition::kLine;
        case TYPE_TRIANGLE: return PreparedDefinition::kTriangle;
        case TYPE_QUAD: return PreparedDefinition::kQuad;
        case TYPE_OPTLINE: return e.selected ? PreparedDefinition::kSelectedOptionalLine : PreparedDefinition::kOptionalLine;
        default: return PreparedDefinition::kNothing;
    }
}

}  // namespace

PreparedDefinition::PreparedDefinition(const ElementList& model) {
    // Points are shared only when they are the same to the bit, so that every primitive is
    // drawn from exactly the coordinates it holds.
    std::unordered_map<PointBits, uint32_t, PointBitsHash> seen;
    auto pointIndex = [&](const Vec3& v) {
        // The size is read before the insertion, so a new point gets the index it is about to take
        // in points_; a known one keeps its old index.
        const auto [at, added] = seen.try_emplace(bitsOf(v), static_cast<uint32_t>(points_.size()));
        if (added) points_.push_back(v);
        return at->second;
    };
    auto addNothing = [&] {
        // One is as good as several: all it does is end an INVERTNEXT.
        if (items_.empty() || items_.back().kind != kNothing) items_.emplace_back();
    };
    items_.reserve(model.count());
    for (const ElementPtr& e : model.elements()) {
        // These leave no record at all, so an INVERTNEXT before them still reaches the element
        // that follows.
        if (!e || e->ghost || e->type == TYPE_CLEAR || e->type == TYPE_BUFEXCHG) continue;
        if (e->type == TYPE_BFC) {
            // Neither drawn nor ending an INVERTNEXT when it changes nothing.
            const auto* bfc = dynamic_cast<const BfcElement*>(e.get());
            if (!bfc || bfc->hidden || bfc->certify != 2) continue;
            Item item;
            item.kind = kBfc;
            item.element = bfc;
            items_.push_back(item);
        } else if (dynamic_cast<const LineElement*>(e.get()) && !e->hidden && primitiveKind(*e) != kNothing) {
            Item item;
            item.kind = primitiveKind(*e);
            item.colour = e->colour;
            item.inherits = e->colour == 16 || e->colour == -1 ? 1 : e->colour == 24 ? 2 : 0;
            const uint32_t first = pointIndex(e->points[0]);
            if (firstPrimitivePoint_ < 0) firstPrimitivePoint_ = static_cast<int>(first);
            // Offsets rather than indices: the third distinct point is stored as 2 *
            // sizeof(ProjectedPoint). The first point was looked up above and is not looked up
            // again.
            for (int k = 0; k < e->heldPointCount(); ++k)
                item.point[k] = (k == 0 ? first : pointIndex(e->points[k])) * static_cast<uint32_t>(sizeof(ProjectedPoint));
            weight_ += 1;
            ++primitives_;
            items_.push_back(item);
        } else if (dynamic_cast<const PartElement*>(e.get()) && !e->hidden && e->definition) {
            Item item;
            item.kind = kPart;
            // A part counts as 40 primitives whatever its definition holds, as nothing below it is
            // visited here.
            weight_ += 40;
            hasParts_ = true;
            item.colour = e->colour;
            item.element = e.get();
            items_.push_back(item);
        } else {
            // Hidden primitives and parts, parts without a definition and other element types end
            // up here.
            addNothing();
        }
    }
    points_.shrink_to_fit();
    items_.shrink_to_fit();
}

const PreparedDefinition& preparedDefinition(const ElementList& model) {
    const DrawCache* cache = model.drawCache();
    // The pointer handed back by setDrawCache is used, not the object built here, so the reference
    // is to the form the list holds.
    if (!cache) cache = model.setDrawCache(std::make_unique<PreparedDefinition>(model));
    // The cast is unchecked: it relies on a list's draw cache being a PreparedDefinition and no
    // other DrawCache.
    return static_cast<const PreparedDefinition&>(*cache);
}

}  // namespace talvo
