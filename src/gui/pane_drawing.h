// What a model pane asks to have drawn: the document's active model into the pane's renderer,
// at the pane's size and camera, in full or onto the picture it holds. The drawing itself is
// the core's; this keeps what the pane's picture holds between redraws.
#pragma once

#include <memory>
#include <string>

#include "common/math.h"

namespace talvo {

class CVornCADDoc;
class Renderer;

struct PaneRedraw {
    int clientWidth = 0, clientHeight = 0;
    Mat3 matrix;
    double zoom = 1;
    int panX = 0, panY = 0;
    bool full = true;
};

class PaneDrawing {
public:
    PaneDrawing();
    ~PaneDrawing();
    PaneDrawing(const PaneDrawing&) = delete;
    PaneDrawing& operator=(const PaneDrawing&) = delete;

    // Draws; true when the redraw was a full one. Throws CVCError "Memory problems!" when the
    // picture cannot be had.
    bool draw(Renderer& r, const CVornCADDoc& doc, const PaneRedraw& request);
    // What the last redraw has to say for the status bar: that its parts were drawn as boxes
    // for having more primitives than the budget; empty otherwise.
    std::string boxesMessage() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The picture's colour where nothing is drawn: the primary colour of the BackgroundColor
// setting in the default colour table, as red, green, blue.
struct PaneBackground {
    int r = 255, g = 255, b = 255;
};
PaneBackground paneBackground();

}  // namespace talvo
