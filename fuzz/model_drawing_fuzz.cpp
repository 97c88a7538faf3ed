// Arbitrary bytes as model text, drawn as a pane draws it: in view mode at a step with the
// added-parts view, in edit mode with elements selected, as boxes, split over threads or not.
// Whatever the coordinates, colours and statements, the drawing ends and stays in its buffers.
#include <cstdint>
#include <string_view>

#include "geometry/element_list.h"
#include "ldraw/reader.h"
#include "render/model_drawing.h"
#include "render/renderer.h"
#include "render/view_camera.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t flags = data[0], extra = data[1];
    talvo::ElementList model;
    talvo::readModel(model, std::string_view(reinterpret_cast<const char*>(data + 2), size - 2), "fuzz");
    (void)model.bounds();
    for (size_t i = 0; i < model.count(); ++i)
        if ((i + extra) % 3 == 0) {
            model.at(static_cast<int>(i))->selected = 1;
            model.selection.push_back(model.at(static_cast<int>(i)));
        }

    talvo::Renderer r;
    r.setThreads(flags & 1 ? 2 : 1);
    r.setOutline(flags & 2);
    r.setWireframe(flags & 4);
    r.enableIds(flags & 8);
    talvo::DrawSettings s;
    s.apvt = (flags >> 4) & 3;
    s.studMode = extra & 3;
    s.enableBfc = flags & 64;
    s.drawToSelection = flags & 128;
    s.backgroundColour = extra >> 2;
    const bool edit = extra & 128;
    talvo::ViewCamera camera(static_cast<talvo::ViewType>(extra % talvo::kViewTypeCount));
    if (edit) camera.fitModel(model, 48, 36);
    const int steps = model.stepCount() + (s.apvt ? 1 : 0);
    talvo::ActiveModelView doc{&model, edit, 1 + extra % (steps + 1), steps};
    talvo::PaneView pane{48, 36, camera.matrix, camera.zoom, camera.panX, camera.panY};
    talvo::PaneDrawState state;
    talvo::drawActiveModel(r, state, doc, pane, true, s);
    // A second, incremental redraw: the next step, or the selection on its saved copy.
    doc.step += 1;
    talvo::drawActiveModel(r, state, doc, pane, false, s);
    return 0;
}
