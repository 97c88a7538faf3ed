/*
 * Stores undo steps and moves the document back and forth through them. A step holds the side of a
 * change that is not shown; UndoStep::exchange() swaps it with the document's side, so the same
 * call serves undo and redo. EditHistory keeps the steps in order: those below done_ are applied,
 * those from done_ on are undone, and saved_ is the position that matches the file. record() drops
 * the undone steps, merges or appends the new one, and then drops the oldest while the byte count
 * is over the limit. Steps go through discard() first, so that references to their models are
 * released.
 */
#include "edit/edit_history.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "edit/model_set.h"
#include "geometry/meta_elements.h"
#include "geometry/part_element.h"
#include "geometry/primitive_elements.h"
#include "geometry/state_statements.h"

namespace talvo {

namespace {

// The size of the concrete class, which sizeof on a base reference would not give. Types not
// listed count as a plain ModelElement.
size_t classSize(int type) {
    switch (type) {
        case TYPE_PART: return sizeof(PartElement);
        case TYPE_COMMENT: return sizeof(CommentElement);
        case TYPE_LINE:
        case TYPE_TRIANGLE:
        case TYPE_QUAD:
        case TYPE_OPTLINE: return sizeof(LineElement);
        case TYPE_BFC: return sizeof(BfcElement);
        case TYPE_ROTSTEP:
        case TYPE_ROTSTEP_END: return sizeof(RotStepElement);
        case TYPE_BUFEXCHG: return sizeof(BufExchgElement);
        case TYPE_GROUP: return sizeof(GroupElement);
        default: return sizeof(ModelElement);
    }
}

// Bytes an element holds, with its text and a group's member list; the allocator's own
// overhead is counted as one pointer pair.
size_t elementBytes(const ModelElement& e) {
    size_t n = classSize(e.type) + 2 * sizeof(void*);
    // Short text is stored inside the string object, which classSize() already counts; only a
    // capacity above the object's own size is taken as a separate allocation.
    if (e.text.capacity() > sizeof(std::string)) n += e.text.capacity();
    if (e.type == TYPE_GROUP) n += static_cast<const GroupElement&>(e).members().capacity() * sizeof(void*);
    return n;
}

size_t modelBytes(const ElementList& m) {
    size_t n = sizeof(ElementList) + m.count() * sizeof(ElementPtr);
    for (const ElementPtr& e : m.elements())
        if (e) n += elementBytes(*e);
    return n;
}

template <class T>
using OwnedByAddress = std::unordered_map<const T*, std::unique_ptr<T>>;

template <class T>
void own(OwnedByAddress<T>& into, std::vector<std::unique_ptr<T>>& from) {
    // The address is taken as the key before emplace moves the pointer into the map. Null entries
    // are skipped.
    for (auto& p : from)
        if (p) into.emplace(p.get(), std::move(p));
    from.clear();
}

// The owned objects in the order of `wanted`; what is left of `owned` afterwards is not wanted.
template <class T>
std::vector<std::unique_ptr<T>> inOrder(OwnedByAddress<T>& owned, const std::vector<T*>& wanted) {
    std::vector<std::unique_ptr<T>> out;
    out.reserve(wanted.size());
    for (T* p : wanted) {
        auto it = owned.find(p);
        if (it == owned.end()) continue;  // not held by either side: cannot happen for a recorded step
        out.push_back(std::move(it->second));
        owned.erase(it);
    }
    return out;
}

template <class T>
std::vector<T*> addresses(const std::vector<std::unique_ptr<T>>& list) {
    std::vector<T*> out;
    out.reserve(list.size());
    for (const auto& p : list) out.push_back(p.get());
    return out;
}

// An element that leaves or enters a model is not selected there.
void unselect(ElementList& model, const std::vector<ElementPtr>& gone) {
    bool anySelected = false;
    for (const ElementPtr& e : gone) {
        anySelected = anySelected || e->selected;
        e->selected = 0;
    }
    // The set is built only when needed, and makes the removal below one pass over the selection.
    if (!anySelected) return;
    std::unordered_set<const ModelElement*> g;
    for (const ElementPtr& e : gone) g.insert(e.get());
    std::erase_if(model.selection, [&](const ModelElement* e) { return g.count(e) != 0; });
}

// Whether the model holds the run where the exchange says.
bool holdsRun(const OrderExchange& c) {
    const ElementList& m = *c.model;
    // The length is checked first so that at() is not asked for a position past the end.
    if (c.start + c.shown.size() > m.count()) return false;
    for (size_t k = 0; k < c.shown.size(); ++k)
        if (m.at(static_cast<int>(c.start + k)) != c.shown[k]) return false;
    return true;
}

bool holdsModels(const ModelListExchange& c, const ModelSet& set) {
    const auto& models = set.models();
    if (models.size() != c.shown.size()) return false;
    for (size_t k = 0; k < models.size(); ++k)
        if (models[k].get() != c.shown[k]) return false;
    return true;
}

// Undoing the change from A B C D to A X D: start is 1, shown {X}, other {B, C}, and the pool
// holds B and C. X is taken out, B and C go in at 1, and X moves to the pool. Then shown is {B, C}
// and other {X}, ready for redo. The old run must come out first, because an element that only
// moved is in both lists and has a single owner.
void exchangeOrder(OrderExchange& c, std::vector<ElementPtr>& pool) {
    std::vector<ElementPtr> shown = c.model->replaceRange(c.start, c.shown.size(), {});
    unselect(*c.model, shown);
    OwnedByAddress<ModelElement> owned;
    own(owned, shown);
    own(owned, pool);
    std::vector<ElementPtr> run = inOrder(owned, c.other);
    for (const ElementPtr& e : run) e->selected = 0;
    // Whatever the new run did not take is kept for the opposite direction. The map's order is
    // arbitrary, which does no harm since the pool is searched by address.
    for (auto& [address, e] : owned) pool.push_back(std::move(e));
    std::swap(c.shown, c.other);
    c.model->replaceRange(c.start, 0, std::move(run));
}

void exchangeModels(ModelListExchange& c, ModelSet& set, std::vector<std::unique_ptr<ElementList>>& pool) {
    std::vector<std::unique_ptr<ElementList>> shown = set.takeModels();
    std::vector<std::string> shownNames;
    // The current names are read before any is overwritten; they become otherNames. For a rename
    // from "a" to "b", undo sets "a" and stores "b" for redo.
    for (const auto& m : shown) shownNames.push_back(m->name());
    OwnedByAddress<ElementList> owned;
    own(owned, shown);
    own(owned, pool);
    std::vector<std::unique_ptr<ElementList>> models = inOrder(owned, c.other);
    for (size_t i = 0; i < models.size() && i < c.otherNames.size(); ++i) models[i]->setNameRaw(c.otherNames[i]);
    for (auto& [address, m] : owned) pool.push_back(std::move(m));
    std::swap(c.shown, c.other);
    c.otherNames = std::move(shownNames);
    set.putModels(std::move(models));
}

}  // namespace

// ---- UndoStep

UndoStep::~UndoStep() { forgetLinks(); }

// No model's element points to the copies or to the elements only the other side holds, so
// they go without unlinking anything (the groups they name may be gone before them).
void UndoStep::forgetLinks() {
    // The copy can be null: absorb() moves exchanges out of a step and leaves empty ones behind.
    for (StateExchange& x : exchanges)
        if (x.other) x.other->forgetLinks();
    for (ElementPtr& e : pool)
        if (e) e->forgetLinks();
}

bool UndoStep::exchange(ModelSet& set) {
    // Both checks come before the first change, so a step that does not fit the document is
    // refused with nothing half exchanged.
    if ((models && !holdsModels(*models, set)) || (order && !holdsRun(*order))) return false;
    for (StateExchange& x : exchanges)
        if (x.other) x.element->swapState(*x.other);
    for (ColorsExchange& c : colours) c.model->colors.swap(c.other);
    if (models) exchangeModels(*models, set, modelPool);
    if (order) exchangeOrder(*order, pool);
    return true;
}

// Must run before a step that holds models is destroyed, since the destructor has no ModelSet and
// cannot release what the document's models refer to.
void UndoStep::discard(ModelSet& set) {
    for (const auto& m : modelPool) {
        set.releaseReferencesTo(m.get());
        // Models taken out together (all of a file's) may name each other.
        for (const auto& holder : modelPool) releaseReferencesIn(*holder, m.get());
    }
    forgetLinks();
    exchanges.clear();  // the copies first: they may name pooled elements and models
    pool.clear();
    modelPool.clear();
}

// An estimate for the memory limit, counting reserved capacity and not just used entries. A colour
// table shared with another holder adds nothing, as this step is not what keeps it in memory.
size_t UndoStep::footprint() const {
    size_t n = sizeof(UndoStep) + name.capacity();
    n += (before.selection.capacity() + after.selection.capacity()) * sizeof(void*);
    for (const StateExchange& x : exchanges) n += sizeof(StateExchange) + (x.other ? elementBytes(*x.other) : 0);
    if (order) n += sizeof(OrderExchange) + (order->shown.capacity() + order->other.capacity()) * sizeof(void*);
    if (models)
        n += sizeof(ModelListExchange) + models->other.capacity() * (2 * sizeof(void*) + sizeof(std::string));
    for (const ElementPtr& e : pool) n += sizeof(ElementPtr) + elementBytes(*e);
    for (const ColorsExchange& c : colours) n += sizeof(ColorsExchange) + (c.other.isShared() ? 0 : sizeof(ColorTable));
    for (const auto& m : modelPool) n += modelBytes(*m);
    return n;
}

// Folds a following step into this one if both leave order and model list alone, the next has no
// colour change and both began in the same active model. For an element in both steps the older
// copy wins: if a drag moves it from 0 to 10 and then to 20, the merged step keeps 0 and one undo
// returns there.
bool UndoStep::absorb(UndoStep& next) {
    if (order || models || next.order || next.models || !next.colours.empty() || before.active != next.before.active)
        return false;
    std::unordered_set<const ModelElement*> known;
    for (const StateExchange& x : exchanges) known.insert(x.element);
    for (StateExchange& x : next.exchanges)
        if (known.insert(x.element).second) exchanges.push_back(std::move(x));
    // What is left in next.exchanges are the in-between contents of elements this step holds.
    after = std::move(next.after);
    changesFile = changesFile || next.changesFile;
    return true;
}

// ---- EditHistory

std::string EditHistory::undoName() const { return canUndo() ? steps_[done_ - 1]->name : std::string(); }

std::string EditHistory::redoName() const { return canRedo() ? steps_[done_]->name : std::string(); }

void EditHistory::dropRedoSteps(ModelSet& set) {
    while (steps_.size() > done_) {
        steps_.back()->discard(set);
        bytes_ -= footprints_.back();
        steps_.pop_back();
        footprints_.pop_back();
    }
    // A saved position among the dropped steps can no longer be reached: saved at 5, undone to 3,
    // then edited, the document cannot get back to its file by undo or redo.
    if (saved_ && *saved_ > done_) saved_.reset();
}

// Needs at least one applied step, or --done_ would wrap below zero. Both callers have removed the
// undone steps first.
void EditHistory::dropOldest(ModelSet& set) {
    steps_.front()->discard(set);
    bytes_ -= footprints_.front();
    steps_.pop_front();
    footprints_.pop_front();
    --done_;
    // Positions shift down by one, so saved 2 becomes 1. Saved 0 was the state before the step now
    // dropped, which undo can no longer reach.
    if (saved_) {
        if (*saved_ == 0) saved_.reset();
        else --*saved_;
    }
}

// The newest step survives even if it alone exceeds the limit, so the last edit can still be
// undone.
void EditHistory::record(std::unique_ptr<UndoStep> step, ModelSet& set) {
    if (!step || step->empty()) return;
    dropRedoSteps(set);
    // After dropRedoSteps() the last step is the last applied one. It is not merged into when the
    // file was saved right after it, because its end would move on while saved_ still named that
    // position.
    const bool canMerge = done_ > 0 && step->mergeKey != 0 && steps_.back()->mergeKey == step->mergeKey &&
                          (!saved_ || *saved_ != done_);
    if (canMerge && steps_.back()->absorb(*step)) {
        bytes_ -= footprints_.back();
        footprints_.back() = steps_.back()->footprint();
        bytes_ += footprints_.back();
        step->discard(set);
    } else {
        footprints_.push_back(step->footprint());
        bytes_ += footprints_.back();
        steps_.push_back(std::move(step));
        ++done_;
    }
    while (steps_.size() > 1 && bytes_ > limit_) dropOldest(set);
}

// done_ moves only after the exchange succeeded. Null means there was nothing to undo or the step
// did not fit, and in the second case the history has been cleared.
UndoStep* EditHistory::undo(ModelSet& set) {
    if (!canUndo() || !exchange(done_ - 1, set)) return nullptr;
    --done_;
    return steps_[done_].get();
}

UndoStep* EditHistory::redo(ModelSet& set) {
    if (!canRedo() || !exchange(done_, set)) return nullptr;
    ++done_;
    return steps_[done_ - 1].get();
}

// What a step holds changes with the side it holds, and so does its size.
bool EditHistory::exchange(size_t index, ModelSet& set) {
    if (!steps_[index]->exchange(set)) {
        // clear() ends with saved_ at 0, which atSavedState() would take for an unchanged file, so
        // forgetSaved() has to follow it.
        clear(set);
        forgetSaved();
        return false;
    }
    bytes_ -= footprints_[index];
    footprints_[index] = steps_[index]->footprint();
    bytes_ += footprints_[index];
    return true;
}

// Undone steps hold what they made, which later steps may name: newest first. Done steps hold
// what they took away, which earlier steps may name: oldest first.
void EditHistory::clear(ModelSet& set) {
    dropRedoSteps(set);
    while (!steps_.empty()) dropOldest(set);
    bytes_ = 0;
    saved_ = 0;
}

bool EditHistory::atSavedState() const {
    if (!saved_) return false;
    // The position may lie on either side of the saved one. With saved 2 and done 4, steps 2 and 3
    // are checked: if both only change the view, the document still matches its file.
    const size_t lo = std::min(*saved_, done_), hi = std::max(*saved_, done_);
    for (size_t i = lo; i < hi; ++i)
        if (steps_[i]->changesFile) return false;
    return true;
}

}  // namespace talvo
