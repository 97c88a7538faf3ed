// The undo history of the document. Each change that a DocumentEdit brackets (edit/document_edit.h)
// becomes one step holding the other side of the change: the earlier contents of the elements it
// changed, the run of a model's elements that it replaced, the models it added or removed.
// Undoing and redoing a step are the same exchange of the document's contents with that other
// side, so elements keep their identity (selections, groups and the views' pointers stay good)
// and no step is copied on the way. The history is bounded by memory, oldest steps first, and
// tells whether the document is back at the state last saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geometry/element_list.h"

namespace talvo {

class ModelSet;

// The active model and its selection on one side of a step.
struct EditSide {
    ElementList* active = nullptr;
    std::vector<ModelElement*> selection;
};

// An element changed in place, with a detached copy of its contents on the other side.
struct StateExchange {
    ModelElement* element = nullptr;
    ElementPtr other;
};

// The elements of one model that differ between the two sides: from `start`, `shown` as the
// model holds them now, `other` as the other side has them.
struct OrderExchange {
    ElementList* model = nullptr;
    size_t start = 0;
    std::vector<ModelElement*> shown;
    std::vector<ModelElement*> other;
};

// A model's colour definitions on the other side.
struct ColorsExchange {
    ElementList* model = nullptr;
    ModelColors other;
};

// The models of the file on both sides, in order, with the other side's names.
struct ModelListExchange {
    std::vector<ElementList*> shown;
    std::vector<ElementList*> other;
    std::vector<std::string> otherNames;  // by the position in `other`
};

class UndoStep {
public:
    UndoStep() = default;
    ~UndoStep();
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;

    // Exchanges the document's contents with the other side (undo and redo alike); the active
    // model and the selection are the caller's to set, from `before` or `after`. False, with
    // nothing changed, when the document no longer holds this side (it was changed outside an
    // edit).
    bool exchange(ModelSet& set);
    // Deletes what only the other side holds. Models among it are first unlinked from every
    // reference the file's models and copy buffers still hold.
    void discard(ModelSet& set);
    // Bytes the step keeps beyond what the document holds, about.
    size_t footprint() const;
    // Whether the step changes nothing at all.
    bool empty() const { return exchanges.empty() && colours.empty() && !order && !models; }
    // Takes over the later step `next` of the same kind (successive drag steps): the contents
    // before this step stay, the contents after `next` become this step's after. Only steps
    // that changed elements in place merge; false (nothing taken) otherwise.
    bool absorb(UndoStep& next);

    std::string name;
    bool changesFile = true;  // false for changes Save does not write (hiding, groups)
    uint64_t mergeKey = 0;    // 0: never merged
    EditSide before, after;
    std::vector<StateExchange> exchanges;
    std::vector<ColorsExchange> colours;
    std::optional<OrderExchange> order;
    std::optional<ModelListExchange> models;
    std::vector<ElementPtr> pool;                      // elements only the other side holds
    std::vector<std::unique_ptr<ElementList>> modelPool;  // models only the other side holds

private:
    void forgetLinks();
};

class EditHistory {
public:
    static constexpr size_t kDefaultLimit = size_t{256} << 20;

    EditHistory() = default;
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < steps_.size(); }
    // The names of the steps Undo and Redo would take back or do again ("" when none).
    std::string undoName() const;
    std::string redoName() const;
    size_t size() const { return steps_.size(); }
    size_t doneCount() const { return done_; }

    // Records a step that was just done: the undone steps after the current one go, a step
    // with the same merge key as the last one is merged into it, and the oldest steps go while
    // the history holds more than its limit (the newest always stays).
    void record(std::unique_ptr<UndoStep> step, ModelSet& set);
    // The step undone or redone, exchanged already; null when there is none, or when the
    // document no longer matches the history (changed outside an edit), which is then cleared.
    UndoStep* undo(ModelSet& set);
    UndoStep* redo(ModelSet& set);
    // Forgets every step.
    void clear(ModelSet& set);

    // The document now equals its file (a save or a read); `forgetSaved`: it no longer can by
    // undoing or redoing (a change outside the history).
    void markSaved() { saved_ = done_; }
    void forgetSaved() { saved_.reset(); }
    // Whether the document equals its file as far as the history knows: at the saved place, or
    // only steps that change nothing Save writes lie between.
    bool atSavedState() const;

    size_t memoryBytes() const { return bytes_; }
    size_t limit() const { return limit_; }
    void setLimit(size_t bytes) { limit_ = bytes; }

private:
    void dropOldest(ModelSet& set);
    void dropRedoSteps(ModelSet& set);
    // Exchanges the step at the index; false, with the history cleared, when it no longer fits.
    bool exchange(size_t index, ModelSet& set);

    std::deque<std::unique_ptr<UndoStep>> steps_;
    std::deque<size_t> footprints_;
    size_t done_ = 0;               // steps [0, done_) are done, the rest undone
    std::optional<size_t> saved_ = 0;
    size_t bytes_ = 0;
    size_t limit_ = kDefaultLimit;
};

}  // namespace talvo
