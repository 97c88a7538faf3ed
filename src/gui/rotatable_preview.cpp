/*
 * Shows a model by drawing it into the renderer's image and copying that image on each paint. A
 * new model, matrix or size and the end of a drag fit the picture anew, while the moves of a drag
 * only turn it from the start matrix.
 */
#include "rotatable_preview.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/current_options.h"
#include "app/settings.h"
#include "common/context.h"
#include "render/model_drawing.h"
#include "render/model_preview.h"

namespace talvo {

// Qt does not erase an opaque widget, so paintEvent has to fill the whole area itself.
RotatablePreview::RotatablePreview(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void RotatablePreview::setModel(const ElementList* model) {
    model_ = model;
    redraw(true);
}

void RotatablePreview::setMatrix(const Mat3& m) {
    current_ = start_ = m;
    redraw(true);
}

void RotatablePreview::redraw(bool full) {
    const int w = canvasSize(width()), h = canvasSize(height());
    drawn_ = false;
    if (model_ && w > 0 && h > 0) {
        if (full) box_ = modelViewBox(*model_, current_);
        renderer_.setOutline(dragging_);
        drawn_ = drawFittedModel(renderer_, *model_, current_, box_, w, h, rotatableLook(settings()));
    }
    update();
}

void RotatablePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!drawn_) return;
    const DibImage& image = renderer_.image();
    // This QImage wraps the renderer's pixels without copying them; they need to stay valid only
    // until drawImage returns.
    p.drawImage(0, 0, QImage(image.pixels(), image.width(), image.height(), image.stride(), QImage::Format_BGR888));
}

void RotatablePreview::resizeEvent(QResizeEvent*) { redraw(true); }

void RotatablePreview::mousePressEvent(QMouseEvent* e) {
    if (!interactive_ || e->button() != Qt::LeftButton) return;
    pressAt_ = e->position().toPoint();
    dragging_ = true;
    redraw(false);
}

void RotatablePreview::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_) return;
    const QPoint at = e->position().toPoint();
    const bool aboutZ = e->modifiers() & Qt::ShiftModifier;
    angles_ = previewDragAngles(pressAt_.x(), pressAt_.y(), at.x(), at.y(), width(), height(), aboutZ);
    // The angles span the whole drag and are applied to the start matrix, so rounding errors do
    // not pile up from move to move.
    current_ = turnedMatrix(angles_, start_);
    redraw(false);
}

void RotatablePreview::mouseReleaseEvent(QMouseEvent* e) {
    if (!dragging_ || e->button() != Qt::LeftButton) return;
    // Cleared before the redraw so that the parts are drawn in full again.
    dragging_ = false;
    start_ = current_;
    redraw(true);
    if (turned_) turned_();
}

}  // namespace talvo
