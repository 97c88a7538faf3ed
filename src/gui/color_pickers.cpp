/*
 * Turns mouse positions into channel values from 0 to 255 and paints the two pickers from the
 * values they hold. A left press, drag or release goes through pick, which lets the concrete
 * picker store its values, asks for a repaint and then calls the change handler. The setters only
 * store and repaint, so an owner may write values back from inside the handler without starting a
 * loop.
 */
#include "color_pickers.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "color/color_editing.h"

namespace talvo {

namespace {

// The 0 to 255 scale of a position 0 .. extent - 1 (a one-pixel extent is all 0).
uint8_t scaleOf(int position, int extent) {
    if (extent <= 1) return 0;
    // A drag can leave the widget, so the position is clamped first; the division rounds down.
    // With extent 160, position 80 gives 80 * 255 / 159 = 128 and position 159 gives 255.
    return static_cast<uint8_t>(std::clamp(position, 0, extent - 1) * 255 / (extent - 1));
}

int positionOf(uint8_t scale, int extent) { return extent <= 1 ? 0 : scale * (extent - 1) / 255; }

// Draws with inverted pixels: the mark shows on any colour.
void invertingPen(QPainter& p) {
    // XOR with white flips every colour bit, so a channel of 200 turns into 55; a pixel drawn
    // twice gets its old colour back.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QColor(255, 255, 255));
}

}  // namespace

void ColorPicker::pick(QPoint at) {
    pickAt(at);
    update();
    if (changed_) changed_();
}

void ColorPicker::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) pick(e->position().toPoint());
}

void ColorPicker::mouseMoveEvent(QMouseEvent* e) {
    // A move event names no button of its own, so the held buttons are asked instead.
    if (e->buttons() & Qt::LeftButton) pick(e->position().toPoint());
}

void ColorPicker::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) pick(e->position().toPoint());
}

// ---- hue and saturation

HueSaturationField::HueSaturationField(QWidget* parent) : ColorPicker(parent) {
    setMinimumSize(64, 48);
    setCursor(Qt::CrossCursor);
}

void HueSaturationField::setHueSaturation(uint8_t hue, uint8_t saturation) {
    hue_ = hue;
    saturation_ = saturation;
    update();
}

QPoint HueSaturationField::crossAt(uint8_t hue, uint8_t saturation, QSize size) {
    return {positionOf(hue, size.width()), positionOf(static_cast<uint8_t>(255 - saturation), size.height())};
}

void HueSaturationField::paintEvent(QPaintEvent*) {
    const int w = width(), h = height();
    // The image does not depend on the chosen point, so only a new size rebuilds it; the first
    // paint finds a null image and builds it too.
    if (field_.size() != size()) {
        field_ = QImage(size(), QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(field_.scanLine(y));
            const uint8_t s = static_cast<uint8_t>(255 - scaleOf(y, h));
            for (int x = 0; x < w; ++x) {
                const Rgba c = hsvToRgb(scaleOf(x, w), s, 200);
                row[x] = qRgb(c.r, c.g, c.b);
            }
        }
    }
    QPainter p(this);
    p.drawImage(0, 0, field_);
    const QPoint c = crossAt(hue_, saturation_, size());
    invertingPen(p);
    // Five pixels to each side, cut at the edges: at x = 0 the line runs from 0 to 5.
    p.drawLine(std::max(c.x() - 5, 0), c.y(), std::min(c.x() + 6, w) - 1, c.y());
    p.drawLine(c.x(), std::max(c.y() - 5, 0), c.x(), std::min(c.y() + 6, h) - 1);
}

void HueSaturationField::pickAt(QPoint at) {
    hue_ = scaleOf(at.x(), width());
    saturation_ = static_cast<uint8_t>(255 - scaleOf(at.y(), height()));
}

// ---- value

ValueBar::ValueBar(QWidget* parent) : ColorPicker(parent) { setMinimumSize(kArrowMargin + 8, 48); }

void ValueBar::setColor(uint8_t hue, uint8_t saturation, uint8_t value) {
    hue_ = hue;
    saturation_ = saturation;
    value_ = value;
    update();
}

int ValueBar::rowOf(uint8_t value, int height) { return positionOf(value, height); }

void ValueBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int h = height(), barWidth = std::max(width() - kArrowMargin, 1);
    p.fillRect(rect(), palette().color(QPalette::Window));
    for (int y = 0; y < h; ++y) {
        const Rgba c = hsvToRgb(hue_, saturation_, scaleOf(y, h));
        p.fillRect(0, y, barWidth, 1, QColor(c.r, c.g, c.b));
    }
    // The arrow: a small wedge in the margin pointing left at the row.
    const int row = rowOf(value_, h);
    invertingPen(p);
    // Column k covers 2k + 1 rows, from one pixel beside the bar to nine at k = 4.
    for (int k = 0; k < kArrowMargin; ++k) p.drawLine(barWidth + k, row - k, barWidth + k, row + k);
}

void ValueBar::pickAt(QPoint at) { value_ = scaleOf(at.y(), height()); }

}  // namespace talvo
