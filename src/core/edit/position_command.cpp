// Enter Position & Orientation: what the document does with the dialog's values.
#include "common/context.h"
#include "edit/document.h"
#include "edit/position_entry.h"

namespace talvo {

// The values are accepted once more here, so that a dialog that returned OK without running
// its own check still hands over a matrix that matches the checked box.
void CVornCADDoc::enterPositionRotation() {
    PositionEntry entry = PositionEntry::start(singleSelectedPart());
    if (!ui().enterPositionRotation(entry)) return;
    const std::string problem = entry.accept();
    if (!problem.empty()) {
        ui().message(problem, MessageIcon::Warning);
        return;
    }
    applyPositionEntry(entry);
}

// Only what differs from what the dialog showed is applied: OK on the values as they stood
// changes nothing (an absolute position taken again would be rounded, a matrix read back from
// its six-digit text would move a little).
bool CVornCADDoc::applyPositionEntry(const PositionEntry& entry) {
    const bool absolute = entry.absolute && entry.absoluteEnabled;
    const bool move = entry.changesPosition(), turn = entry.changesRotation();
    if (!move && !turn) return false;
    DocumentEdit edit(*this, "Enter Position & Orientation");
    // The move and the turn are kept or refused together.
    const bool kept = changeGeometryInRange([&] {
        if (move) moveSelectionAsIs(edit, entry.position, absolute ? 2 : 1);
        if (turn) rotateSelectionAsIs(edit, entry.matrix, absolute ? 2 : 0);
    });
    if (!kept) {
        edit.cancel();
        return false;
    }
    edit.notify(HintRows | HintIncremental);
    return true;
}

}  // namespace talvo
