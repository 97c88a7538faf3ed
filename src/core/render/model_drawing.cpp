/*
 * Draws the active model into a pane, from the choice of what to redraw down to the walk over its
 * elements. drawActiveModel() decides whether the frame is begun anew or added to, sets the
 * projection and calls drawModel(), which goes either through the steps or through the edit
 * drawing with its selection on top. Both walk inside callbacks given to Renderer::drawSplit(), so
 * a walk starts from its own copy of the top context. PaneDrawState carries the last step drawn,
 * the mode and the fitted box from one redraw to the next, and a redraw that is not full depends
 * on them.
 */
#include "render/model_drawing.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "color/color_table.h"
#include "common/context.h"
#include "common/error.h"
#include "geometry/element_list.h"
#include "geometry/state_statements.h"
#include "ldraw/part_cache.h"
#include "library/library_files.h"
#include "render/background_file.h"
#include "render/dib_image.h"
#include "render/element_drawing.h"
#include "render/prepared_definition.h"
#include "render/renderer.h"
#include "render/view_camera.h"

namespace talvo {

DrawContext topContext(const ElementList& model, const Mat3& view, int32_t previewColour) {
    return DrawContext::top(view, previewColour, &model.colors.table());
}

Mat3 viewMatrixAtStep(const ElementList& model, const Mat3& pane, int step) {
    // Step 0 stands for the view before any step, so at step 1 drawActiveModel() compares against
    // the plain pane matrix.
    if (step < 1) return pane;
    return rotStepViewMatrix(model, pane, step);
}

namespace {

void drawElement(Renderer& r, const ModelElement& e, int32_t id, DrawContext& ctx, bool translated) {
    if (translated) e.drawTranslated(r, id, ctx);
    else e.draw(r, id, ctx);
}

void drawSteps(Renderer& r, ElementList& model, const DrawContext& top, const ModelDrawOptions& o, bool translated) {
    // The picture of the last BACKGROUND statement passed, and the slots a STORE may fill.
    const std::string* background = nullptr;
    // Gathered in a pass of its own, because drawSplit() takes the slots together with the
    // callback, before anything is drawn.
    unsigned stores = 0;
    forEachInSteps(model, o, [&](int32_t, const ModelElement& e, bool inRange) {
        // Taken whether in range or not, so the last statement the walk passes wins, even one from
        // a step already in the frame.
        if (e.type == TYPE_BACKGROUND) background = &e.text;
        // The low three bits of bufferLetter choose the bit: a value of 3 sets bit 3, which adds 8
        // to the mask.
        if (inRange && e.type == TYPE_BUFEXCHG && !static_cast<const BufExchgElement&>(e).retrieve)
            stores |= 1u << (static_cast<const BufExchgElement&>(e).bufferLetter & 7);
    });
    r.drawSplit(
        [&](Renderer& band) {
            DrawContext ctx = top;
            forEachInSteps(model, o, [&](int32_t id, const ModelElement& e, bool inRange) {
                if (e.type == TYPE_BACKGROUND) return;
                prepareTopElement(ctx, e, o.enableBfc);
                // Elements out of range still go through prepareTopElement() and
                // finishTopElement(), and BFC statements are followed, so that the first element
                // drawn finds the context the earlier ones left.
                if (inRange || e.type == TYPE_BFC) drawElement(band, e, id, ctx, translated);
                finishTopElement(ctx, e);
            });
        },
        stores);
    if (!background) return;
    // Pictures named in the document are looked for beside its file.
    if (const DibImage* picture =
            loadBackgroundPicture(model, *background, partCache().documentFolder(), partCache().libraryFolder()))
        r.drawBackgroundImage(*picture);
}

// A selected element waiting to be drawn over the rest, with the state it has in the model.
struct PendingSelected {
    const ModelElement* element;
    int32_t id;
    DrawContext ctx;
};

// Walks the edit drawing: the context through every element that is not hidden (CLEAR and
// BUFEXCHG are ignored), drawing with `draw` set the elements before the end of the walk that
// are not drawn with the selection; the selected ones are added to `pending` when given.
void walkEdit(Renderer& r, const ElementList& model, const DrawContext& top, const ModelDrawOptions& o,
              bool translated, bool draw, std::vector<PendingSelected>* pending) {
    bool walking = draw;
    DrawContext ctx = top;
    const auto& elements = model.elements();
    for (size_t i = 0; i < elements.size(); ++i) {
        const ModelElement* e = elements[i].get();
        // Skipped elements still count in i, so an id remains the element's position in the model.
        if (!e || e->hidden || e->type == TYPE_CLEAR || e->type == TYPE_BUFEXCHG) continue;
        const auto id = static_cast<int32_t>(i);
        prepareTopElement(ctx, *e, o.enableBfc);
        const bool selected = o.withSelection && e->selected;
        if (selected) {
            // The context is copied between prepareTopElement() and finishTopElement(), as it
            // stands for this element; drawEdit() can then draw it later and in another order.
            if (pending) pending->push_back({e, id, ctx});
            // Ends the drawing but not the walk: the context is followed to the end, and selected
            // elements further on are still collected.
            if (o.drawToSelection) walking = false;
        }
        // BFC statements only change the context: they are followed everywhere, so that every
        // element keeps the culling state it has in the model.
        if (e->type == TYPE_BFC) e->draw(r, id, ctx);
        else if (walking && !selected) drawElement(r, *e, id, ctx, translated);
        finishTopElement(ctx, *e);
    }
}

void drawEdit(Renderer& r, ElementList& model, const DrawContext& top, const ModelDrawOptions& o, bool translated) {
    const bool selection = o.withSelection && !model.selection.empty();
    // The backup holds the model without its selection, so restoring it saves the walk over the
    // rest. If restoring fails, everything is drawn as if there were none.
    const bool restored = selection && r.hasBackup() && r.restoreBackup();
    if (!restored) r.drawSplit([&](Renderer& band) { walkEdit(band, model, top, o, translated, true, nullptr); });
    if (!selection) return;
    // Saved before the selected elements are drawn; otherwise the next restore would bring back
    // the old selection with the picture.
    if (!restored && !r.saveBackup()) throw CVCError(kMemoryProblems);

    // The selected elements in selection order, then those flagged but not listed.
    std::vector<PendingSelected> pending;
    // With draw unset this pass collects the selected elements and their contexts and draws none
    // of them.
    walkEdit(r, model, top, o, translated, false, &pending);
    std::unordered_map<const ModelElement*, size_t> byElement;
    for (size_t k = 0; k < pending.size(); ++k) byElement.emplace(pending[k].element, k);
    std::vector<size_t> order;
    std::vector<bool> taken(pending.size(), false);
    // Listed elements that the walk did not collect, such as hidden ones, are passed over, and one
    // listed twice is drawn once. With A, B and C collected and the list C, A, C, the order is C,
    // A, then B.
    for (const ModelElement* s : model.selection) {
        const auto it = byElement.find(s);
        if (it != byElement.end() && !taken[it->second]) {
            taken[it->second] = true;
            order.push_back(it->second);
        }
    }
    for (size_t k = 0; k < pending.size(); ++k)
        if (!taken[k]) order.push_back(k);
    r.drawSplit([&](Renderer& band) {
        for (size_t k : order) {
            // Copied again for each callback, as drawing takes the context by reference and could
            // change it for the next band.
            DrawContext ctx = pending[k].ctx;
            drawElement(band, *pending[k].element, pending[k].id, ctx, translated);
        }
    });
}

}  // namespace

void drawModel(Renderer& r, ElementList& model, const DrawContext& top, const ModelDrawOptions& options) {
    r.setColourTable(model.colors.table());
    // Lives on this call's stack and is pointed to by the contexts below, so no context made from
    // ctx may be used after the return. The depth is 0 at the top and one more than the enclosing
    // level's otherwise.
    const DrawLevel level{&model, top.enclosing, top.enclosing ? top.enclosing->depth + 1 : 0};
    DrawContext ctx = top;
    ctx.enclosing = &level;
    // The stud mode in the options counts for the edit drawing alone.
    ctx.studMode = options.editDrawing ? options.studMode : 3;
    // While the view matrix is the identity, points only need the translations added.
    const bool translated = ctx.matrix.isIdentity();
    if (options.editDrawing) drawEdit(r, model, ctx, options, translated);
    else drawSteps(r, model, ctx, options, translated);
}

// ---- background pictures -------------------------------------------------------------------

const DibImage* loadBackgroundPicture(ElementList& model, const std::string& name, const std::filesystem::path& folder,
                                      const std::filesystem::path& libraryBase) {
    const std::string bare = bareFileName(name);
    // The picture is kept in the model under its bare file name, so redraws do not read the file
    // again.
    if (model.backgroundPicture && !model.backgroundPicture->empty() && bare == model.backgroundName)
        return model.backgroundPicture.get();
    std::error_code ec;
    // An empty folder means the current directory. The form with an error code is used so that a
    // failure to get it does not throw.
    const auto file = findBackgroundFile(name, folder.empty() ? std::filesystem::current_path(ec) : folder, libraryBase);
    if (!file) return nullptr;
    // Read into a new object and handed to the model after success, so a file that cannot be read
    // leaves the former picture and name in place. The pointer returned belongs to the model and
    // may end when another picture is loaded.
    auto picture = std::make_shared<DibImage>();
    if (!picture->readBmp(file->path)) return nullptr;
    model.backgroundPicture = std::move(picture);
    model.backgroundName = bare;
    return model.backgroundPicture.get();
}

// ---- the view-space box ---------------------------------------------------------------------

ViewBox modelViewBox(const ElementList& model, const Mat3& view) { return modelBox(model, view); }

// ---- the active model in a pane ---------------------------------------------------------------

PartsAsBoxes::PartsAsBoxes(Renderer& r, bool boxes) : r_(r), outline_(r.outline()) {
    // Without boxes the outline setting is left as it was, not switched off.
    if (boxes) r_.setOutline(true);
}

// Runs when drawing throws as well, so the renderer gets its own setting back.
PartsAsBoxes::~PartsAsBoxes() { r_.setOutline(outline_); }

std::string boxesMessage(const PaneDrawState& state, const DrawSettings& settings) {
    if (!state.asBoxes) return "";
    // The number shown goes no higher than kManyPrimitives, where primitivesToDraw() stops
    // counting.
    return "Parts drawn as boxes: " + std::to_string(state.primitives) + " primitives are more than the budget of " +
           std::to_string(settings.primitiveBudget);
}

namespace {

// A model with nothing to draw: the frame holds the primary colour of the background.
void fillEmpty(Renderer& r, int width, int height, const DrawSettings& s) {
    const Rgba c = colorChannels(defaultColorTable(), s.background()).primary;
    // Packs the channels below 0x2000000: red 255, green 128 and blue 0 give 0x2FF8000.
    r.setBackgroundColour(0x2000000 | c.r << 16 | c.g << 8 | c.b);
    // The result is kept until the background colour is set back, so that a failure does not leave
    // the renderer with the packed one.
    const bool ok = r.beginFrame(width, height, s.shading);
    r.setBackgroundColour(s.background());
    if (!ok) throw CVCError(kMemoryProblems);
}

// The primitives of the steps drawn (in edit mode all of them), counted through the part
// references; saturates at kManyPrimitives.
int64_t primitivesToDraw(const ElementList& model, bool editMode, int step) {
    ModelDrawOptions steps;
    steps.lastStep = editMode ? -1 : step;
    int64_t n = 0;
    forEachInSteps(model, steps, [&](int32_t, const ModelElement& e, bool) {
        int64_t add = 0;
        if (e.isPrimitive()) add = 1;
        else if (e.type == TYPE_PART && e.definition) add = primitiveCount(*e.definition);
        // Compared by subtraction, so the sum cannot overflow. With a limit of 100, n = 90 and add
        // = 20: 20 is more than the 10 left, and n becomes 100.
        n = add > kManyPrimitives - n ? kManyPrimitives : n + add;
    });
    return n;
}

// Whether the frame as it stands can take a redraw that is not full.
bool canAddToFrame(const Renderer& r, const PaneDrawState& st, const ActiveModelView& doc, int step, int width,
                   int height) {
    if (!r.frameValid() || r.width() != width || r.height() != height || st.editFrame != doc.editMode) return false;
    // Without a backup or a selection, drawEdit() would draw the model again over the frame that
    // is there.
    if (doc.editMode) return r.hasBackup() && !doc.model->selection.empty();
    // Steps can be added but not taken away: after step 3, step 5 can build on the frame, while
    // step 2 or step 3 again needs a new one.
    return st.drawnStep >= 1 && step > st.drawnStep;
}

}  // namespace

// Returns whether the frame was drawn from the start. Failure to get a frame is thrown as
// CVCError.
bool drawActiveModel(Renderer& r, PaneDrawState& st, const ActiveModelView& doc, const PaneView& pane,
                     bool fullRedraw, const DrawSettings& s) {
    const int width = canvasSize(pane.clientWidth), height = canvasSize(pane.clientHeight);
    if (!doc.model || !hasDrawableElement(*doc.model)) {
        fillEmpty(r, width, height, s);
        st = PaneDrawState{};
        return true;
    }
    ElementList& model = *doc.model;
    // A model without steps counts as having one, which also keeps the clamp's bounds in order.
    const int step = std::clamp(doc.step, 1, std::max(doc.stepCount, 1));
    st.primitives = primitivesToDraw(model, doc.editMode, step);
    st.asBoxes = st.primitives > s.primitiveBudget;
    // Stays in force to the end of the function, over every drawModel() call below.
    const PartsAsBoxes boxes(r, st.asBoxes);
    r.setVisibleEdges(s.visibleEdges);
    Mat3 matrix = pane.matrix;
    bool full = fullRedraw;
    if (!doc.editMode) {
        matrix = viewMatrixAtStep(model, pane.matrix, step);
        // A different view matrix at this step would leave the earlier steps in the frame under
        // the old one, so they must be drawn again.
        if (!(matrix == viewMatrixAtStep(model, pane.matrix, step - 1))) full = true;
        if (s.apvt != 0 && step == doc.stepCount) full = true;
    }
    if (!full && !canAddToFrame(r, st, doc, step, width, height)) full = true;

    if (full) {
        r.setBackgroundColour(s.background());
        if (!r.beginFrame(width, height, s.shading)) throw CVCError(kMemoryProblems);
        if (doc.editMode) {
            r.setProjection(editModeProjection(pane.zoom, pane.panX, pane.panY, width, height));
        } else {
            // The box is worked out again when the model's stamp or the matrix has changed. It
            // takes no step into account, so the picture keeps its scale and place while steps are
            // added under one matrix.
            if (st.boxStamp != model.cacheStamp() || !(st.boxMatrix == matrix)) {
                st.box = modelViewBox(model, matrix);
                st.boxStamp = model.cacheStamp();
                st.boxMatrix = matrix;
            }
            r.setProjection(viewModeProjection(st.box.lo, st.box.hi, width, height));
        }
        // No step is in the new frame yet, so the drawing below starts at step 1.
        st.drawnStep = 0;
        st.editFrame = doc.editMode;
    }
    const DrawContext top = topContext(model, matrix, s.previewColour);
    ModelDrawOptions o;
    o.enableBfc = s.enableBfc;
    if (doc.editMode) {
        o.editDrawing = true;
        o.withSelection = true;
        o.drawToSelection = s.drawToSelection;
        o.studMode = s.studMode;
        drawModel(r, model, top, o);
        return full;
    }
    // The earlier steps have to be in the frame before dim() and the current one after it. For a
    // full redraw at step 5, steps 1 to 4 are drawn, dimmed, and step 5 goes on top; otherwise
    // what the frame already holds is dimmed.
    if (s.apvt != 0 && step > 1) {
        if (full) {
            o.firstStep = 1;
            o.lastStep = step - 1;
            drawModel(r, model, top, o);
            st.drawnStep = step - 1;
        }
        r.dim(s.apvt);
    }
    // Continues after the last step in the frame: with 2 drawn and step 4 asked for, steps 3 and 4
    // are added.
    o.firstStep = st.drawnStep + 1;
    o.lastStep = step;
    drawModel(r, model, top, o);
    st.drawnStep = step;
    return full;
}

}  // namespace talvo
