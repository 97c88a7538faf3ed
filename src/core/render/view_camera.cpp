/*
 * Keeps a pane's zoom, centre and pan in step and maps pixels back to model coordinates. The
 * centre is held in unscaled view units and the pan is derived from it, so each change of zoom or
 * centre ends by recomputing the pan. Changing the view type replaces only the matrix; zoom and
 * centre stay until the next fit.
 */
#include "render/view_camera.h"

#include <cmath>

#include "geometry/element_list.h"

namespace talvo {

double clampZoom(double zoom) {
    if (zoom > kZoomMax) return kZoomMax;
    // The negated test also catches NaN, which fails every comparison.
    if (!(zoom >= kZoomMin)) return kZoomMin;
    return zoom;
}

bool isAcceptedZoomEntry(double zoom) { return zoom >= kZoomEntryMin && zoom <= kZoomEntryMax; }

bool hasDrawableElement(const ElementList& model) {
    for (const ElementPtr& e : model.elements()) {
        if (!e) continue;
        const int t = e->type;
        // The range test relies on the drawable types having consecutive numbers.
        if ((t >= TYPE_PART && t <= TYPE_OPTLINE) || t == TYPE_CLEAR) return true;
    }
    return false;
}

ViewBox viewSpaceBox(const ElementList& model, const Mat3& view) { return walkedBox(model, view); }

ViewCamera::ViewCamera(ViewType t, const ViewAngles& angles) : type(t), matrix(viewTypeMatrix(t, angles)) {}

void ViewCamera::chooseType(ViewType t, const ViewAngles& angles) {
    type = t;
    reloadMatrix(angles);
}

void ViewCamera::reloadMatrix(const ViewAngles& angles) { matrix = viewTypeMatrix(type, angles); }

void ViewCamera::panFromCentre() {
    // A centre of 40 at zoom 1.5 gives a pan of -60.
    panX = truncToPixel(-centreX * zoom);
    panY = truncToPixel(-centreY * zoom);
}

void ViewCamera::zoomIn() {
    zoom = clampZoom(zoom * kZoomInFactor);
    panFromCentre();
}

void ViewCamera::zoomOut() {
    zoom = clampZoom(zoom * kZoomOutFactor);
    panFromCentre();
}

void ViewCamera::setZoom(double z) {
    zoom = z;
    panFromCentre();
}

bool ViewCamera::zoomToPercent(int percent) {
    // Compared in whole percent: a zoom of 0.505 counts as 50, so asking for 50 keeps it.
    if (truncToPixel(zoom * 100) == percent) return false;
    zoom = percent * 0.01;
    panFromCentre();
    return true;
}

void ViewCamera::fit(bool hasDrawable, const ViewBox& box, int clientW, int clientH) {
    if (!hasDrawable) {
        resetZoomAndCentre();
        return;
    }
    const double W4 = canvasSize(clientW), H4 = canvasSize(clientH);
    const double dx = std::fabs(box.hi.x - box.lo.x), dy = std::fabs(box.hi.y - box.lo.y);

    // h = W4 / dx, unless the height is the tighter limit; a model without width is fitted
    // by its height, one without any extent ends at the largest zoom.
    bool unbounded = !(dx > 0);
    // A 200 x 100 box on a 400 x 100 canvas gives h = 2; the height would need 200 pixels, so h
    // becomes 100 / 100 = 1 and the zoom 0.95.
    double h = unbounded ? 0 : W4 / dx;
    const bool heightLimits = unbounded ? dy > 0 : h * dy > H4;
    if (heightLimits) {
        h = H4 / dy;
        unbounded = false;
    }
    zoom = unbounded ? kZoomMax : clampZoom(h * 95 * 0.01);
    centreX = truncToPixel(box.lo.x + (box.hi.x - box.lo.x) * 0.5);
    centreY = truncToPixel(box.lo.y + (box.hi.y - box.lo.y) * 0.5);
    panFromCentre();
}

void ViewCamera::fitModel(const ElementList& model, int clientW, int clientH) {
    // The box is taken under the current matrix, so choose the view type before fitting.
    fit(hasDrawableElement(model), modelBox(model, matrix), clientW, clientH);
}

void ViewCamera::resetZoomAndCentre() {
    zoom = 1.0;
    centreX = centreY = panX = panY = 0;
}

Projection ViewCamera::projection(int width, int height) const {
    return editModeProjection(zoom, panX, panY, width, height);
}

namespace {

// Away from the origin by one unit; 0 itself goes to -1.
double awayByOne(double v) { return v > 0 ? v + 1 : v - 1; }

double unscale(double pixel, double offset, double scale) {
    // A scale that cannot be divided by gives 0 instead of an infinite coordinate.
    if (scale == 0 || !std::isfinite(scale)) return 0;
    const double v = (pixel - offset) / scale;
    return std::isfinite(v) ? v : 0;
}

}  // namespace

Vec3 screenToModel(ViewType type, const Projection& p, int x, int y) {
    const double X = awayByOne(unscale(x, p.ox, p.sx));
    const double Y = awayByOne(unscale(y, p.oy, p.sy));
    if (type == VIEW_3D) return {};
    return screenDeltaToModel(type, X, Y);
}

Vec3 screenDeltaToModel(ViewType type, double a, double b) {
    // Opposite views differ only in the sign of one axis.
    switch (type) {
        case VIEW_TOP: return {a, 0, -b};
        case VIEW_BELOW: return {a, 0, b};
        case VIEW_LEFT: return {0, b, -a};
        case VIEW_RIGHT: return {0, b, a};
        case VIEW_FRONT: return {a, b, 0};
        case VIEW_BACK: return {-a, b, 0};
        default: return {};
    }
}

void InnerArea::clamp(int& x, int& y) const {
    // The far edge is tested first, so an empty area ends at left, not left - 1.
    if (x > left + width - 1) x = left + width - 1;
    if (x < left) x = left;
    if (y > top + height - 1) y = top + height - 1;
    if (y < top) y = top;
}

InnerArea innerMouseArea(int clientW, int clientH) {
    InnerArea a;
    if (clientW < 0) clientW = 0;
    if (clientH < 0) clientH = 0;
    // 95 % rounded up to a multiple of 4: 100 gives 95, then 96, with a left margin of 2. The
    // product is formed in long long so that it cannot overflow.
    a.width = static_cast<int>((static_cast<long long>(clientW) * 95 / 100 + 3) / 4 * 4);
    a.height = static_cast<int>((static_cast<long long>(clientH) * 95 / 100 + 3) / 4 * 4);
    a.left = (clientW - a.width) / 2;
    a.top = (clientH - a.height) / 2;
    return a;
}

}  // namespace talvo
