#include "color_bar.h"

#include <QAction>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace talvo {

namespace {

// A thin handle in place of the title bar: the bar is dragged, docked and undocked by it.
class Gripper : public QWidget {
public:
    explicit Gripper(QWidget* parent) : QWidget(parent) {}
    QSize sizeHint() const override { return {20, 9}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Mid));
        for (int y : {3, 6}) p.drawLine(4, y, width() - 5, y);
    }
    void mousePressEvent(QMouseEvent* e) override { e->ignore(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->ignore(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->ignore(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->ignore(); }
};

}  // namespace

ColorBar::ColorBar(QWidget* parent) : QDockWidget("Colorbar", parent) {
    setObjectName("Colorbar");
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
    setTitleBarWidget(new Gripper(this));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    for (int k = 0; k < kSlots; ++k) {
        auto* f = new QFrame(body);
        f->setObjectName(QString("swatch%1").arg(kFirstSwatchId + k));
        f->setFrameShape(QFrame::Box);
        f->setFrameShadow(QFrame::Sunken);
        f->setFixedSize(22, 18);
        slots_[static_cast<size_t>(k)] = f;
        layout->addWidget(f, 0, Qt::AlignHCenter);
    }
    layout->addSpacing(4);
    more_ = new QToolButton(body);
    more_->setText("More");
    more_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(more_, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    setWidget(body);
}

void ColorBar::setMoreAction(QAction* action) {
    more_->setToolTip(action->toolTip());
    more_->setStatusTip(action->statusTip());
    more_->setEnabled(action->isEnabled());
    connect(more_, &QToolButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, more_, [this, action] { more_->setEnabled(action->isEnabled()); });
}

QFrame* ColorBar::slot(int k) const { return k >= 0 && k < kSlots ? slots_[static_cast<size_t>(k)] : nullptr; }

}  // namespace talvo
