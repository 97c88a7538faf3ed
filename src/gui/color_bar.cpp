/*
 * Shows a column of colour swatches taken from the settings and applies them to the attached
 * document. A left click colours the selection; a right click asks for another colour and stores
 * it in the settings for that slot. The swatches get their colour table through tableInEffect,
 * which prefers the active model's table to the default one. The bar is registered as a view of
 * the document for as long as it is attached.
 */
#include "color_bar.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/settings.h"
#include "color_swatch.h"
#include "common/context.h"
#include "select_color_dialog.h"

namespace talvo {

namespace {

// A thin handle in place of the title bar: the bar is dragged, docked and undocked by it.
class Gripper : public QWidget {
public:
    explicit Gripper(QWidget* parent) : QWidget(parent) {}
    QSize sizeHint() const override { return {20, 9}; }
    // The dock widget takes its title bar's minimum size from this hint, and a plain QWidget
    // without a layout gives none.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Mid));
        for (int y : {3, 6}) p.drawLine(4, y, width() - 5, y);
    }
    // Ignored mouse events travel on to the parent dock widget, which does the dragging, docking
    // and double-click floating.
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
        auto* s = new ColorSwatch(body);
        s->setObjectName(QString("swatch%1").arg(kFirstSwatchId + k));
        s->setFixedSize(24, 20);
        s->setTableSource([this]() -> const ColorTable& { return tableInEffect(); });
        // k is captured by value, since the handler runs long after the loop has ended.
        s->setClickHandler([this, k] { applySlot(k); });
        s->setRightClickHandler([this, k] { reassignSlot(k); });
        slots_[static_cast<size_t>(k)] = s;
        layout->addWidget(s, 0, Qt::AlignHCenter);
    }
    layout->addSpacing(4);
    more_ = new QToolButton(body);
    more_->setText("More");
    more_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(more_, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    setWidget(body);
    chooser_ = [this](const ColorRequest& r) { return SelectColorDialog::choose(window(), r); };
    refresh();
}

// Detaches so that the document keeps no pointer to a destroyed view; the swatches still exist for
// the refresh this causes.
ColorBar::~ColorBar() { attachDocument(nullptr); }

void ColorBar::setMoreAction(QAction* action) {
    more_->setToolTip(action->toolTip());
    more_->setStatusTip(action->statusTip());
    more_->setEnabled(action->isEnabled());
    // Each call of setMoreAction adds connections, so a second action would be triggered along
    // with the first.
    connect(more_, &QToolButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, more_, [this, action] { more_->setEnabled(action->isEnabled()); });
}

void ColorBar::attachDocument(CVornCADDoc* doc) {
    // Leaving the old document first means that attaching the same one again does not register the
    // bar twice.
    if (doc_) doc_->removeView(this);
    doc_ = doc;
    if (doc_) doc_->addView(this);
    refresh();
}

ColorSwatch* ColorBar::slot(int k) const { return k >= 0 && k < kSlots ? slots_[static_cast<size_t>(k)] : nullptr; }

void ColorBar::refresh() {
    const auto& colours = settings().colorBar;
    for (size_t k = 0; k < slots_.size(); ++k) slots_[k]->setColor(colours[k]);
}

const ColorTable& ColorBar::tableInEffect() const {
    // While a file is being read the document may hold no model for a moment.
    if (!doc_ || doc_->models().countModels() == 0) return defaultColorTable();
    return doc_->activeModel().colors.table();
}

void ColorBar::applySlot(int k) {
    if (doc_) doc_->setSelectionColour(settings().colorBar[static_cast<size_t>(k)], false);
}

void ColorBar::reassignSlot(int k) {
    AppSettings& s = settings();
    ColorRequest request;
    request.colour = s.colorBar[static_cast<size_t>(k)];
    request.defaultsAllowed = false;
    // Without a model the request keeps its default colors.
    if (doc_ && doc_->models().countModels() > 0) request.colors = &doc_->activeModel().colors;
    const std::optional<int32_t> chosen = chooser_(request);
    if (!chosen) return;
    s.colorBar[static_cast<size_t>(k)] = *chosen;
    // Saved at once, so the new colour does not depend on a later save of the settings.
    s.save();
    slots_[static_cast<size_t>(k)]->setColor(*chosen);
}

}  // namespace talvo
