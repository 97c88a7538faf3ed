/*
 * Fills the pane, frames it and writes the caption at the top left; the background colour is taken
 * from the palette once, at construction.
 */
#include "placeholder_pane.h"

#include <QPainter>

namespace talvo {

PlaceholderPane::PlaceholderPane(const QString& caption, QSize hint, QWidget* parent)
    : QWidget(parent), background_(palette().color(QPalette::Base)), caption_(caption), hint_(hint) {}

void PlaceholderPane::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void PlaceholderPane::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), background_);
    p.setPen(palette().color(QPalette::Mid));
    // Shrunk by one pixel because the outline would otherwise fall outside the right and bottom
    // edges.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::PlaceholderText));
    p.drawText(rect().adjusted(6, 4, -6, -4), Qt::AlignLeft | Qt::AlignTop, caption_);
}

}  // namespace talvo
