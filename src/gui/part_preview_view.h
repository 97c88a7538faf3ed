// The pane of the part preview (below the part tree).
#pragma once

#include "placeholder_pane.h"

namespace talvo {

class CPartFormView : public PlaceholderPane {
public:
    explicit CPartFormView(QWidget* parent = nullptr) : PlaceholderPane("Part preview", {100, 100}, parent) {}
};

}  // namespace talvo
