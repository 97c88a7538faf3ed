// How the elements draw themselves into a renderer: the primitives, part references (with
// their definitions walked below them), CLEAR, BFC and BUFEXCHG. The geometry files hold no
// renderer code; the draw operations declared there are defined here.
#include "render/element_drawing.h"

#include <algorithm>
#include <cmath>

#include "color/color_table.h"
#include "common/part_handle.h"
#include "geometry/element_list.h"
#include "geometry/meta_elements.h"
#include "geometry/part_element.h"
#include "geometry/primitive_elements.h"
#include "geometry/state_statements.h"
#include "render/frame_recorder.h"
#include "render/prepared_definition.h"
#include "render/renderer.h"

namespace talvo {

namespace {

// Definitions with at least this much to draw are first tested for lying wholly behind what
// is drawn (for smaller ones the test costs more than it saves).
constexpr int kHiddenTestWeight = 100;

// Every primitive of a model lands within its vertices' pixels, each at most one pixel from
// x·sx + ox (rounding or truncation); boxes on the screen are widened by two pixels for that.
constexpr double kMargin = 2;

// Colour 5 of the table: the line between the control points of a selected optional line.
constexpr int32_t kControlLineColour = 5;

const ColorTable& tableOf(const Renderer& r, const DrawContext& ctx) {
    return ctx.colourTable ? *ctx.colourTable : r.colourTable();
}

// Colour 24 inside a part of the colour: the table's edge colour, made visible on dark parts
// when the renderer asks for it.
int32_t edgeColourIn(const Renderer& r, int32_t partColour, const ColorTable& table) {
    const int32_t edge = resolveColor(24, partColour, table);
    return r.visibleEdges() ? visibleEdgeColour(partColour, edge, table) : edge;
}

// The primitives by their type code; `place` maps a held point into view space.
template <class Place>
void drawPrimitive(const ModelElement& e, Renderer& r, int32_t id, const DrawContext& ctx, Place place) {
    if (e.hidden) return;
    const int32_t c =
        e.colour == 24 ? edgeColourIn(r, ctx.colour, tableOf(r, ctx)) : resolveColor(e.colour, ctx.colour, tableOf(r, ctx));
    const Vec3* p = e.points;
    switch (e.type) {
        case TYPE_LINE: r.drawLine(c, place(p[0]), place(p[1]), id); break;
        case TYPE_TRIANGLE: {
            const FaceCulling f = faceCulling(ctx);
            r.drawTriangle(c, place(p[0]), place(p[1]), place(p[2]), id, f.cull, f.expectedCw);
            break;
        }
        case TYPE_QUAD: {
            const FaceCulling f = faceCulling(ctx);
            r.drawQuad(c, place(p[0]), place(p[1]), place(p[2]), place(p[3]), id, f.cull, f.expectedCw);
            break;
        }
        case TYPE_OPTLINE:
            if (e.selected) {
                // Always visible while selected, with its control points joined.
                r.drawLine(c, place(p[0]), place(p[1]), id);
                r.drawLine(kControlLineColour, place(p[2]), place(p[3]), id);
            } else {
                r.drawOptionalLine(c, place(p[0]), place(p[1]), place(p[2]), place(p[3]), id);
            }
            break;
        default: break;
    }
}

// Whether the definition is already being drawn further up (it refers to itself).
bool isEnclosing(const DrawLevel* level, const ElementList* model) {
    for (; level; level = level->up)
        if (level->model == model) return true;
    return false;
}

// The colour table of the renderer while a model with a private table draws.
class TableScope {
public:
    TableScope(Renderer& r, const ColorTable* table) : r_(r), saved_(&r.colourTable()), active_(table != nullptr) {
        if (active_) r_.setColourTable(*table);
    }
    ~TableScope() {
        if (active_) r_.setColourTable(*saved_);
    }
    TableScope(const TableScope&) = delete;
    TableScope& operator=(const TableScope&) = delete;

private:
    Renderer& r_;
    const ColorTable* saved_;
    bool active_;
};

void drawDefinition(const PartElement& part, Renderer& r, int32_t id, const DrawContext& ctx, DrawContext& child,
                    bool translated);

// A part reference: its definition placed under the context. With `translated` the context's
// matrix is the identity and points are only moved.
void drawPartReference(const PartElement& part, Renderer& r, int32_t id, const DrawContext& ctx, bool translated) {
    if (part.hidden || !part.definition) return;
    DrawContext child = ctx;
    if (translated) {
        child.translation = ctx.translate(part.position);
        if (!part.identityMatrix) {
            child.matrix = part.matrix;
            child.det = part.orientationSign * ctx.det;
        }
        drawDefinition(part, r, id, ctx, child, part.identityMatrix != 0);
        return;
    }
    child.translation = ctx.place(part.position);
    if (!part.identityMatrix) {
        child.matrix = ctx.matrix * part.matrix;
        child.det = part.orientationSign * ctx.det;
    }
    drawDefinition(part, r, id, ctx, child, false);
}

// The room of a level's points, given back to the scratch however the level ends.
class ScratchLevel {
public:
    ScratchLevel(Renderer::PointScratch& scratch, size_t count) : scratch_(scratch), base_(scratch.used) {
        const size_t needed = base_ + count;
        if (needed > scratch_.points.size()) scratch_.points.resize(std::max(needed, 2 * scratch_.points.size()));
        scratch_.used = needed;
    }
    ~ScratchLevel() { scratch_.used = base_; }
    ScratchLevel(const ScratchLevel&) = delete;
    ScratchLevel& operator=(const ScratchLevel&) = delete;
    // Valid until a deeper level is drawn (the scratch may grow).
    ProjectedPoint* points() { return scratch_.points.data() + base_; }

private:
    Renderer::PointScratch& scratch_;
    size_t base_;
};

// Whether the primitives of a definition, their points projected, cannot draw a pixel: every
// depth under the pixels their points span is already no farther than the nearest of them.
// A face pixel shows only in front of what is there, a line pixel only 2 in front; every depth
// along a primitive lies between those of its points, every pixel within their columns and rows.
bool primitivesHidden(const Renderer& r, const ScreenBounds& b) {
    return b.valid && r.depthsWithin(b.x0, b.y0, b.x1, b.y1, std::min(b.faceZ, b.lineZ + 1));
}

// The items of a prepared definition in their order; without kPrimitives only the part
// references and BFC statements (the primitives are known to draw nothing).
template <bool kPrimitives>
void drawItems(Renderer& r, const PreparedDefinition& def, const DrawContext& parent, DrawContext& child, int32_t id,
               bool translated, ScratchLevel& level) {
    const ColorTable& table = tableOf(r, child);
    const int32_t inherited[3] = {0, resolveColor(16, child.colour, table), edgeColourIn(r, child.colour, table)};
    auto colourOf = [&](const PreparedDefinition::Item& item) {
        return item.inherits ? inherited[item.inherits] : item.colour;
    };
    const char* projected = reinterpret_cast<const char*>(level.points());
    // The projection of a point by its byte offset.
    auto at = [&projected](uint32_t offset) -> const ProjectedPoint& {
        return *reinterpret_cast<const ProjectedPoint*>(projected + offset);
    };
    // Culling and inversion as the next element sees them. Faces only need the culling of their
    // faces, which changes with BFC statements alone; the context carries the state to the
    // elements that read it there (part references and BFC statements).
    const bool parentCull = parent.cull, parentInverted = parent.inverted;
    auto settle = [&] {
        child.cull = parentCull && child.clip;
        child.inverted = child.invertNext != parentInverted;
    };
    settle();
    FaceCulling faces = faceCulling(child);
    for (const PreparedDefinition::Item& item : def.items()) {
        const uint32_t* k = item.point;
        switch (item.kind) {
            case PreparedDefinition::kLine:
                if constexpr (kPrimitives) r.drawProjectedLine(colourOf(item), at(k[0]), at(k[1]), id);
                break;
            case PreparedDefinition::kTriangle:
                if constexpr (kPrimitives)
                    r.drawProjectedTriangle(colourOf(item), at(k[0]), at(k[1]), at(k[2]), id, faces.cull,
                                            faces.expectedCw);
                break;
            case PreparedDefinition::kQuad:
                if constexpr (kPrimitives)
                    r.drawProjectedQuad(colourOf(item), at(k[0]), at(k[1]), at(k[2]), at(k[3]), id, faces.cull,
                                        faces.expectedCw);
                break;
            case PreparedDefinition::kOptionalLine:
                if constexpr (kPrimitives)
                    r.drawProjectedOptionalLine(colourOf(item), at(k[0]), at(k[1]), at(k[2]), at(k[3]), id);
                break;
            case PreparedDefinition::kSelectedOptionalLine:
                if constexpr (kPrimitives) {
                    r.drawProjectedLine(colourOf(item), at(k[0]), at(k[1]), id);
                    r.drawProjectedLine(kControlLineColour, at(k[2]), at(k[3]), id);
                }
                break;
            case PreparedDefinition::kPart:
                settle();
                drawPartReference(static_cast<const PartElement&>(*item.element), r, id, child, translated);
                projected = reinterpret_cast<const char*>(level.points());
                break;
            case PreparedDefinition::kBfc:
                settle();
                item.element->draw(r, id, child);
                child.cull = parentCull && child.clip;
                faces = faceCulling(child);
                continue;  // the only element that leaves an INVERTNEXT pending
            case PreparedDefinition::kNothing: break;
        }
        child.invertNext = false;
    }
}

// The elements of a library definition, from its prepared form: the same drawing as walking the
// elements one by one, each point placed and scaled once. Primitives that cannot show are
// passed over together: the bounds of the points come with their projection, and one look at
// the depths under them is cheaper than the primitives' own tests.
void drawPrepared(Renderer& r, const PreparedDefinition& def, const DrawContext& parent, DrawContext& child,
                  int32_t id, bool translated) {
    const std::vector<Vec3>& held = def.points();
    ScratchLevel level(r.pointScratch(), held.size());
    const bool test = child.skipHiddenParts && def.primitiveCount() > 0;
    ScreenBounds bounds;
    projectPoints(r.projection(), child.matrix, child.translation, translated, held.data(), held.size(), level.points(),
                  test ? &bounds : nullptr, r.wideLanes());
    if (test && primitivesHidden(r, bounds)) {
        if (def.hasParts()) drawItems<false>(r, def, parent, child, id, translated, level);
        return;
    }
    drawItems<true>(r, def, parent, child, id, translated, level);
}

// The reference's new context is made; what follows is the same for draw and drawTranslated.
void drawDefinition(const PartElement& part, Renderer& r, int32_t id, const DrawContext& ctx, DrawContext& child,
                    bool translated) {
    child.colour = resolveColor(part.colour, ctx.colour, tableOf(r, ctx));
    if (r.outline()) {
        drawBoxOutline(r, *part.definition, child, child.colour, id);
        return;
    }
    drawReferencedModel(r, *part.definition, ctx, child, id, translated);
}

}  // namespace

// ---- walking a referenced model -------------------------------------------------------------

namespace {

// Whether a library definition can be left out, its box lying wholly outside the frame or
// behind what is drawn. A box wholly inside the frame spares the parts below it the test.
bool passOver(const Renderer& r, const ElementList& model, DrawContext& child) {
    const bool testHidden = child.skipHiddenParts && preparedDefinition(model).weight() >= kHiddenTestWeight;
    if (!child.skipOffscreenParts && !testHidden) return false;
    const PlacedBox box = placeBox(r, model, child);
    if (child.skipOffscreenParts && box.place == BoxPlace::Outside) return true;
    if (testHidden && boxHidden(r, box)) return true;
    // Whatever the model draws lies within its box: no part below it can lie outside.
    if (box.place == BoxPlace::Inside) child.skipOffscreenParts = false;
    return false;
}

}  // namespace

void drawReferencedModel(Renderer& r, const ElementList& def, const DrawContext& parent, DrawContext& child,
                         int32_t id, bool translated) {
    const ElementList* model = modelToDraw(def, child.studMode);
    if (!model) return;
    const int depth = parent.enclosing ? parent.enclosing->depth + 1 : 1;
    if (depth > kMaxDrawDepth || isEnclosing(parent.enclosing, model)) return;
    // The walk of a split drawing keeps the model for the bands, or walks on into it.
    FrameRecorder* recorder = r.recorder();
    if (recorder) {
        if (recorder->definition(r, def, *model, parent, child, id, translated)) return;
    } else if (hasTrustedBox(*model) && passOver(r, *model, child)) {
        return;
    }

    const DrawLevel level{model, parent.enclosing, depth};
    child.enclosing = recorder ? &recorder->keepLevel(level) : &level;
    enterDefinition(parent, child, *model);
    TableScope tables(r, privateTableOf(*model));

    if (!recorder && hasTrustedBox(*model)) {
        drawPrepared(r, preparedDefinition(*model), parent, child, id, translated);
        return;
    }
    for (const ElementPtr& e : model->elements()) {
        if (!e || e->ghost || e->type == TYPE_CLEAR || e->type == TYPE_BUFEXCHG) continue;
        settleElement(parent, child);
        if (translated) e->drawTranslated(r, id, child);
        else e->draw(r, id, child);
        if (e->type != TYPE_BFC) child.invertNext = false;
    }
}

void drawReferencedModel(Renderer& r, const ElementList& model, const DrawContext& ctx, int32_t id) {
    DrawContext child = ctx;
    drawReferencedModel(r, model, ctx, child, id, false);
}

bool hasTrustedBox(const ElementList& model) { return isValidHandle(model.handle); }

const ElementList* modelToDraw(const ElementList& def, int studMode) {
    if (!def.isStud || studMode >= 3) return &def;
    if (studMode <= 0) return nullptr;
    return studMode == 1 ? def.studLine : def.studSimple;
}

const ColorTable* privateTableOf(const ElementList& model) {
    return model.colors.isShared() ? nullptr : &model.colors.table();
}

void enterDefinition(const DrawContext& parent, DrawContext& child, const ElementList& model) {
    child.winding = parent.inverted ? WINDING_CW : WINDING_CCW;
    child.invertNext = false;
    child.clip = model.bfcState == 2;
    if (const ColorTable* table = privateTableOf(model)) child.colourTable = table;
}

void applyBfc(const BfcElement& bfc, DrawContext& ctx) {
    if (bfc.hidden || bfc.certify != 2) return;
    if (bfc.clip != 0) ctx.clip = bfc.clip == 2;
    if (bfc.winding == 3) ctx.winding = WINDING_NONE;
    else if (bfc.winding == 2) ctx.winding = ctx.inverted ? WINDING_CCW : WINDING_CW;
    else if (bfc.winding == 1) ctx.winding = ctx.inverted ? WINDING_CW : WINDING_CCW;
    ctx.invertNext = bfc.invertNext != 0;
}

void drawBoxOutline(Renderer& r, const ElementList& model, const DrawContext& ctx, int32_t colour, int32_t id) {
    const Vec3 size = model.size();
    if (!(size.x >= 0 && size.y >= 0 && size.z >= 0)) return;  // nothing visible in it
    Vec3 corner[8];
    for (size_t k = 0; k < 8; ++k) corner[k] = ctx.place(model.corners()[k]);
    r.drawBoxEdges(colour, corner, id);
}

PlacedBox placeBox(const Renderer& r, const ElementList& model, const DrawContext& ctx) {
    PlacedBox box;
    const ListBox& bounds = model.composedBounds();
    if (!bounds.box.holdsPoints()) return box;
    // The placed corners reach from the placed centre as far as the matrix's magnitudes take
    // the half size, on each axis.
    const Projection& p = r.projection();
    const Vec3 c = ctx.place(bounds.centre), h = bounds.size * 0.5;
    const double* m = ctx.matrix.m;
    auto reach = [&](int row) {
        return std::fabs(m[3 * row]) * h.x + std::fabs(m[3 * row + 1]) * h.y + std::fabs(m[3 * row + 2]) * h.z;
    };
    const double rx = reach(0), ry = reach(1), rz = reach(2);
    const double x0 = (c.x - rx) * p.sx + p.ox, x1 = (c.x + rx) * p.sx + p.ox;
    const double y0 = (c.y - ry) * p.sy + p.oy, y1 = (c.y + ry) * p.sy + p.oy;
    const double minX = std::min(x0, x1), maxX = std::max(x0, x1), minY = std::min(y0, y1), maxY = std::max(y0, y1);
    box.minX = minX;
    box.maxX = maxX;
    box.minY = minY;
    box.maxY = maxY;
    box.minZ = std::min((c.z - rz) * p.sz, (c.z + rz) * p.sz);
    box.valid = true;
    // Only the rows of the band being drawn count (the whole frame unless the drawing is split).
    if (maxX < -kMargin || maxY < r.bandTop() - kMargin || minX > r.width() + kMargin ||
        minY > r.bandBottom() + kMargin)
        box.place = BoxPlace::Outside;
    else if (minX > kMargin && minY > r.bandTop() + kMargin && maxX < r.width() - 1 - kMargin &&
             maxY < r.bandBottom() - 1 - kMargin)
        box.place = BoxPlace::Inside;
    return box;
}

bool boxHidden(const Renderer& r, const PlacedBox& box) {
    constexpr double kFar = 1e9;
    if (!box.valid || !(box.minZ > -kFar && box.minZ < kFar && box.minX > -kFar && box.maxX < kFar &&
                        box.minY > -kFar && box.maxY < kFar))
        return false;
    // A line's depth is trunc(z - 2.5), a face's trunc(z + 0.5), and the depths along a line or
    // across a face lie between those of its points: none is below floor(minZ - 2.5) - 1 (one
    // unit for the rounding of corners against points). A line pixel shows only where it lies
    // at least 2 in front of what is there, a face pixel only where it lies in front.
    const int32_t lowest = static_cast<int32_t>(std::floor(box.minZ - 2.5)) - 1;
    return r.depthsWithin(static_cast<int>(std::floor(box.minX - kMargin)), static_cast<int>(std::floor(box.minY - kMargin)),
                          static_cast<int>(std::ceil(box.maxX + kMargin)), static_cast<int>(std::ceil(box.maxY + kMargin)),
                          lowest + 1);
}

// ---- the elements ---------------------------------------------------------------------------

void LineElement::draw(Renderer& r, int32_t id, DrawContext& ctx) const {
    drawPrimitive(*this, r, id, ctx, [&ctx](const Vec3& p) { return ctx.place(p); });
}

void LineElement::drawTranslated(Renderer& r, int32_t id, DrawContext& ctx) const {
    drawPrimitive(*this, r, id, ctx, [&ctx](const Vec3& p) { return ctx.translate(p); });
}

void PartElement::draw(Renderer& r, int32_t id, DrawContext& ctx) const { drawPartReference(*this, r, id, ctx, false); }

void PartElement::drawTranslated(Renderer& r, int32_t id, DrawContext& ctx) const {
    drawPartReference(*this, r, id, ctx, true);
}

void ClearElement::draw(Renderer& r, int32_t, DrawContext&) const {
    if (!hidden) r.clearFrame();
}

void ClearElement::drawTranslated(Renderer& r, int32_t id, DrawContext& ctx) const { draw(r, id, ctx); }

void BfcElement::draw(Renderer&, int32_t, DrawContext& ctx) const { applyBfc(*this, ctx); }

void BfcElement::drawTranslated(Renderer& r, int32_t id, DrawContext& ctx) const { draw(r, id, ctx); }

void BufExchgElement::draw(Renderer& r, int32_t, DrawContext&) const {
    if (hidden) return;
    if (retrieve) r.retrieveSlot(bufferLetter);
    else r.storeSlot(bufferLetter);
}

void BufExchgElement::drawTranslated(Renderer& r, int32_t id, DrawContext& ctx) const { draw(r, id, ctx); }

}  // namespace talvo
