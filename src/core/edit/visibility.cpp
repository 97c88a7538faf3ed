// Hide and Show, ghosts, selection groups and the Buffer Exchange statement.

#include "app/settings.h"
#include "common/context.h"
#include "edit/document.h"
#include "edit/edit_messages.h"
#include "geometry/meta_elements.h"
#include "geometry/state_statements.h"

namespace talvo {

void CVornCADDoc::hideSelection(bool hidden) {
    for (ModelElement* e : activeModel().selection) e->hidden = hidden ? 1 : 0;
}

void CVornCADDoc::showAll() {
    for (const ElementPtr& e : activeModel().elements())
        if (e && e->geometric) e->hidden = 0;
}

void CVornCADDoc::ghostSelection(bool ghost) {
    for (ModelElement* e : activeModel().selection) e->ghost = ghost ? 1 : 0;
}

void CVornCADDoc::dissolveSelectedGroups() {
    ElementList& m = activeModel();
    std::vector<ModelElement*> groups;
    for (ModelElement* e : m.selection)
        if (e->type == TYPE_GROUP) groups.push_back(e);
    for (ModelElement* g : groups) {
        unselect(g);
        static_cast<GroupElement*>(g)->releaseMembers();
        ElementPtr owned = m.take(m.positionOf(g));  // deleted here; none when it is not in the model
    }
}

bool CVornCADDoc::createGroup() {
    dissolveSelectedGroups();
    sortSelection();
    ElementList& m = activeModel();
    if (m.selection.empty()) return false;
    auto group = std::make_unique<GroupElement>();
    group->text = kNewGroupName;
    if (!group->parseName(false)) return false;
    for (ModelElement* e : m.selection) group->addMember(e);
    const int at = m.positionOf(m.selection.back()) + 1;  // sorted: the last is the highest
    if (at >= static_cast<int>(m.count()))
        m.append(std::move(group));
    else
        m.insert(std::move(group), at, false);
    addToSelection(at);
    notifyViews(incrementalHint());
    return true;
}

void CVornCADDoc::ungroup() {
    dissolveSelectedGroups();
    notifyViews(incrementalHint());
}

bool CVornCADDoc::addBufferExchange() {
    int letter = 0;
    bool retrieve = false;
    if (!ui().editBufferExchange(letter, retrieve)) return false;
    insertNewElement(std::make_unique<BufExchgElement>(letter, retrieve));
    notifyViews(settings().drawToSelection ? static_cast<ViewHintSet>(HintAll) : static_cast<ViewHintSet>(HintNames));
    markModified();
    return true;
}

}  // namespace talvo
