// Drawing a model into a renderer: the walk over its top-level elements (building steps in view
// mode; selection, hidden elements and stud modes in edit mode), and drawing the active model
// of a document into a pane, the same code for the editor's panes and for talvo-cli.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/math.h"
#include "geometry/element_list.h"
#include "geometry/step_walk.h"
#include "render/draw_context.h"
#include "render/view_camera.h"

namespace talvo {

class DibImage;
class ElementList;
class Renderer;

// The options the drawing takes from the settings (filled by drawSettingsFrom of
// app/current_options.h).
struct DrawSettings {
    int apvt = 0;                // added parts: 0 off, 1 half brightness, 2 grey, 3 every second pixel
    int studMode = 2;            // edit drawing: 0 none, 1 lines, 2 coarse, 3 normal
    bool enableBfc = false;      // back-face culling of certified parts
    bool drawToSelection = false;
    int backgroundColour = 15;   // colour number; values outside 0..31 stand for 15
    int32_t previewColour = 0;   // what colour 16 of the top level stands for
    bool shading = true;
    bool visibleEdges = false;  // edges of dark parts lighter (Renderer::setVisibleEdges)
    int64_t primitiveBudget = 200000000;  // more primitives than this are drawn as boxes

    // The background colour actually used.
    int32_t background() const { return backgroundColour >= 0 && backgroundColour <= 31 ? backgroundColour : 15; }
};

// How one model's top-level elements are walked.
struct ModelDrawOptions {
    bool editDrawing = false;  // edit mode: every step, selection, stud modes
    bool withSelection = false;
    // View mode: the steps drawn, from 1; lastStep -1 draws to the end.
    int firstStep = 1;
    int lastStep = -1;
    bool enableBfc = false;
    bool drawToSelection = false;
    int studMode = 3;
};

// Before a top-level element draws: the pending INVERTNEXT and whether culling applies (only
// part references are ever culled at the top).
inline void prepareTopElement(DrawContext& ctx, const ModelElement& e, bool enableBfc) {
    ctx.inverted = ctx.invertNext;
    ctx.cull = enableBfc && e.type == TYPE_PART && ctx.clip;
}

// After a top-level element: an INVERTNEXT applies to the next element only.
inline void finishTopElement(DrawContext& ctx, const ModelElement& e) {
    if (e.type != TYPE_BFC) ctx.invertNext = false;
}

// Calls fn(position, element, inRange) for every element that is not hidden, up to the
// boundary that ends the last step of the options; inRange tells whether it lies in the steps
// drawn (from firstStep).
template <class Fn>
void forEachInSteps(const ElementList& model, const ModelDrawOptions& o, Fn fn) {
    if (o.lastStep == 0) return;
    forEachStepPlace(model, [&](size_t i, const ModelElement& e, StepPlace place) {
        if (place.boundary && o.lastStep > 0 && place.boundaries >= o.lastStep) return false;
        if (!e.hidden) fn(static_cast<int32_t>(i), e, place.boundaries >= o.firstStep - 1);
        return true;
    });
}

// The element identifier of a top-level element is its position in the model; every pixel of a
// part reference carries the identifier of the reference.
//
// View mode: the elements of the step range, CLEAR and BUFEXCHG acting on the frame, the
// picture of the last BACKGROUND statement passed tiled into the pixels left empty. BFC
// statements before the range still set the culling state, so a range drawn on its own is
// culled as it is within the whole model.
// Edit mode: every element but the hidden ones; CLEAR and BUFEXCHG are ignored. With the
// selection, the selected elements are drawn last, on a saved copy of the rest (the renderer's
// backup): when a backup exists and something is selected, only the selection is drawn over
// it. Throws CVCError "Memory problems!" when the backup cannot be saved.
void drawModel(Renderer& r, ElementList& model, const DrawContext& top, const ModelDrawOptions& options);

// The top context of a model: the view matrix, the preview colour for 16, the model's table.
DrawContext topContext(const ElementList& model, const Mat3& view, int32_t previewColour);

// The picture of a BACKGROUND statement, kept with the model: the bare name (after the last
// separator) is compared with the picture loaded before; otherwise the file is looked for as
// written and by its bare name in the folder (the working folder when it is empty), and by its
// bare name in the Bitmap folder of the library, each without regard to case. Null when none
// opens or it is no 24-bit BMP.
const DibImage* loadBackgroundPicture(ElementList& model, const std::string& name, const std::filesystem::path& folder,
                                      const std::filesystem::path& libraryBase);

// What the document says about its active model.
struct ActiveModelView {
    ElementList* model = nullptr;
    bool editMode = false;
    int step = 1;       // view mode: the step shown, from 1
    int stepCount = 1;  // the steps the document counts (one more than the model has with APVT on)
};

// What the pane says: its client size and camera.
struct PaneView {
    int clientWidth = 0, clientHeight = 0;
    Mat3 matrix;  // the pane's view matrix (before the ROTSTEP statements of view mode)
    double zoom = 1;
    int panX = 0, panY = 0;
};

// Kept by each pane between redraws: what its frame holds.
struct PaneDrawState {
    int drawnStep = 0;  // view mode: the last step drawn into the frame, 0 for none
    bool editFrame = false;
    // The primitives the last redraw was to draw, and whether there were more than the budget
    // (its parts were then drawn as boxes).
    int64_t primitives = 0;
    bool asBoxes = false;
    // View mode: the box the last full redraw was fitted to, of the model with the stamp
    // (ElementList::cacheStamp) under the matrix, for redraws of the same view.
    uint64_t boxStamp = 0;
    Mat3 boxMatrix;
    ViewBox box;
};

// While it lives, the renderer draws the parts as boxes (its outline mode) when asked to; then
// its own outline setting is back.
class PartsAsBoxes {
public:
    PartsAsBoxes(Renderer& r, bool boxes);
    ~PartsAsBoxes();
    PartsAsBoxes(const PartsAsBoxes&) = delete;
    PartsAsBoxes& operator=(const PartsAsBoxes&) = delete;

private:
    Renderer& r_;
    bool outline_;
};

// What a pane says when its parts were drawn as boxes for having more primitives than the
// budget ("Parts drawn as boxes: N primitives are more than the budget of B"), else nothing.
std::string boxesMessage(const PaneDrawState& state, const DrawSettings& settings);

// Draws the active model into a pane's renderer: the canvas is the client size rounded down to
// multiples of 4. A full redraw begins a new frame (background colour, projection: the camera
// in edit mode, the model fitted in view mode); otherwise view mode adds the new steps to the
// frame and edit mode draws the selection on the saved copy. With APVT on, earlier steps are
// dimmed. A redraw that cannot be done on the frame as it stands becomes a full one, as does
// a step whose ROTSTEP view differs from the step before. A model with nothing to draw gives a
// frame filled with the background's primary colour. The renderer's flags (wireframe,
// outline, identifiers) are the pane's, except that the parts are drawn as boxes (outline)
// while the steps drawn hold more primitives than the budget. Returns whether the redraw was
// full; throws CVCError "Memory problems!" when the frame cannot be had.
bool drawActiveModel(Renderer& r, PaneDrawState& state, const ActiveModelView& doc, const PaneView& pane,
                     bool fullRedraw, const DrawSettings& settings);

// The view-space box of a model's visible geometry, the same to the last bit as
// viewSpaceBox (view_camera.h) but found from the boxes the definitions keep (modelBox).
ViewBox modelViewBox(const ElementList& model, const Mat3& view);

// The view orientation of a model at a step (its ROTSTEP statements applied to the pane's).
Mat3 viewMatrixAtStep(const ElementList& model, const Mat3& pane, int step);

}  // namespace talvo
