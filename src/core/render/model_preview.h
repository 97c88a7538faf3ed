// Pictures of one model outside the model panes: the cells of the part preview grid and the
// rotatable preview of the dialogs. Each draws the model as if a part reference placed it at
// the origin, fitted into its picture.
#pragma once

#include <cstdint>

#include "common/math.h"
#include "render/view_camera.h"

namespace talvo {

class ElementList;
class Renderer;

// What a preview takes from the settings: the background (BackgroundColor), shading and
// back-face culling (Shading, EnableBFC), and the colour that 16 stands for at the top.
struct PreviewLook {
    int32_t background = 15;
    bool shading = true;
    bool enableBfc = false;
    int32_t colour = 0;
    int64_t primitiveBudget = 200000000;  // a model of more primitives draws its parts as boxes
};

// Begins a width x height frame with the look's background and draws the model under the
// matrix, the projection fitted to `box` (the model's view-space box under that matrix, see
// modelViewBox); no identifiers are drawn; the parts are drawn as boxes when the model holds
// more primitives than the look's budget. False, with no frame, when it cannot be had.
bool drawFittedModel(Renderer& r, const ElementList& model, const Mat3& matrix, const ViewBox& box, int width,
                     int height, const PreviewLook& look);

// One cell of the part preview grid: the part under the 3D view matrix, fitted into a square
// of `size` pixels. False when the frame cannot be had.
bool drawThumbnail(Renderer& r, const ElementList& part, const Mat3& view3D, int size, const PreviewLook& look);

// The angles in degrees a drag in a rotatable preview turns by, from the press (x0, y0) to
// (x, y) on a client of width x height: a = (y - y0) x 180 / height about x, b = (x0 - x) x
// 180 / width about y, or about z with `aboutZ` (SHIFT held). An empty side turns nothing.
Vec3 previewDragAngles(int x0, int y0, int x, int y, int width, int height, bool aboutZ);

// The matrix after such a drag: Rx x Ry x Rz of the angles times the matrix at the press.
Mat3 turnedMatrix(const Vec3& angles, const Mat3& start);

}  // namespace talvo
