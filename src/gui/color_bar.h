// The colour bar: a bar docked at the right edge with sixteen colour slots and "More", which
// sends the part colour command. The slots are empty frames until the colour swatches fill them.
#pragma once

#include <QDockWidget>
#include <array>

class QFrame;
class QToolButton;
class QAction;

namespace talvo {

class ColorBar : public QDockWidget {
public:
    static constexpr int kSlots = 16;
    static constexpr int kFirstSwatchId = 1064;

    explicit ColorBar(QWidget* parent = nullptr);
    // "More" triggers this action (the part colour command).
    void setMoreAction(QAction* action);
    QFrame* slot(int k) const;
    QToolButton* moreButton() const { return more_; }

private:
    std::array<QFrame*, kSlots> slots_{};
    QToolButton* more_ = nullptr;
};

}  // namespace talvo
