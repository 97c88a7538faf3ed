// A colour swatch: a colour number painted in the renderer's pattern of its two channels
// inside a sunken frame (the colour bar's buttons and the swatches of the colour dialogs).
// The client area is white; pixel (x, y) takes the secondary channel where x + y is even and
// the primary one where it is odd, and is left white where that channel is see-through.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

#include "color/color_table.h"

namespace talvo {

class ColorSwatch : public QWidget {
public:
    explicit ColorSwatch(QWidget* parent = nullptr);

    // An empty swatch shows only its frame and takes no clicks.
    void setEmpty();
    // Where the swatch finds the table in effect whenever it paints or names its colour (by
    // default the default table): a model's table may be replaced while the swatch shows it.
    void setTableSource(std::function<const ColorTable&()> source) { tableSource_ = std::move(source); }
    // Shows a colour with its name as the tool tip.
    void setColor(int32_t number);
    int32_t color() const { return number_; }
    bool isEmpty() const { return empty_; }
    // A marked swatch has a thick dark frame: the chosen colour among others.
    void setMarked(bool on);
    bool isMarked() const { return marked_; }

    // Called on a click of the left or the right button.
    void setClickHandler(std::function<void()> f) { onClick_ = std::move(f); }
    void setRightClickHandler(std::function<void()> f) { onRightClick_ = std::move(f); }
    void setDoubleClickHandler(std::function<void()> f) { onDoubleClick_ = std::move(f); }

    // The pattern of two channels for a client area (what paintEvent draws inside the frame).
    static QImage pattern(const ColorChannels& c, QSize size);

    QSize sizeHint() const override { return {22, 18}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    // A swatch with a right-click handler keeps the context menu event that follows the press,
    // so that no menu of the window around it opens as well.
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    const ColorTable& table() const;

    int32_t number_ = 0;
    std::function<const ColorTable&()> tableSource_;
    bool empty_ = false;
    bool marked_ = false;
    std::function<void()> onClick_, onRightClick_, onDoubleClick_;
};

}  // namespace talvo
