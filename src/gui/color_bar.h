// The colour bar: a bar docked at the right edge with the sixteen colours of the settings'
// colour-bar slots and "More", which sends the part colour command. A left click on a slot
// colours the selection of the active model; a right click chooses another colour for the slot
// (kept in TALVO.cfg with the settings). The slots show the colours of the table in effect
// and are painted anew whenever the document says the active model (and its table) changed.
#pragma once

#include <QDockWidget>
#include <array>
#include <functional>
#include <optional>

#include "edit/document.h"

class QToolButton;
class QAction;

namespace talvo {

class ColorSwatch;
struct ColorRequest;

class ColorBar : public QDockWidget, public DocumentView {
public:
    static constexpr int kSlots = 16;
    static constexpr int kFirstSwatchId = 1064;

    explicit ColorBar(QWidget* parent = nullptr);
    ~ColorBar() override;
    // "More" triggers this action (the part colour command).
    void setMoreAction(QAction* action);
    // The document whose active model the bar shows and colours; null for none.
    void attachDocument(CVornCADDoc* doc);
    ColorSwatch* slot(int k) const;
    QToolButton* moreButton() const { return more_; }

    // Every slot shows its colour of the settings anew, with its name as the tool tip.
    void refresh();
    // How a right click asks for the slot's new colour (tests replace the dialog).
    using SlotChooser = std::function<std::optional<int32_t>(const ColorRequest&)>;
    void setSlotChooser(SlotChooser chooser) { chooser_ = std::move(chooser); }

    void onUpdate(ViewHintSet) override {}
    void onColorBarRefresh() override { refresh(); }

private:
    const ColorTable& tableInEffect() const;
    void applySlot(int k);
    void reassignSlot(int k);

    std::array<ColorSwatch*, kSlots> slots_{};
    QToolButton* more_ = nullptr;
    CVornCADDoc* doc_ = nullptr;
    SlotChooser chooser_;
};

}  // namespace talvo
