// The camera of one model pane: its view direction and matrix, zoom, centre and pan, and the
// mappings from pane pixels back to model coordinates.
#pragma once

#include "common/math.h"
#include "geometry/bounds.h"
#include "render/projection.h"

namespace talvo {

class ElementList;

constexpr double kZoomMax = 1000;
constexpr double kZoomMin = 0.001;
constexpr double kZoomInFactor = 1.5;
constexpr double kZoomOutFactor = 0.6666666666666666;

// Zoom values above the maximum become the maximum; below the minimum, or not a number, the
// minimum.
double clampZoom(double zoom);

// The range the "Set zoom factor" dialog accepts: kZoomEntryMin to kZoomEntryMax.
constexpr double kZoomEntryMin = 0.0001;
constexpr double kZoomEntryMax = 1000;
bool isAcceptedZoomEntry(double zoom);

// Whether a model has anything to draw: a part reference, a primitive or a CLEAR statement.
bool hasDrawableElement(const ElementList& model);

// The view-space box of a model's visible geometry under a view matrix, by the plain walk down
// every definition (walkedBox); the fit below finds the same box faster (modelBox).
using ViewBox = Box;
ViewBox viewSpaceBox(const ElementList& model, const Mat3& view);

class ViewCamera {
public:
    explicit ViewCamera(ViewType t = VIEW_FRONT, const ViewAngles& angles = {});

    ViewType type;
    Mat3 matrix;
    double zoom = 1.0;
    int centreX = 0, centreY = 0;
    int panX = 0, panY = 0;

    // A new view type for the pane: the matrix is reloaded from it.
    void chooseType(ViewType t, const ViewAngles& angles);
    // Back to the type's own matrix (after a rotation drag or on a mode switch).
    void reloadMatrix(const ViewAngles& angles);

    // The pan that keeps the centre in the middle of the canvas at the current zoom.
    void panFromCentre();

    void zoomIn();
    void zoomOut();
    // The "Set zoom factor" value, taken as it is.
    void setZoom(double z);
    // A percentage for every pane; false (nothing changes) when trunc(zoom x 100) equals it.
    bool zoomToPercent(int percent);

    // Fit to the view-space box of a model on a client area of clientW x clientH pixels;
    // without anything drawable zoom 1 at the origin.
    void fit(bool hasDrawable, const ViewBox& box, int clientW, int clientH);
    void fitModel(const ElementList& model, int clientW, int clientH);

    // Zoom 1 at the origin (new content while the document shows building steps).
    void resetZoomAndCentre();

    // The edit-mode projection on a canvas of width x height pixels.
    Projection projection(int width, int height) const;
};

// The model point under a pixel of an edit-mode pane; the coordinate along the view direction
// is 0 and the 3D view gives the origin.
Vec3 screenToModel(ViewType type, const Projection& p, int x, int y);

// A pixel delta (a, b) as a model delta for the view type (not yet divided by zoom or grid).
Vec3 screenDeltaToModel(ViewType type, double a, double b);

// The part of a client area that mouse positions are clamped into: about 95 % of it, sides a
// multiple of 4, centred; right and bottom edges exclusive.
struct InnerArea {
    int left = 0, top = 0, width = 0, height = 0;
    // The point moved into the area (onto its top-left corner when the area is empty).
    void clamp(int& x, int& y) const;
};
InnerArea innerMouseArea(int clientW, int clientH);

// The canvas of a pane: its client size rounded down to multiples of 4.
inline int canvasSize(int client) { return client > 0 ? client / 4 * 4 : 0; }

}  // namespace talvo
