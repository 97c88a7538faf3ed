// The state handed down the element tree while a model is drawn. Every level works on its own
// copy: a part reference makes a new context for its definition's elements.
#pragma once

#include <cstdint>

#include "common/math.h"

namespace talvo {

class ColorTable;
class ElementList;
struct DrawLevel;

// Vertex order of the faces that follow, as the BFC statements set it.
enum Winding : int {
    WINDING_UNSET = 0,
    WINDING_CCW = 1,
    WINDING_CW = 2,
    WINDING_NONE = 3,  // NOWIND: faces are not culled
};

struct DrawContext {
    // A point p of the current model is drawn at matrix·p + translation (view space).
    Vec3 translation;
    Mat3 matrix;
    // Effective colour of the enclosing part reference: what 16 and 24 inherit from.
    int32_t colour = 0;
    // Sign of the determinant of the accumulated matrix: 1, 0 or -1.
    int det = 1;
    // Back-face culling applies to the element being drawn.
    bool cull = false;
    // The element is drawn mirrored in the BFC sense.
    bool inverted = false;
    // Culling switch of the current model (CLIP / NOCLIP).
    bool clip = true;
    int winding = WINDING_CCW;
    // An INVERTNEXT statement was just seen.
    bool invertNext = false;
    // The colour table in effect; null means the renderer's current table.
    const ColorTable* colourTable = nullptr;
    // Stud files are drawn as themselves at 3; below 3 their replacement of that stud mode is
    // drawn instead (0 none, 1 the line stud, 2 the coarse stud). Only edit drawing lowers it.
    int studMode = 3;
    // Part references whose library definition lies wholly outside the frame are skipped
    // (the picture is the same either way; off only to measure what the test saves).
    bool skipOffscreenParts = true;
    // The same for library definitions with much to draw whose box lies wholly behind what is
    // drawn already.
    bool skipHiddenParts = true;
    // The chain of definitions being drawn further up, so that a model that refers to itself
    // (through sub-models) is not walked again.
    const DrawLevel* enclosing = nullptr;

    // The context at the top of a drawing: the pane's view matrix, the colour standing in for
    // the main colour, the drawn model's table.
    static DrawContext top(const Mat3& view, int32_t colour, const ColorTable* table) {
        DrawContext c;
        c.matrix = view;
        c.det = orientationSign(view);
        c.colour = colour;
        c.colourTable = table;
        return c;
    }

    Vec3 place(const Vec3& p) const { return matrix * p + translation; }
    Vec3 translate(const Vec3& p) const { return p + translation; }
};

// One definition being drawn, linked to the one that refers to it.
struct DrawLevel {
    const ElementList* model = nullptr;
    const DrawLevel* up = nullptr;
    int depth = 0;
};

// Culling and inversion as the next element of a definition sees them: culling where the
// reference is culled and the definition clips, inverted where the reference or a pending
// INVERTNEXT (not both) turns it round.
inline void settleElement(const DrawContext& parent, DrawContext& child) {
    child.cull = parent.cull && child.clip;
    child.inverted = child.invertNext != parent.inverted;
}

// What a triangle or quadrilateral hands to the renderer about its culling.
struct FaceCulling {
    bool cull = false;
    bool expectedCw = false;  // faces seen clockwise on the screen are the front faces
};

// Faces are culled when culling applies, a winding is known and the placement is not
// degenerate; a mirroring placement swaps which screen orientation is the front.
inline FaceCulling faceCulling(const DrawContext& c) {
    FaceCulling f;
    f.cull = c.cull && (c.winding == WINDING_CCW || c.winding == WINDING_CW) && c.det != 0;
    f.expectedCw = c.det < 0 ? c.winding == WINDING_CCW : c.winding == WINDING_CW;
    return f;
}

}  // namespace talvo
