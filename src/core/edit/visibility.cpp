// Hide and Show, ghosts, selection groups and the Buffer Exchange statement.

#include "app/settings.h"
#include "common/context.h"
#include "edit/document.h"
#include "edit/edit_messages.h"
#include "geometry/meta_elements.h"
#include "geometry/state_statements.h"
#include "geometry/value_limits.h"

namespace talvo {

// Hidden flags are not saved: the steps of these commands leave the modified flag alone.
void CVornCADDoc::hideSelection(bool hidden) {
    // Hide and Show share this path; the flag picks the value and the step's name.
    DocumentEdit edit(*this, hidden ? "Hide" : "Show", EditKind::View);
    for (ModelElement* e : activeModel().selection) {
        edit.touch(*e);
        e->hidden = hidden ? 1 : 0;
    }
    edit.notify(HintAll);
}

void CVornCADDoc::showAll() {
    DocumentEdit edit(*this, "Show All", EditKind::View);
    for (const ElementPtr& e : activeModel().elements()) {
        // Elements that are already visible are not touched, so the step holds just those that
        // change.
        if (!e || !e->geometric || !e->hidden) continue;
        edit.touch(*e);
        e->hidden = 0;
    }
    edit.notify(HintAll);
}

void CVornCADDoc::ghostSelection(bool ghost) {
    // Unlike Hide, this step is not of the View kind.
    DocumentEdit edit(*this, ghost ? "Ghost" : "Ghost Off");
    for (ModelElement* e : activeModel().selection) {
        edit.touch(*e);
        e->ghost = ghost ? 1 : 0;
    }
    edit.notify(HintRows | HintIncremental);
}

void CVornCADDoc::dissolveSelectedGroups(DocumentEdit& edit) {
    ElementList& m = activeModel();
    // The groups are collected first because unselect() changes the selection, which must not
    // happen while it is being walked.
    std::vector<ModelElement*> groups;
    for (ModelElement* e : m.selection)
        if (e->type == TYPE_GROUP) groups.push_back(e);
    for (ModelElement* g : groups) {
        unselect(g);
        auto* group = static_cast<GroupElement*>(g);
        edit.touch(*group);
        // The members are touched while the group still lists them, that is before
        // releaseMembers().
        for (ModelElement* member : group->members()) edit.touch(*member);
        group->releaseMembers();
        // take() removes the group from the model and keep() hands it to the edit.
        edit.keep(m.take(m.positionOf(g)));  // none when it is not in the model
    }
}

// Groups live only while the file is open: the step leaves the modified flag alone.
bool CVornCADDoc::createGroup() {
    DocumentEdit edit(*this, "Group", EditKind::View);
    // Announced before the early returns, as selected groups may already be dissolved when one of
    // them is reached.
    edit.notify(incrementalHint());
    dissolveSelectedGroups(edit);
    sortSelection();
    ElementList& m = activeModel();
    if (m.selection.empty()) return false;
    auto group = std::make_unique<GroupElement>();
    group->text = kNewGroupName;
    // A refused name ends here, before any element has become a member.
    if (!group->parseName(false) || refuseValue(groupNameProblem(group->text))) return false;
    for (ModelElement* e : m.selection) {
        edit.touch(*e);
        group->addMember(e);
    }
    // With elements 2 and 5 selected the group goes to 6; in a model of six elements that is the
    // end, so it is appended. Either way it lands at this position, which is then selected.
    const int at = m.positionOf(m.selection.back()) + 1;  // sorted: the last is the highest
    if (at >= static_cast<int>(m.count()))
        m.append(std::move(group));
    else
        m.insert(std::move(group), at);
    addToSelection(at);
    return true;
}

void CVornCADDoc::ungroup() {
    DocumentEdit edit(*this, "Ungroup", EditKind::View);
    dissolveSelectedGroups(edit);
    edit.notify(incrementalHint());
}

bool CVornCADDoc::addBufferExchange() {
    int letter = 0;
    bool retrieve = false;
    // Asked before the edit begins, so cancelling the dialog starts no step.
    if (!ui().editBufferExchange(letter, retrieve)) return false;
    DocumentEdit edit(*this, "Buffer Exchange");
    insertNewElement(std::make_unique<BufExchgElement>(letter, retrieve));
    // HintAll has no flag set, so every view rebuilds when drawing stops at the selection;
    // otherwise a change of texts without geometry is announced.
    edit.notify(settings().drawToSelection ? static_cast<ViewHintSet>(HintAll) : static_cast<ViewHintSet>(HintNames));
    return true;
}

}  // namespace talvo
