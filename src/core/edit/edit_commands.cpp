// The editing commands in the document's command catalogue: their enabling, check marks and
// what each runs.
#include "app/settings.h"
#include "common/context.h"
#include "edit/document.h"

namespace talvo {

namespace {

// Each id listed here is registered with its own entry and handed on to moveCommand, so a new move
// command needs an id here and handling there.
constexpr int kMoveCommands[] = {cmd::MoveXRight, cmd::MoveXLeft, cmd::MoveYRight,
                                 cmd::MoveYLeft, cmd::MoveZRight,  cmd::MoveZLeft};
constexpr int kRotateCommands[] = {cmd::RotateXLeft, cmd::RotateXRight, cmd::RotateYLeft,
                                   cmd::RotateYRight, cmd::RotateZRight,  cmd::RotateZLeft};
// An id listed here needs a case in addStatementCommand or a row in kPrimitives; without either no
// element is made and the command does nothing.
constexpr int kStatementCommands[] = {cmd::AddStep,       cmd::AddComment, cmd::AddRotationStep, cmd::AddRotationEnd,
                                      cmd::AddBackground, cmd::AddClear,   cmd::AddBfc,          cmd::AddLine,
                                      cmd::AddTriangle,   cmd::AddQuad,    cmd::AddOptionalLine};

// The second value is the check mark, off here; commands that show one build their CommandState
// themselves.
CommandState enabledIf(bool on) { return {on, false}; }

// Every selected element belongs to one and the same group.
bool selectionIsOneGroup(const ElementList& m) {
    // front() must not be called on an empty selection.
    if (m.selection.empty()) return false;
    const GroupElement* g = m.selection.front()->group;
    // Without this test a selection of wholly ungrouped elements would pass, since null equals
    // null in the loop, and Create group would be disabled for it.
    if (!g) return false;
    for (const ModelElement* e : m.selection)
        if (e->group != g) return false;
    return true;
}

// The groups may differ: with members of A and B selected this holds, while selectionIsOneGroup
// does not.
bool everySelectedIsGrouped(const ElementList& m) {
    // The loop alone would accept an empty selection and enable Ungroup with nothing to act on.
    if (m.selection.empty()) return false;
    for (const ModelElement* e : m.selection)
        if (!e->group) return false;
    return true;
}

}  // namespace

// Each entry pairs a state query with the action it runs. The queries read the document anew on
// every call, and the lambdas hold `this`, so the entries must not be used after the document is
// gone.
void CVornCADDoc::registerEditingCommands() {
    const auto contentInEditMode = [this] { return enabledIf(editMode_ && countSelected(COUNT_CONTENT) > 0); };
    const auto placeMode = [this] { return enabledIf(editMode_ && editSubMode_ == kPlaceMode); };
    // The active model is looked up inside the lambda, so the answer follows a switch to another
    // model.
    const auto hasSelection = [this] { return enabledIf(!activeModel().selection.empty()); };

    // Moving and turning
    for (int id : kMoveCommands) addCommand(id, {contentInEditMode, [this, id] { moveCommand(id); }});
    // The id is captured by value, so each entry keeps its own after the loop has moved on.
    for (int id : kRotateCommands) addCommand(id, {contentInEditMode, [this, id] { rotateCommand(id); }});
    addCommand(cmd::SnapToGrid, {[this] { return enabledIf(countSelected(COUNT_PARTS) > 0); },
                                 [this] { snapCommand(); }});
    addCommand(cmd::RotateViaOrigin, {[] { return CommandState{true, settings().rotateViaOrigin}; },
                                      [] { settings().rotateViaOrigin = !settings().rotateViaOrigin; }});
    // The setting is a number: any value but 0 shows the check mark, and toggling stores only 0 or
    // 1, so 2 becomes 0 and then 1.
    addCommand(cmd::PlaceOnStuds, {[] { return CommandState{true, settings().placeOnStuds != 0}; },
                                   [] { settings().placeOnStuds = settings().placeOnStuds ? 0 : 1; }});
    const std::pair<int, int> grids[] = {{cmd::GridCoarse, 0}, {cmd::GridMedium, 1}, {cmd::GridFine, 2}};
    // Each level is copied into its lambdas, which outlive the loop. The marks act as a radio
    // group: with gridType 1 only GridMedium is checked.
    for (const auto& [id, level] : grids)
        addCommand(id, {[this, l = level] { return CommandState{editMode_, settings().gridType == l}; },
                        [l = level] { settings().gridType = l; }});
    addCommand(cmd::EnterPosRot, {contentInEditMode, [this] { enterPositionRotation(); }});

    // Adding, changing and removing elements
    addCommand(cmd::AddPart, {placeMode, [this] { addPartCommand(); }});
    for (int id : kStatementCommands) addCommand(id, {placeMode, [this, id] { addStatementCommand(id); }});
    addCommand(cmd::Modify, {[this] { return enabledIf(countSelected(COUNT_EDITABLE) == 1); },
                             [this] { modifySelection(); }});
    addCommand(cmd::PartColor, {[this] { return enabledIf(countSelected(COUNT_CONTENT) > 0); },
                                [this] { partColorCommand(); }});
    addCommand(cmd::Erase, {hasSelection, [this] { eraseSelection(); }});
    addCommand(cmd::Cut, {hasSelection, [this] { cutSelection(); }});
    addCommand(cmd::Copy, {hasSelection, [this] { copySelection(); }});
    // View mode shows the model step by step and takes no new elements, so Paste waits for an
    // edit mode like every other command that adds elements.
    addCommand(cmd::Paste, {[this] { return enabledIf(editMode_ && !activeModel().copyBuffer.empty()); },
                            [this] { pasteBuffer(); }});
    // Duplicate goes through the copy buffer, so it replaces what an earlier Copy left there.
    addCommand(cmd::Duplicate, {hasSelection, [this] { duplicateSelection(); }});

    // Visibility, ghosts, groups and buffer exchange
    addCommand(cmd::Hide, {[this] { return enabledIf(countSelected(COUNT_HIDDEN) < countSelected(COUNT_CONTENT)); },
                           [this] { hideSelection(true); }});
    // Hide and Show can both be enabled: with 5 content elements selected and 2 hidden, 2 < 5 and
    // 2 > 0.
    addCommand(cmd::Show, {[this] { return enabledIf(countSelected(COUNT_HIDDEN) > 0); },
                           [this] { hideSelection(false); }});
    // This counts over the elements rather than the selection, so it needs nothing selected.
    addCommand(cmd::ShowAll, {[this] { return enabledIf(countElements(COUNT_HIDDEN) > 0); }, [this] { showAll(); }});
    addCommand(cmd::Ghost, {[this] {
                                const int n = static_cast<int>(activeModel().selection.size());
                                // Ghosts are compared with the whole selection: 3 of 4 leaves the
                                // command enabled, 4 of 4 disables it.
                                return enabledIf(editMode_ && n > 0 && countSelected(COUNT_GHOSTS) < n);
                            },
                            [this] { ghostSelection(true); }});
    addCommand(cmd::GhostOff, {[this] { return enabledIf(editMode_ && countSelected(COUNT_GHOSTS) > 0); },
                               [this] { ghostSelection(false); }});
    addCommand(cmd::GroupCreate, {[this] {
                                      const ElementList& m = activeModel();
                                      // Mixed selections, such as members of two groups or grouped
                                      // beside ungrouped elements, may still form a new group.
                                      return enabledIf(!m.selection.empty() && !selectionIsOneGroup(m));
                                  },
                                  [this] { createGroup(); }});
    addCommand(cmd::Ungroup, {[this] { return enabledIf(everySelectedIsGrouped(activeModel())); },
                              [this] { ungroup(); }});
    addCommand(cmd::BufferExchange, {placeMode, [this] { addBufferExchange(); }});
}

}  // namespace talvo
