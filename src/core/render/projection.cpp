#include "render/projection.h"

#include <algorithm>
#include <cmath>

namespace talvo {

namespace {

const Mat3 kFixedViews[6] = {
    Mat3(1, 0, 0, 0, 0, -1, 0, 1, 0),   // Top
    Mat3(1, 0, 0, 0, 0, 1, 0, -1, 0),   // Below
    Mat3(0, 0, -1, 0, 1, 0, 1, 0, 0),   // Left
    Mat3(0, 0, 1, 0, 1, 0, -1, 0, 0),   // Right
    Mat3(),                             // Front
    Mat3(-1, 0, 0, 0, 1, 0, 0, 0, -1),  // Back
};

bool usableExtent(double d) { return d > 0 && std::isfinite(d); }

double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

Mat3 viewTypeMatrix(int type, const ViewAngles& angles) {
    if (type >= 0 && type < 6) return kFixedViews[type];
    if (type == VIEW_3D) return fromAngles(angles.x, angles.y, angles.z);
    return Mat3();
}

void ViewMatrices::rebuild(const ViewAngles& angles) {
    for (int t = 0; t < kViewTypeCount; ++t) m_[t] = viewTypeMatrix(t, angles);
}

const Mat3& ViewMatrices::operator[](int type) const {
    return type >= 0 && type < kViewTypeCount ? m_[type] : identity_;
}

Projection editModeProjection(double zoom, int panX, int panY, int width, int height) {
    Projection p;
    p.sx = p.sy = zoom;
    p.sz = zoom > 1 ? 4 : 4 * zoom;
    p.setOffsets(panX + width / 2, panY + height / 2);
    return p;
}

Projection viewModeProjection(const Vec3& lo, const Vec3& hi, int width, int height) {
    double dx = std::fabs(hi.x - lo.x), dy = std::fabs(hi.y - lo.y);
    const double dz = std::fabs(hi.z - lo.z);
    const double W = width, H = height;

    double s;
    if (usableExtent(dx) && usableExtent(dy)) {
        s = 0.95 * std::min(W / dx, H / dy);
    } else if (usableExtent(dx)) {
        s = 0.95 * (W / dx);
    } else if (usableExtent(dy)) {
        s = 0.95 * (H / dy);
    } else {
        s = 0.95 * std::min(W, H);
    }
    if (!usableExtent(dx)) dx = 0;
    if (!usableExtent(dy)) dy = 0;

    Projection p;
    p.sx = p.sy = s;
    const double ox = (W - std::trunc(s * dx)) * 0.5 - lo.x * s;
    const double oy = (H - std::trunc(s * dy)) * 0.5 - lo.y * s;
    p.setOffsets(finiteOr(ox, W * 0.5), finiteOr(oy, H * 0.5));
    p.sz = 4 * (2000 / (usableExtent(dz) ? dz : 1.0));
    return p;
}

}  // namespace talvo
