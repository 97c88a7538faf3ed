/*
 * Paints one colour number as a framed checkerboard and turns mouse presses on it into calls to
 * the owner's handlers. The setters store state and schedule a repaint; paintEvent looks the
 * number's channels up anew each time, so a replaced table shows at the next repaint. The tool tip
 * is plain text made in setColor, so it follows a new table only when setColor runs again.
 */
#include "color_swatch.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

namespace talvo {

namespace {

constexpr int kFrame = 2;  // the sunken frame, and the marked one, take two pixels a side

QRgb rgbOf(const Rgba& c) { return qRgb(c.r, c.g, c.b); }

}  // namespace

ColorSwatch::ColorSwatch(QWidget* parent) : QWidget(parent) { setMinimumSize(10, 10); }

void ColorSwatch::setEmpty() {
    empty_ = true;
    setToolTip(QString());
    update();
}

void ColorSwatch::setColor(int32_t number) {
    empty_ = false;
    number_ = number;
    setToolTip(QString::fromStdString(colorName(this->table(), number, "Custom color")));
    update();
}

void ColorSwatch::setMarked(bool on) {
    if (marked_ == on) return;
    marked_ = on;
    update();
}

const ColorTable& ColorSwatch::table() const { return tableSource_ ? tableSource_() : defaultColorTable(); }

QImage ColorSwatch::pattern(const ColorChannels& c, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const Rgba& channel = (x + y) % 2 == 0 ? c.secondary : c.primary;
            // Only alpha 0 leaves the pixel white; any other alpha is painted opaque, since rgbOf
            // drops it.
            if (channel.a != 0) row[x] = rgbOf(channel);
        }
    }
    return image;
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect outer = rect();
    const QRect inner = outer.adjusted(kFrame, kFrame, -kFrame, -kFrame);
    const QPalette& pal = palette();
    p.fillRect(outer, pal.color(QPalette::Window));
    // At 4 pixels or less in either direction the frame leaves no inside to draw.
    if (!empty_ && inner.isValid()) p.drawImage(inner.topLeft(), pattern(colorChannels(table(), number_), inner.size()));
    if (marked_) {
        p.setPen(QPen(pal.color(QPalette::WindowText), kFrame, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        // The 2-pixel pen straddles its path, so the path runs 1 pixel in: at width 22 it lies at
        // x = 1 and x = 21 and covers pixels 0-1 and 20-21.
        p.drawRect(QRectF(outer).adjusted(1, 1, -1, -1));
        return;
    }
    // Sunken: dark above and left, light below and right.
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(outer.topLeft(), outer.topRight());
    p.drawLine(outer.topLeft(), outer.bottomLeft());
    p.setPen(pal.color(QPalette::Light));
    // Drawn after the dark lines, so the light colour takes the bottom-left and top-right corners
    // they share.
    p.drawLine(outer.bottomLeft(), outer.bottomRight());
    p.drawLine(outer.topRight(), outer.bottomRight());
    p.setPen(pal.color(QPalette::Shadow));
    p.drawLine(outer.topLeft() + QPoint(1, 1), outer.topRight() + QPoint(-1, 1));
    p.drawLine(outer.topLeft() + QPoint(1, 1), outer.bottomLeft() + QPoint(1, -1));
}

void ColorSwatch::mousePressEvent(QMouseEvent* e) {
    if (empty_) return;
    if (e->button() == Qt::LeftButton && onClick_) onClick_();
    if (e->button() == Qt::RightButton && onRightClick_) onRightClick_();
}

void ColorSwatch::contextMenuEvent(QContextMenuEvent* e) {
    if (onRightClick_) e->accept();
    else e->ignore();
}

void ColorSwatch::mouseDoubleClickEvent(QMouseEvent* e) {
    if (empty_ || e->button() != Qt::LeftButton) return;
    // Qt sends the second press of a quick pair here, not to mousePressEvent, so without a
    // double-click handler it counts as another click.
    if (onDoubleClick_) onDoubleClick_();
    else if (onClick_) onClick_();
}

}  // namespace talvo
