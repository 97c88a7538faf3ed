/*
 * Owns a model's elements in file order, along with forms derived from them: boxes, geometry,
 * connections, a primitive count and a prepared drawing. The const keep methods publish those
 * forms through atomic pointers, where the first one stored wins, so several threads may ask at
 * once. Each method here that inserts or removes elements drops them through dropCaches, which
 * also takes a new stamp; code that edits an element directly must call it itself. Insertion runs
 * in two stages: insertionPlace settles the position and the reference element, then insertAtPlace
 * stores the element.
 */
#include "geometry/element_list.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

#include "common/context.h"
#include "common/error.h"
#include "common/text.h"
#include "geometry/connections.h"
#include "geometry/meta_elements.h"
#include "geometry/part_element.h"
#include "geometry/step_walk.h"

namespace talvo {

bool matchesFilter(const ModelElement& e, int filter) {
    switch (filter) {
        case COUNT_ALL: return true;
        case COUNT_PRIMITIVES: return e.type >= TYPE_LINE && e.type <= TYPE_OPTLINE;
        case COUNT_PARTS: return e.type == TYPE_PART;
        case COUNT_CONTENT: return e.content != 0;
        case COUNT_GEOMETRIC: return e.geometric != 0;
        case COUNT_GROUPS: return e.type == TYPE_GROUP;
        case COUNT_GHOSTS: return e.ghost != 0;
        case COUNT_EDITABLE: return e.isEditable();
        case COUNT_HIDDEN: return e.hidden != 0;
        default: return false;
    }
}

namespace {

// One counter serves all lists, so two lists never share a stamp. Relaxed order is enough because
// only the uniqueness of the number matters. The first stamp is 1.
uint64_t newStamp() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

ElementList::ElementList() : stamp_(newStamp()) {}

ElementList::~ElementList() {
    // Runs before anything is cleared, so the callback still finds the elements in place.
    if (onDestroy) onDestroy(*this);
    removeAll();
    copyBuffer.clear();
    dropCaches();
}

const DrawCache* ElementList::setDrawCache(std::unique_ptr<DrawCache> cache) const {
    DrawCache* expected = nullptr;
    // The exchange succeeds only while the slot is null, and release then hands ownership to the
    // slot. Otherwise expected receives the pointer already kept, and the unique_ptr deletes the
    // late cache on return.
    if (drawCache_.compare_exchange_strong(expected, cache.get(), std::memory_order_acq_rel)) return cache.release();
    return expected;
}

// Deletes the kept objects, so references obtained from bounds() or the keep methods end here and
// no other thread may be using them. Only this list's forms go: a list that places this one as a
// definition keeps its own.
void ElementList::dropCaches() {
    if (drawCache_.load(std::memory_order_relaxed)) delete drawCache_.exchange(nullptr, std::memory_order_acq_rel);
    for (auto& box : boxes_)
        if (box.load(std::memory_order_relaxed)) delete box.exchange(nullptr, std::memory_order_acq_rel);
    if (geometry_.load(std::memory_order_relaxed)) delete geometry_.exchange(nullptr, std::memory_order_acq_rel);
    if (connections_.load(std::memory_order_relaxed)) delete connections_.exchange(nullptr, std::memory_order_acq_rel);
    primitives_.store(-1, std::memory_order_relaxed);
    // Stored last with release order, so a thread that reads the new stamp also sees the slots
    // emptied above.
    stamp_.store(newStamp(), std::memory_order_release);
}

// centre is computed from size, so size must stay declared before it in the class. For a box from
// (0, 0, 0) to (10, 20, 30) the centre is (5, 10, 15), corner 0 is (0, 0, 0), corner 1 is (10, 0,
// 0) and corner 6 is (10, 20, 30).
ListBox::ListBox(const Box& b, bool walked) : box(b), exact(walked), size(b.hi - b.lo), centre(b.lo + size * 0.5) {
    const Vec3 h = size * 0.5;
    const double sx[8] = {-1, 1, 1, -1, -1, 1, 1, -1};
    const double sy[8] = {-1, -1, -1, -1, 1, 1, 1, 1};
    const double sz[8] = {-1, -1, 1, 1, -1, -1, 1, 1};
    for (size_t i = 0; i < 8; ++i) corners[i] = Vec3(centre.x + sx[i] * h.x, centre.y + sy[i] * h.y, centre.z + sz[i] * h.z);
}

// When another thread was first, the box made here is deleted and the earlier one returned. The
// reference holds until dropCaches.
const ListBox& ElementList::keepBounds(BoxKind kind, const Box& box, bool exact) const {
    auto made = std::make_unique<ListBox>(box, exact);
    const ListBox* expected = nullptr;
    if (boxes_[index(kind)].compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel))
        return *made.release();
    return *expected;
}

// The geometry must not be null, because the stored pointer is dereferenced at once.
const ListGeometry& ElementList::keepGeometry(std::unique_ptr<ListGeometry> geometry) const {
    const ListGeometry* expected = nullptr;
    if (geometry_.compare_exchange_strong(expected, geometry.get(), std::memory_order_acq_rel)) return *geometry.release();
    return *expected;
}

const Connections& ElementList::keepConnections(std::unique_ptr<Connections> found) const {
    const Connections* expected = nullptr;
    if (connections_.compare_exchange_strong(expected, found.get(), std::memory_order_acq_rel)) return *found.release();
    return *expected;
}

const ListBox& ElementList::bounds() const {
    if (const ListBox* kept = keptBounds(BoxKind::Walked)) return *kept;
    return findBounds(*this);
}

const ListBox& ElementList::composedBounds() const {
    if (const ListBox* kept = keptBounds(BoxKind::Composed)) return *kept;
    return findComposedBounds(*this);
}

ModelElement* ElementList::at(int position) const {
    if (position < 0 || static_cast<size_t>(position) >= elements_.size()) return nullptr;
    return elements_[static_cast<size_t>(position)].get();
}

int ElementList::positionOf(const ModelElement* e) const {
    for (size_t i = 0; i < elements_.size(); ++i)
        if (elements_[i].get() == e) return static_cast<int>(i);
    return -1;
}

void ElementList::append(ElementPtr e) {
    if (!e) throw CVCError(kInternalDataError);
    dropCaches();
    elements_.push_back(std::move(e));
}

ElementPtr ElementList::take(int position) {
    if (position < 0 || static_cast<size_t>(position) >= elements_.size()) return nullptr;
    dropCaches();
    // Moved out first, so that erase removes an empty slot and the element lives on with the
    // caller.
    ElementPtr e = std::move(elements_[static_cast<size_t>(position)]);
    elements_.erase(elements_.begin() + position);
    // The selection holds raw pointers, which would dangle once the caller deletes the element.
    std::erase(selection, e.get());
    return e;
}

std::vector<ElementPtr> ElementList::replaceRange(size_t start, size_t count, std::vector<ElementPtr> with) {
    dropCaches();
    // start is clamped before count so that the subtraction cannot wrap below zero. With 10
    // elements, start 8 and count 5 become 8 and 2; start 12 becomes 10 with count 0, which
    // appends.
    start = std::min(start, elements_.size());
    count = std::min(count, elements_.size() - start);
    const auto first = elements_.begin() + static_cast<std::ptrdiff_t>(start);
    std::vector<ElementPtr> taken(std::make_move_iterator(first), std::make_move_iterator(first + static_cast<std::ptrdiff_t>(count)));
    elements_.erase(first, first + static_cast<std::ptrdiff_t>(count));
    // erase invalidated first, so the place is worked out again from begin().
    elements_.insert(elements_.begin() + static_cast<std::ptrdiff_t>(start), std::make_move_iterator(with.begin()),
                     std::make_move_iterator(with.end()));
    return taken;
}

void ElementList::removeAll() {
    dropCaches();
    // Emptied before the elements are destroyed, as it points to them.
    selection.clear();
    elements_.clear();
    listCursor = 0;
}

namespace {

// Nearest part reference at or before the given position, walking backwards.
const ModelElement* nearestPartAtOrBefore(const std::vector<ElementPtr>& elements, int position) {
    // position must be below the element count; a negative one skips the loop and gives null.
    for (int i = position; i >= 0; --i) {
        const ModelElement* e = elements[static_cast<size_t>(i)].get();
        if (e && e->type == TYPE_PART) return e;
    }
    return nullptr;
}

// Grid step turned into the part's frame, signs dropped, then the position snapped to it.
void snapPositionToRotatedGrid(ModelElement& e, const Vec3& gridStep) {
    // For a quarter turn about y, a step of (10, 8, 20) becomes (20, 8, -10), and without signs
    // (20, 8, 10): the spacing along the model's axes that matches the part's own.
    const Vec3 g = e.matrix * gridStep;
    snapToGrid(e.position, Vec3(std::fabs(g.x), std::fabs(g.y), std::fabs(g.z)));
}

// The orientation of a new part: that of the part before it, unless the options keep the identity.
Mat3 newMatrixAfter(const ModelElement* near, const PlacementOptions& options) {
    return (!options.useDefMatrix && near) ? near->matrix : Mat3();
}

}  // namespace

// Three cases. An occupied position 2 gives place 2 and reference 1. Otherwise, an out-of-range
// position included, the highest selected element decides: with 1 and 4 selected, place 5 and
// reference 4. With none selected the element goes to the end, which for an empty list means place
// 0 and reference -1.
int ElementList::insertionPlace(int position, int& reference) const {
    if (position != -1 && at(position)) {
        reference = position - 1;
        return position;
    }
    int highest = -1;
    for (size_t i = 0; i < elements_.size(); ++i)
        if (elements_[i] && elements_[i]->selected) highest = static_cast<int>(i);
    if (highest >= 0) {
        reference = highest;
        return highest + 1;
    }
    reference = static_cast<int>(elements_.size()) - 1;
    return reference + 1;
}

// Takes the same steps as insertNew without inserting, so both arrive at the same orientation.
Mat3 ElementList::newPartMatrix(int position, const PlacementOptions& options) const {
    int reference = -1;
    insertionPlace(position, reference);
    return newMatrixAfter(reference >= 0 ? nearestPartAtOrBefore(elements_, reference) : nullptr, options);
}

int ElementList::insert(ElementPtr e, int position) {
    if (!e) throw CVCError(kInternalDataError);
    int reference;  // position of the reference element, -1 for none
    return insertAtPlace(std::move(e), insertionPlace(position, reference));
}

int ElementList::insertNew(ElementPtr e, int position, const PlacementOptions& options) {
    if (!e) throw CVCError(kInternalDataError);
    int reference;  // position of the reference element, -1 for none
    // Place and reference part are settled before the insertion, which shifts later positions.
    const int place = insertionPlace(position, reference);
    const ModelElement* near = reference >= 0 ? nearestPartAtOrBefore(elements_, reference) : nullptr;
    // The condition groups as (usePrevColor && near), so without an earlier part the default
    // colour applies.
    e->setColor(options.usePrevColor && near ? near->colour : options.defaultColor);
    if (e->type == TYPE_PART) {
        // The turn comes before the snap, because the snap reads the part's matrix to orient the
        // grid.
        e->rotate(newMatrixAfter(near, options), 2, options);
        snapPositionToRotatedGrid(*e, options.gridStep);
    }
    return insertAtPlace(std::move(e), place);
}

// place must lie between 0 and the element count; it is not checked here.
int ElementList::insertAtPlace(ElementPtr e, int place) {
    dropCaches();
    elements_.insert(elements_.begin() + place, std::move(e));
    return place;
}

// Counts the boundaries, plus one when content follows the last of them: one boundary with a part
// after it gives 1 + 1 = 2, and with nothing after it 1.
int ElementList::stepCount() const {
    int count = 0;
    bool openStep = false;  // content after the last boundary
    forEachStepPlace(*this, [&](size_t, const ModelElement& e, StepPlace place) {
        if (e.content) openStep = true;
        else if (place.boundary) openStep = false;
        count = place.boundaries;
        return true;
    });
    return count + (openStep ? 1 : 0);
}

namespace {

// The model file extensions a name keeps as it is: ".dat", and the ".ldr" and ".mpd" that
// model files and the sections of multi-part files are usually named with.
bool hasModelExtension(const std::string& s) {
    const size_t dot = s.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = upperAscii(s.substr(dot));
    return ext == ".DAT" || ext == ".LDR" || ext == ".MPD";
}

}  // namespace

// "car.v2" becomes "car.v2.dat", since only the text from the last dot is compared, while
// "Car.LDR" stays as it is.
void ElementList::setName(const std::string& text) {
    name_ = hasModelExtension(text) ? text : text + ".dat";
    updateNameHeader(name_);
}

// Rewrites the first matching comment and adds none when there is no match. Folders are dropped
// from the comment only: "s\wing.dat" gives "Name: wing.dat".
void ElementList::updateNameHeader(const std::string& name) {
    for (const ElementPtr& e : elements_) {
        if (!e || e->type != TYPE_COMMENT) continue;
        // A search limited to position 0 can match only at the start, which makes this a prefix
        // test.
        if (upperAscii(e->text).rfind("NAME:", 0) == 0) {
            const size_t slash = name.find_last_of("\\/");
            e->text = "Name: " + (slash == std::string::npos ? name : name.substr(slash + 1));
            return;
        }
    }
}

namespace {

// The first element when it is a plain (not WRITE) comment.
CommentElement* leadingPlainComment(const std::vector<ElementPtr>& elements) {
    if (elements.empty() || !elements.front() || elements.front()->type != TYPE_COMMENT) return nullptr;
    // The cast relies on type alone, so an element with TYPE_COMMENT must be a CommentElement.
    auto* c = static_cast<CommentElement*>(elements.front().get());
    return c->isWrite ? nullptr : c;
}

}  // namespace

std::string ElementList::description() const {
    const CommentElement* c = leadingPlainComment(elements_);
    return c ? c->getText() : name_;
}

void ElementList::setDescription(const std::string& text) {
    if (CommentElement* c = leadingPlainComment(elements_)) {
        c->setText(text);
        return;
    }
    auto c = std::make_unique<CommentElement>();
    c->setText(text);
    insert(std::move(c), 0);  // at the head, or the only element of an empty list
}

// busy marks the lists on the current path and must be 0 on entry. For A holding B holding A, the
// second visit to A finds the mark, clears it and reports the loop, and B and A clear theirs while
// returning. As a mark goes when its list is left, using one definition twice side by side is no
// cycle.
bool ElementList::hasCycle() {
    if (busy) {
        busy = 0;
        return true;
    }
    busy = 1;
    bool cycle = false;
    for (const ElementPtr& e : elements_) {
        if (e && e->type == TYPE_PART && e->definition && e->definition->hasCycle()) {
            cycle = true;
            break;
        }
    }
    busy = 0;
    return cycle;
}

void ElementList::releaseReferencesTo(const ElementList* definition) {
    for (const ElementPtr& e : elements_)
        if (e && e->type == TYPE_PART) static_cast<PartElement&>(*e).releaseDefinition(definition);
}

bool ElementList::hasMovedParts() const {
    for (const ElementPtr& e : elements_)
        if (e && e->type == TYPE_PART && static_cast<PartElement&>(*e).upgradeMoved(true)) return true;
    return false;
}

bool ElementList::upgradeMovedParts() {
    bool ok = true;
    // A failure is only remembered in ok; the loop goes on so that the remaining references are
    // still upgraded.
    for (const ElementPtr& e : elements_)
        if (e && e->type == TYPE_PART && !static_cast<PartElement&>(*e).upgradeMoved(false)) ok = false;
    return ok;
}

// Looks at direct references only, not inside definitions. A null argument finds parts without a
// definition.
bool ElementList::refersTo(const ElementList* definition) const {
    for (const ElementPtr& e : elements_)
        if (e && e->type == TYPE_PART && e->definition == definition) return true;
    return false;
}

// Empty slots are skipped, so even COUNT_ALL can give less than count().
int ElementList::countWhere(int filter) const {
    int n = 0;
    for (const ElementPtr& e : elements_)
        if (e && matchesFilter(*e, filter)) ++n;
    return n;
}

Vec3 ElementList::lastPartPlacementBefore(int position) const {
    const int last = static_cast<int>(elements_.size()) - 1;
    // A position past the end is cut to the last element: position 5 in a list of 3 starts at
    // min(4, 2) = 2. Position 0 gives -1, so no part is looked for.
    const int start = std::min(position - 1, last);
    const ModelElement* e = start >= 0 ? nearestPartAtOrBefore(elements_, start) : nullptr;
    return e ? e->position : Vec3();
}

}  // namespace talvo
