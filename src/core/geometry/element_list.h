// One model: its ordered, owned elements with colours, bounds, selection, name and handle.
// The same type holds every cached definition.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "color/color_table.h"
#include "common/part_handle.h"
#include "geometry/bounds.h"
#include "geometry/element.h"
#include "geometry/transform_block.h"

namespace talvo {

class DibImage;
struct Connections;

// countWhere filters.
enum CountFilter : int {
    COUNT_ALL = 0,
    COUNT_PRIMITIVES = 1,
    COUNT_PARTS = 2,
    COUNT_CONTENT = 3,
    COUNT_GEOMETRIC = 4,
    COUNT_GROUPS = 5,
    COUNT_GHOSTS = 6,
    COUNT_EDITABLE = 7,
    COUNT_HIDDEN = 8,
};
bool matchesFilter(const ModelElement& e, int filter);

// The box of a list in its own frame and what is read off it.
struct ListBox {
    ListBox(const Box& b, bool walked);
    Box box;
    bool exact;                   // found by the walk (else composed for a file too large to walk)
    Vec3 size, centre;           // hi - lo, and lo + size / 2 (-2e200 and 0 without points)
    std::array<Vec3, 8> corners;  // centre ± size / 2, the four of least y first
};

// What the drawing code prepares once for a list whose elements no longer change (a library
// definition), kept with the list and freed with it.
class DrawCache {
public:
    virtual ~DrawCache() = default;
};

class ElementList {
public:
    ElementList();
    ~ElementList();
    ElementList(const ElementList&) = delete;
    ElementList& operator=(const ElementList&) = delete;

    // Elements in file order.
    size_t count() const { return elements_.size(); }
    ModelElement* at(int position) const;
    int positionOf(const ModelElement* e) const;
    const std::vector<ElementPtr>& elements() const { return elements_; }

    // Inserts the element at the position (-1: after the selected element with the highest
    // position, or at the end) and returns where it went. Throws CVCError for a null element.
    int insert(ElementPtr e, int position);
    // The same for an element the user adds: it first takes the colour of the part before it
    // (or the default colour) and, a part, that part's orientation and the grid, as the
    // options say.
    int insertNew(ElementPtr e, int position, const PlacementOptions& options);
    // The orientation the new-element rules give a part inserted at the position (-1: after the
    // selected element with the highest position, or at the end).
    Mat3 newPartMatrix(int position, const PlacementOptions& options) const;
    void append(ElementPtr e);
    ElementPtr take(int position);  // removes without deleting; null when out of range
    // Takes the elements [start, start + count) out and puts the given ones in their place;
    // returns the taken ones in order. The selection is not looked at (the caller sets it).
    std::vector<ElementPtr> replaceRange(size_t start, size_t count, std::vector<ElementPtr> with);
    void removeAll();

    // The box of the elements in the list's own frame (modelBox), found when first asked and
    // kept until the elements change; safe to ask while other threads draw.
    const ListBox& bounds() const;
    Vec3 size() const { return bounds().size; }
    Vec3 centre() const { return bounds().centre; }
    const std::array<Vec3, 8>& corners() const { return bounds().corners; }
    // The same box composed from the definitions' own composed boxes (bounds.h), the same up to
    // the rounding of the last bits and found at one step per definition and placement: what
    // parts are passed over by, while drawing and while finding boxes. Kept alike.
    const ListBox& composedBounds() const;
    // A kept box, null until one is kept; keepBounds keeps the first box given and returns the
    // kept one (bounds.cpp finds and keeps the boxes of nested definitions).
    enum class BoxKind { Walked, Composed };
    const ListBox* keptBounds(BoxKind kind) const { return boxes_[index(kind)].load(std::memory_order_acquire); }
    const ListBox& keepBounds(BoxKind kind, const Box& box, bool exact) const;
    // What the boxes need of the elements (bounds.h), null until kept; keepGeometry keeps the
    // first one given and returns the kept one.
    const ListGeometry* keptGeometry() const { return geometry_.load(std::memory_order_acquire); }
    const ListGeometry& keepGeometry(std::unique_ptr<ListGeometry> geometry) const;
    // Where the list connects to others (connections.h), null until kept; keepConnections keeps
    // the first one given and returns the kept one.
    const Connections* keptConnections() const { return connections_.load(std::memory_order_acquire); }
    const Connections& keepConnections(std::unique_ptr<Connections> found) const;
    // The count of primitiveCount (bounds.h), -1 until one is kept.
    int64_t keptPrimitiveCount() const { return primitives_.load(std::memory_order_relaxed); }
    void keepPrimitiveCount(int64_t n) const { primitives_.store(n, std::memory_order_relaxed); }
    // Forgets what is kept of the elements (box, count, prepared drawing), for changes made to
    // the elements themselves; inserting or removing elements does it too. Not while drawing.
    void dropCaches();
    // A number no other state of any list has had: new with the list and each time its kept
    // forms are dropped, so that what was found of it can be known to hold still.
    uint64_t cacheStamp() const { return stamp_.load(std::memory_order_acquire); }

