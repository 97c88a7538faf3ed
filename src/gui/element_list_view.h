// The pane that lists the elements of the active model (above the four model views).
#pragma once

#include "placeholder_pane.h"

namespace talvo {

class CListFormView : public PlaceholderPane {
public:
    explicit CListFormView(QWidget* parent = nullptr) : PlaceholderPane("Elements", {400, 160}, parent) {}
};

}  // namespace talvo
