#include "model_view.h"

namespace talvo {

const char* viewSettingKey(PanePosition p) {
    switch (p) {
        case PanePosition::LeftTop: return "ViewLT";
        case PanePosition::RightTop: return "ViewRT";
        case PanePosition::LeftBottom: return "ViewLB";
        case PanePosition::RightBottom: return "ViewRB";
    }
    return "ViewLT";
}

int defaultViewType(PanePosition p) {
    switch (p) {
        case PanePosition::LeftTop: return 4;
        case PanePosition::RightTop: return 2;
        case PanePosition::LeftBottom: return 0;
        case PanePosition::RightBottom: return 6;
    }
    return 6;
}

QString viewTypeName(int viewType) {
    static const char* names[] = {"Top", "Below", "Left", "Right", "Front", "Back", "3D"};
    return viewType >= 0 && viewType < 7 ? names[viewType] : "3D";
}

CVornCADView::CVornCADView(PanePosition position, int viewType, QWidget* parent)
    : PlaceholderPane(viewTypeName(viewType), {200, 150}, parent), position_(position), viewType_(viewType) {
    background_ = Qt::white;
}

}  // namespace talvo
