/*
 * Compares the document at the start of an edit with the document at its end and turns the
 * difference into one undo step. The constructor notes the selection, element order, model list
 * and names. While the edit is open, touch() and the keep functions collect what cannot be worked
 * out afterwards: old contents and objects taken out. commit(), called directly or by the
 * destructor, lets finish() add the order and model changes, then passes the step to the history
 * and notifies the views. The document's openEdit_ points to the outermost edit, and edits opened
 * inside it forward their calls there.
 */
#include "edit/document_edit.h"

#include <algorithm>
#include <unordered_set>

#include "app/settings.h"
#include "common/context.h"
#include "edit/document.h"

namespace talvo {

namespace {

std::vector<ModelElement*> elementAddresses(const ElementList& m) {
    std::vector<ModelElement*> out;
    out.reserve(m.count());
    for (const ElementPtr& e : m.elements()) out.push_back(e.get());
    return out;
}

// The length of the common start and, after it, of the common end of two sequences.
template <class T>
std::pair<size_t, size_t> commonEnds(const std::vector<T>& a, const std::vector<T>& b) {
    const size_t shorter = std::min(a.size(), b.size());
    size_t head = 0;
    while (head < shorter && a[head] == b[head]) ++head;
    // The tail may only use what the head left over, so no position counts twice: {1, 1} against
    // {1} gives head 1 and tail 0, not 1 and 1.
    size_t tail = 0;
    while (tail < shorter - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    return {head, tail};
}

}  // namespace

DocumentEdit::DocumentEdit(CVornCADDoc& doc, std::string name, EditKind kind) : doc_(doc) {
    // A joined edit gets no step of its own and its name is dropped. It can raise the outer step
    // to a file change but never lower it, so a View edit inside a File edit still marks the
    // document modified.
    if (doc.openEdit_) {
        outer_ = doc.openEdit_;
        if (kind == EditKind::File && outer_->step_) outer_->step_->changesFile = true;
        return;
    }
    doc.openEdit_ = this;
    step_ = std::make_unique<UndoStep>();
    step_->name = std::move(name);
    step_->changesFile = kind == EditKind::File;
    ElementList& m = doc.activeModel();
    // Element order is compared for this model alone, even if another becomes active before the
    // edit ends.
    model_ = &m;
    step_->before = {&m, m.selection};
    orderBefore_ = elementAddresses(m);
    for (const auto& model : doc.models().models()) {
        modelsBefore_.push_back(model.get());
        namesBefore_.push_back(model->name());
    }
}

DocumentEdit::~DocumentEdit() {
    try {
        commit();
    } catch (...) {
        // An edit ended by an exception still leaves the document consistent; the exception
        // itself is reported by whoever catches it.
    }
    if (doc_.openEdit_ == this) doc_.openEdit_ = nullptr;
}

void DocumentEdit::touch(ModelElement& e) {
    if (outer_) return outer_->touch(e);
    // Only the first call per element makes a copy; a later one would store contents that are
    // already changed.
    if (!open_ || !touched_.insert(&e).second) return;
    if (ElementPtr copy = e.stateCopy()) step_->exchanges.push_back({&e, std::move(copy)});
}

void DocumentEdit::touchSelection() {
    for (ModelElement* e : doc_.activeModel().selection) touch(*e);
}

void DocumentEdit::keep(ElementPtr e) {
    if (!e) return;
    if (outer_) return outer_->keep(std::move(e));
    // On an edit that was cancelled or committed, the element is not stored and is destroyed on
    // return.
    if (open_) step_->pool.push_back(std::move(e));
}

void DocumentEdit::keepModel(std::unique_ptr<ElementList> m) {
    if (!m) return;
    if (outer_) return outer_->keepModel(std::move(m));
    if (open_) step_->modelPool.push_back(std::move(m));
}

void DocumentEdit::keepColors(ElementList& m, ModelColors before) {
    if (outer_) return outer_->keepColors(m, std::move(before));
    if (open_) step_->colours.push_back({&m, std::move(before)});
}

void DocumentEdit::notify(ViewHintSet hint) {
    if (outer_) return outer_->notify(hint);
    hint_ = hint;
}

void DocumentEdit::setMergeKey(uint64_t key) {
    if (outer_) return outer_->setMergeKey(key);
    if (open_) step_->mergeKey = key;
}

void DocumentEdit::cancel() {
    // In a joined edit this does nothing: the outer edit may already hold changes and goes on.
    if (outer_ || !open_) return;
    open_ = false;
    doc_.openEdit_ = nullptr;
    step_.reset();
}

void DocumentEdit::commit() {
    if (outer_ || !open_) return;
    open_ = false;
    doc_.openEdit_ = nullptr;
    // Copied because finish() gives the step away, while the selection comparison below still
    // needs the starting side.
    const EditSide before = step_->before;
    std::unique_ptr<UndoStep> step = finish();
    const bool recorded = step != nullptr;
    const bool shownChanged = before.active != &doc_.activeModel() || before.selection != doc_.activeModel().selection;
    if (recorded) {
        const bool was = doc_.isModified();
        // The setting counts units of 2^20 bytes and is at least 1, so 64 gives 67108864 bytes. It
        // is set before record(), which drops old steps by this limit.
        doc_.history_.setLimit(static_cast<size_t>(std::max(1, settings().undoMemory)) << 20);
        doc_.history_.record(std::move(step), doc_.models_);
        doc_.modifiedMayHaveChanged(was);
    }
    step_.reset();
    // A selection change alone is no undo step but still reaches the views, as does a hint given
    // without any change.
    if (recorded || shownChanged || hint_) doc_.notifyViews(hint_.value_or(HintAll));
}

std::unique_ptr<UndoStep> DocumentEdit::finish() {
    UndoStep& s = *step_;
    s.after = {&doc_.activeModel(), doc_.activeModel().selection};
    if (!recordModels(s) || !recordOrder(s)) {
        // Something went that the edit was not given to keep: it cannot come back, and then
        // nothing before it can either; the document differs from its file.
        doc_.clearHistory();
        doc_.markModified();
        return nullptr;
    }
    if (s.empty()) return nullptr;
    return std::move(step_);
}

bool DocumentEdit::recordOrder(UndoStep& s) {
    const auto& models = doc_.models().models();
    // If the starting model has left the document, its elements went with it and there is no run
    // to record.
    if (std::none_of(models.begin(), models.end(), [&](const auto& m) { return m.get() == model_; })) return true;
    const std::vector<ModelElement*> now = elementAddresses(*model_);
    // With A B C D before and A X D now, head and tail are both 1, so shown becomes {X} and other
    // {B, C}. Only this middle part is stored.
    const auto [head, tail] = commonEnds(orderBefore_, now);
    if (head == orderBefore_.size() && head == now.size()) return true;
    OrderExchange x;
    x.model = model_;
    x.start = head;
    x.shown.assign(now.begin() + static_cast<std::ptrdiff_t>(head), now.end() - static_cast<std::ptrdiff_t>(tail));
    x.other.assign(orderBefore_.begin() + static_cast<std::ptrdiff_t>(head),
                   orderBefore_.end() - static_cast<std::ptrdiff_t>(tail));
    // Each element of the old run must still have an owner: either it only moved within the run,
    // or it was given to keep(). In the example above B and C must be in the pool.
    std::unordered_set<const ModelElement*> held(now.begin() + static_cast<std::ptrdiff_t>(head),
                                                 now.end() - static_cast<std::ptrdiff_t>(tail));
    for (const ElementPtr& e : s.pool) held.insert(e.get());
    for (const ModelElement* e : x.other)
        if (!held.count(e)) return false;
    s.order = std::move(x);
    return true;
}

bool DocumentEdit::recordModels(UndoStep& s) {
    std::vector<ElementList*> now;
    std::vector<std::string> names;
    for (const auto& m : doc_.models().models()) {
        now.push_back(m.get());
        names.push_back(m->name());
    }
    // Names are compared too, so a rename alone is recorded, with the same models on both sides.
    if (now == modelsBefore_ && names == namesBefore_) return true;
    std::unordered_set<const ElementList*> held(now.begin(), now.end());
    for (const auto& m : s.modelPool) held.insert(m.get());
    for (const ElementList* m : modelsBefore_)
        if (!held.count(m)) return false;
    s.models = ModelListExchange{now, modelsBefore_, namesBefore_};
    return true;
}

}  // namespace talvo
