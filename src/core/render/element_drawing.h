// Walking a referenced model: what a part reference draws in place of itself, also used by the
// part previews, which draw a part as if a reference placed it.
#pragma once

#include <cstdint>

#include "geometry/bounds.h"
#include "render/draw_context.h"

namespace talvo {

class BfcElement;
class ColorTable;
class ElementList;
class Renderer;

// Definitions nested deeper than this are not drawn (a backstop; models that refer to
// themselves or nest too deep are caught while reading).
constexpr int kMaxDrawDepth = kMaxBoxDepth;

// Draws the elements of a referenced model. `parent` is the context of the reference (its
// cull and inverted flags decide the culling inside); `child` starts as the reference's new
// context (placement and colour set) and is the running context of the model's elements.
// With `translated` the elements draw with drawTranslated (the accumulated matrix is the
// identity). Stud files give way to their replacement by child.studMode; the model's private
// colour table is in effect while its elements draw.
void drawReferencedModel(Renderer& r, const ElementList& model, const DrawContext& parent, DrawContext& child,
                         int32_t id, bool translated);

// The same with the reference's context as the start of the model's own context.
void drawReferencedModel(Renderer& r, const ElementList& model, const DrawContext& ctx, int32_t id);

// The twelve edges of a model's bounding box under the context, as lines; nothing for a model
// without geometry.
void drawBoxOutline(Renderer& r, const ElementList& model, const DrawContext& ctx, int32_t colour, int32_t id);

// The model drawn for a definition: a stud file gives way to its replacement below stud mode 3
// (1 the line stud, 2 the coarse stud, none at 0); every other definition draws as itself.
const ElementList* modelToDraw(const ElementList& def, int studMode);

// The model's own colour table when it has a private one, else null.
const ColorTable* privateTableOf(const ElementList& model);

// The running context of a definition's elements as they begin: the winding counter-clockwise
// (clockwise under an inverting parent), no INVERTNEXT pending, culling switched on by the
// model's certification, and the model's private colour table in effect.
void enterDefinition(const DrawContext& parent, DrawContext& child, const ElementList& model);

// A BFC statement's change of the running context (certified statements that are not hidden
// only): CLIP / NOCLIP, the winding (turned round while inverted), a pending INVERTNEXT.
void applyBfc(const BfcElement& bfc, DrawContext& ctx);

// Library files never change once read, and the document's models keep nothing of their
// elements across a change (ModelSet::dropCaches): the boxes and prepared forms of both can be
// trusted for skipping and drawing them. Lists outside the part cache (the model drawn at the
// top, previews' own lists) are always walked.
bool hasTrustedBox(const ElementList& model);

// Where the model's composed bounding box under the context lies against the frame (or the band
// of rows the renderer draws), with a margin that covers the rounding of every primitive: wholly
// outside, across an edge, or wholly inside.
enum class BoxPlace { Outside, Across, Inside };
struct PlacedBox {
    BoxPlace place = BoxPlace::Across;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;  // pixel positions of the corners, unrounded
    double minZ = 0;                                 // the nearest corner's depth, scaled, unrounded
    bool valid = false;                              // false for a model without geometry
};
PlacedBox placeBox(const Renderer& r, const ElementList& model, const DrawContext& ctx);

// Whether nothing of the model can show: every pixel its box covers already holds a depth no
// farther than the nearest depth any of its faces or lines could have.
bool boxHidden(const Renderer& r, const PlacedBox& box);

}  // namespace talvo
