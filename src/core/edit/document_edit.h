// One change of the document, bracketed: every command that changes a model goes through a
// DocumentEdit, which records the change as one undo step, marks the document modified and
// notifies the views once when it ends.
//
// How a command uses it:
//
//     void CVornCADDoc::eraseSelection() {
//         DocumentEdit edit(*this, "Erase");   // named for "Undo Erase" / "Redo Erase"
//         edit.notify(HintAll);                // the hint sent when the edit ends
//         eraseQuietly(edit);                  // helpers take the edit they work in
//     }                                        // ends here: step recorded, modified, notified
//
// - Before an element changes in place (moved, turned, coloured, hidden, re-linked, joined to
//   or dropped from a group), call touch(element) or touchSelection(). Forgetting it makes
//   the change impossible to undo; touching an element that then does not change only costs
//   a copy.
// - Elements inserted into the active model need nothing: the edit sees them when it ends. An
//   element taken out of a model must be handed to keep() instead of being deleted, and a
//   model taken out of the file to keepModel(): undo puts them back.
// - Models added or removed, renamed or reordered are seen when the edit ends, like inserted
//   elements. A model's colour definitions are handed to keepColors() as they were before.
// - When the command finds nothing to do after all, cancel(): no step, no notification.
// - An edit opened while another one is open joins it: both become one step, named by the
//   outer one, and the last notify() wins.
// - EditKind::View for changes that Save does not write (hiding, showing, groups): they are
//   undone like the rest but leave the modified flag alone.
// - mergeKey: successive edits with the same non-zero key that only change elements in place
//   (the steps of one drag) become one undo step.
// - The edit records the active model's selection at both ends, so Undo and Redo restore it
//   and the active model.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "edit/edit_history.h"
#include "edit/view_hint.h"

namespace talvo {

class CVornCADDoc;

enum class EditKind {
    File,  // changes what Save writes: the document becomes modified
    View,  // changes only what is shown while the file is open
};

class DocumentEdit {
public:
    DocumentEdit(CVornCADDoc& doc, std::string name, EditKind kind = EditKind::File);
    // Ends the edit (commit) unless it was cancelled or ended already.
    ~DocumentEdit();
    DocumentEdit(const DocumentEdit&) = delete;
    DocumentEdit& operator=(const DocumentEdit&) = delete;

    // Keeps the element's contents before it changes in place (once per element).
    void touch(ModelElement& e);
    // touch() for every selected element of the active model.
    void touchSelection();
    // An element taken out of a model: the step keeps it for undo.
    void keep(ElementPtr e);
    // A model taken out of the file: the step keeps it for undo.
    void keepModel(std::unique_ptr<ElementList> m);
    // The model's colour definitions changed; `before` is a copy of them from before the change.
    void keepColors(ElementList& m, ModelColors before);
    // The hint the views get when the edit ends (HintAll when none is given).
    void notify(ViewHintSet hint);
    void setMergeKey(uint64_t key);
    // Nothing changed after all: no step, no notification, the modified flag as it was.
    void cancel();
    // Ends the edit now: records the step when anything changed, marks the document modified
    // (EditKind::File) and notifies the views.
    void commit();

private:
    // Builds the step from what differs between the start and now; null when nothing does.
    std::unique_ptr<UndoStep> finish();
    // The run of the start's active model and the list of models that changed; false when
    // something that went was not kept.
    bool recordOrder(UndoStep& step);
    bool recordModels(UndoStep& step);

    CVornCADDoc& doc_;
    DocumentEdit* outer_ = nullptr;
    std::unique_ptr<UndoStep> step_;
    std::unordered_set<const ModelElement*> touched_;
    ElementList* model_ = nullptr;  // the model active at the start
    std::vector<ModelElement*> orderBefore_;
    std::vector<ElementList*> modelsBefore_;
    std::vector<std::string> namesBefore_;
    std::optional<ViewHintSet> hint_;
    bool open_ = true;
};

}  // namespace talvo