    int stepCount() const;

    // The name is the text, with ".dat" appended unless it ends in ".dat", ".ldr" or ".mpd"
    // (any case); then the "Name:" comment follows it.
    void setName(const std::string& text);
    void updateNameHeader(const std::string& name);
    const std::string& name() const { return name_; }
    void setNameRaw(const std::string& n) { name_ = n; }
    std::string description() const;
    void setDescription(const std::string& text);

    bool hasCycle();
    // Every part reference whose definition is the given one releases it and becomes unresolved;
    // with none, every reference to a sub-model of the open document does.
    void releaseReferencesTo(const ElementList* definition);
    bool refersTo(const ElementList* definition) const;
    int countWhere(int filter) const;
    Vec3 lastPartPlacementBefore(int position) const;
    // Whether a part reference of this model (not nested) uses a part the library marks as moved.
    bool hasMovedParts() const;
    // Points every such reference to the part it moved to; false when any of them could not be
    // upgraded (those keep their old file). Every reference is tried.
    bool upgradeMovedParts();

    // Fields shared with the reader, the part cache, the renderer and the document.
    int bfcState = 0;
    std::unique_ptr<TransformBlockStack> transformBlock;
    ModelColors colors;
    PartHandle handle = 0;
    int busy = 0;
    int isStud = 0;
    // A cached definition some of whose references the part cache cut (too deep, or a loop).
    bool nestingCut = false;
    bool loopCut = false;  // one of those cuts was of a file that includes itself
    ElementList* studLine = nullptr;
    ElementList* studSimple = nullptr;
    // The lines that follow this model in its file and belong to no model (a "0 NOFILE" and
    // what follows it, "0 !DATA" blocks), as read, each ended by '\n'; written after the model.
    std::string keptAfter;
    std::shared_ptr<DibImage> backgroundPicture;
    std::string backgroundName;
    int listCursor = 0;

    // Selection (ordered by selection time) and the copy buffer.
    std::vector<ModelElement*> selection;
    std::vector<ElementPtr> copyBuffer;

    // Called when the model goes away with its stud replacements (set by the part cache).
    std::function<void(ElementList&)> onDestroy;

    // The drawing's prepared form of this list; null until made. Setting it is safe while other
    // threads draw: the first one set stays, a later one is discarded. Inserting or removing
    // elements drops it.
    const DrawCache* drawCache() const { return drawCache_.load(std::memory_order_acquire); }
    const DrawCache* setDrawCache(std::unique_ptr<DrawCache> cache) const;

private:
    // Where insert puts an element asked for at the position, and the element before it (-1: none).
    int insertionPlace(int position, int& reference) const;
    // Puts the element at a place insertionPlace gave and returns it.
    int insertAtPlace(ElementPtr e, int place);
    static size_t index(BoxKind kind) { return kind == BoxKind::Walked ? 0 : 1; }

    mutable std::atomic<DrawCache*> drawCache_{nullptr};
    mutable std::atomic<const ListBox*> boxes_[2] = {nullptr, nullptr};
    mutable std::atomic<const ListGeometry*> geometry_{nullptr};
    mutable std::atomic<const Connections*> connections_{nullptr};
    mutable std::atomic<int64_t> primitives_{-1};
    std::atomic<uint64_t> stamp_;
    std::vector<ElementPtr> elements_;
    std::string name_;
};

}  // namespace talvo
