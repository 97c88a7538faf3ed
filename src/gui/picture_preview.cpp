/*
 * Paints a borrowed 24-bit picture scaled into the widget, or a plain grey area when setPicture
 * was given nothing it can show.
 */
#include "picture_preview.h"

#include <QImage>
#include <QPainter>

#include "render/dib_image.h"

namespace talvo {

// Qt does not clear the widget first, so paintEvent must fill the whole area on both of its paths.
PicturePreview::PicturePreview(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void PicturePreview::setPicture(const DibImage* picture) {
    // Other depths count as no picture, since paintEvent reads the pixels as BGR888. Only the
    // pointer is kept, so the picture must outlive its use here.
    picture_ = picture && !picture->empty() && picture->bits() == 24 ? picture : nullptr;
    update();
}

void PicturePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!picture_) {
        p.fillRect(rect(), QColor(100, 100, 100));
        return;
    }
    p.fillRect(rect(), Qt::white);
    const PictureRect r = fitPicture(picture_->width(), picture_->height(), width(), height());
    // Wraps the pixels without copying them.
    const QImage image(picture_->pixels(), picture_->width(), picture_->height(), picture_->stride(),
                       QImage::Format_BGR888);
    p.drawImage(QRect(r.x, r.y, r.width, r.height), image);
}

}  // namespace talvo
