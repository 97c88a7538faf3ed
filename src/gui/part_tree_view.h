// The pane of the part library tree (top left of the main window).
#pragma once

#include "placeholder_pane.h"

namespace talvo {

class CVCTreeView : public PlaceholderPane {
public:
    explicit CVCTreeView(QWidget* parent = nullptr) : PlaceholderPane("Part library", {100, 200}, parent) {}
};

}  // namespace talvo
