// The two pickers of a channel in the "Custom color definition" dialog: the hue-saturation
// field (hue across, saturation falling downwards, at value 200) with a cross at the chosen
// point, and the value bar (black at the top) with an arrow at the chosen row. Both mark with
// inverted pixels, follow the left button while it is down and tell their owner at once.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace talvo {

// What both pickers share: the left button picks where it is pressed, moved and released.
class ColorPicker : public QWidget {
public:
    explicit ColorPicker(QWidget* parent) : QWidget(parent) {}
    // Called when the user picked anew.
    void setChangeHandler(std::function<void()> f) { changed_ = std::move(f); }

protected:
    // Takes what the point picks (clamped into the client area) and repaints.
    virtual void pickAt(QPoint at) = 0;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void pick(QPoint at);

    std::function<void()> changed_;
};

class HueSaturationField : public ColorPicker {
public:
    explicit HueSaturationField(QWidget* parent = nullptr);
    uint8_t hue() const { return hue_; }
    uint8_t saturation() const { return saturation_; }
    void setHueSaturation(uint8_t hue, uint8_t saturation);
    // Where the cross of a hue and saturation stands in a field of that size.
    static QPoint crossAt(uint8_t hue, uint8_t saturation, QSize size);

    QSize sizeHint() const override { return {128, 96}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void pickAt(QPoint at) override;

private:
    uint8_t hue_ = 0, saturation_ = 0;
    QImage field_;  // painted once per size
};

class ValueBar : public ColorPicker {
public:
    static constexpr int kArrowMargin = 5;

    explicit ValueBar(QWidget* parent = nullptr);
    uint8_t value() const { return value_; }
    // The hue and saturation the rows are painted with, and the chosen value.
    void setColor(uint8_t hue, uint8_t saturation, uint8_t value);
    // The row an arrow of that value points at in a bar of that height.
    static int rowOf(uint8_t value, int height);

    QSize sizeHint() const override { return {18, 96}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void pickAt(QPoint at) override;

private:
    uint8_t hue_ = 0, saturation_ = 0, value_ = 0;
};

}  // namespace talvo
