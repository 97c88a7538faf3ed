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

class HueSaturationField : public QWidget {
public:
    explicit HueSaturationField(QWidget* parent = nullptr);
    uint8_t hue() const { return hue_; }
    uint8_t saturation() const { return saturation_; }
    void setHueSaturation(uint8_t hue, uint8_t saturation);
    // Called when the user moved the point.
    void setChangeHandler(std::function<void()> f) { changed_ = std::move(f); }
    // Where the cross of a hue and saturation stands in a field of that size.
    static QPoint crossAt(uint8_t hue, uint8_t saturation, QSize size);

    QSize sizeHint() const override { return {128, 96}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void pick(QPoint at);

    uint8_t hue_ = 0, saturation_ = 0;
    QImage field_;  // painted once per size
    std::function<void()> changed_;
};

class ValueBar : public QWidget {
public:
    static constexpr int kArrowMargin = 5;

    explicit ValueBar(QWidget* parent = nullptr);
    uint8_t value() const { return value_; }
    // The hue and saturation the rows are painted with, and the chosen value.
    void setColor(uint8_t hue, uint8_t saturation, uint8_t value);
    void setChangeHandler(std::function<void()> f) { changed_ = std::move(f); }
    // The row an arrow of that value points at in a bar of that height.
    static int rowOf(uint8_t value, int height);

    QSize sizeHint() const override { return {18, 96}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void pick(int y);

    uint8_t hue_ = 0, saturation_ = 0, value_ = 0;
    std::function<void()> changed_;
};

}  // namespace talvo
