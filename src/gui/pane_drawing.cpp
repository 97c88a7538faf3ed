/*
 * Turns a pane's redraw request and the document's state into one drawing call, keeping between
 * redraws what the picture holds, so that a partial redraw can build on it and boxesMessage() can
 * report on it.
 */
#include "pane_drawing.h"

#include "app/current_options.h"
#include "app/settings.h"
#include "color/color_table.h"
#include "common/context.h"
#include "common/error.h"
#include "edit/document.h"
#include "render/model_drawing.h"
#include "render/renderer.h"

namespace talvo {

struct PaneDrawing::State {
    PaneDrawState drawn;
};

PaneDrawing::PaneDrawing() : state_(std::make_unique<State>()) {}
PaneDrawing::~PaneDrawing() = default;

bool PaneDrawing::draw(Renderer& r, const CVornCADDoc& doc, const PaneRedraw& request) {
    ActiveModelView model;
    model.model = &doc.activeModel();
    model.editMode = doc.editMode();
    // A current step of 0 or below is drawn as step 1.
    model.step = doc.currentStep() > 0 ? doc.currentStep() : 1;
    model.stepCount = doc.stepCountWithFinal();
    PaneView pane;
    pane.clientWidth = request.clientWidth;
    pane.clientHeight = request.clientHeight;
    pane.matrix = request.matrix;
    pane.zoom = request.zoom;
    pane.panX = request.panX;
    pane.panY = request.panY;
    return drawActiveModel(r, state_->drawn, model, pane, request.full, drawSettingsFrom(settings()));
}

std::string PaneDrawing::boxesMessage() const {
    // The qualifier is needed: inside the class the plain name would find this member.
    return talvo::boxesMessage(state_->drawn, drawSettingsFrom(settings()));
}

PaneBackground paneBackground() {
    int bg = settings().backgroundColor;
    // A setting outside 0 to 31, such as 40, falls back to entry 15.
    if (bg < 0 || bg > 31) bg = 15;
    const Rgba c = defaultColorTable()[bg].primary;
    return {c.r, c.g, c.b};
}

}  // namespace talvo
