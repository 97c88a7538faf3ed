// One of the four model panes. Each knows its place in the 2 x 2 grid and the view direction
// it shows (codes 0 Top, 1 Below, 2 Left, 3 Right, 4 Front, 5 Back, 6 3D).
#pragma once

#include "placeholder_pane.h"

namespace talvo {

enum class PanePosition { LeftTop, RightTop, LeftBottom, RightBottom };

// The settings key holding the view direction of a pane position ("ViewLT" ...), and the
// direction it has when the key is missing.
const char* viewSettingKey(PanePosition p);
int defaultViewType(PanePosition p);
// "Top", "Below", "Left", "Right", "Front", "Back", "3D"; "3D" for codes out of range.
QString viewTypeName(int viewType);

class CVornCADView : public PlaceholderPane {
public:
    CVornCADView(PanePosition position, int viewType, QWidget* parent = nullptr);
    PanePosition position() const { return position_; }
    int viewType() const { return viewType_; }

private:
    PanePosition position_;
    int viewType_;
};

}  // namespace talvo
