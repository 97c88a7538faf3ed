#include "pane_drawing.h"

#include "app/settings.h"
#include "color/color_table.h"
#include "common/context.h"
#include "common/error.h"
#include "edit/document.h"
#include "render/renderer.h"
#include "render/view_camera.h"

namespace talvo {

struct PaneDrawing::State {};

PaneDrawing::PaneDrawing() : state_(std::make_unique<State>()) {}
PaneDrawing::~PaneDrawing() = default;

bool PaneDrawing::draw(Renderer& r, const CVornCADDoc&, const PaneRedraw& request) {
    if (!request.full && r.frameValid()) return false;
    const int w = canvasSize(request.clientWidth), h = canvasSize(request.clientHeight);
    int bg = settings().backgroundColor;
    r.setBackgroundColour(bg >= 0 && bg <= 31 ? bg : 15);
    if (!r.beginFrame(w, h, settings().shading != 0)) throw CVCError("Memory problems!");
    return true;
}

PaneBackground paneBackground() {
    int bg = settings().backgroundColor;
    if (bg < 0 || bg > 31) bg = 15;
    const Rgba c = defaultColorTable()[bg].primary;
    return {c.r, c.g, c.b};
}

}  // namespace talvo
