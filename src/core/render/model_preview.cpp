/*
 * Draws one model fitted into a frame of its own, a thumbnail being the square case, and turns
 * mouse drags into view matrices.
 */
#include "render/model_preview.h"

#include "color/color_table.h"
#include "common/context.h"
#include "render/draw_context.h"
#include "render/element_drawing.h"
#include "render/model_drawing.h"
#include "render/renderer.h"

namespace talvo {

bool drawFittedModel(Renderer& r, const ElementList& model, const Mat3& matrix, const ViewBox& box, int width,
                     int height, const PreviewLook& look) {
    r.setBackgroundColour(look.background);
    if (r.idsEnabled()) r.enableIds(false);
    if (!r.beginFrame(width, height, look.shading)) return false;
    r.setProjection(viewModeProjection(box.lo, box.hi, width, height));
    DrawContext ctx = DrawContext::top(matrix, look.colour, &defaultColorTable());
    ctx.cull = look.enableBfc;
    // Named so that it lives until the return: its destructor puts the outline setting back only
    // after the drawing.
    const PartsAsBoxes boxes(r, primitiveCount(model) > look.primitiveBudget);
    drawReferencedModel(r, model, ctx, Renderer::kNoId);
    return true;
}

bool drawThumbnail(Renderer& r, const ElementList& part, const Mat3& view3D, int size, const PreviewLook& look) {
    return drawFittedModel(r, part, view3D, modelViewBox(part, view3D), size, size, look);
}

Vec3 previewDragAngles(int x0, int y0, int x, int y, int width, int height, bool aboutZ) {
    // The full height is half a turn: 50 pixels down of 200 give 45 degrees.
    const double a = height > 0 ? (y - y0) * 180.0 / height : 0;
    const double b = width > 0 ? (x0 - x) * 180.0 / width : 0;
    return aboutZ ? Vec3(a, 0, b) : Vec3(a, b, 0);
}

// Multiplying from the left turns about the view's axes; start stays the matrix at the press,
// since the angles count from there.
Mat3 turnedMatrix(const Vec3& angles, const Mat3& start) { return fromAngles(angles.x, angles.y, angles.z) * start; }

}  // namespace talvo
