/*
 * Keeps a document in output mode for a scope, then restores the active model and leaves, unless
 * the mode was on already.
 */
#include "edit/output_mode_scope.h"

#include "edit/document.h"

namespace talvo {

OutputModeScope::OutputModeScope(CVornCADDoc& doc)
    : doc_(doc), activePosition_(doc.models().activePosition()), entered_(!doc.outputMode()) {
    if (entered_) doc_.enterOutputMode();
}

OutputModeScope::~OutputModeScope() {
    if (!entered_) return;
    if (doc_.models().activePosition() != activePosition_) doc_.selectModel(activePosition_ + 1);
    doc_.leaveOutputMode();
}

}  // namespace talvo
