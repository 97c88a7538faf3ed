// The commands that add, change and remove elements of the active model, and its copy buffer.
#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "app/settings.h"
#include "common/context.h"
#include "edit/document.h"
#include "edit/edit_messages.h"
#include "geometry/meta_elements.h"
#include "geometry/part_element.h"
#include "geometry/primitive_elements.h"
#include "geometry/state_statements.h"
#include "ldraw/reader.h"
#include "geometry/value_limits.h"
#include "library/part_index.h"

namespace talvo {

namespace {

bool drawToSelection() { return settings().drawToSelection != 0; }

// HintAll when DrawToSelection is on, else the given hint.
ViewHintSet unlessDrawToSelection(ViewHintSet hint) {
    return drawToSelection() ? static_cast<ViewHintSet>(HintAll) : hint;
}

// Whole units, halves away from zero, never -0.
Vec3 roundedPosition(const Vec3& p) { return Vec3(std::round(p.x) + 0.0, std::round(p.y) + 0.0, std::round(p.z) + 0.0); }

// The points dialog works in single precision, like the file.
Vec3 single(const Vec3& p) {
    return Vec3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

// The primitive of an add command, its point count and the caption of its points dialog.
struct PrimitiveKind {
    int id;
    int points;
    const char* caption;
};

constexpr PrimitiveKind kPrimitives[] = {
    {cmd::AddLine, 2, "Add line"},
    {cmd::AddTriangle, 3, "Add triangle"},
    {cmd::AddQuad, 4, "Add quad"},
    {cmd::AddOptionalLine, 4, "Add optional line"},
};

ElementPtr makePrimitive(int id) {
    switch (id) {
        case cmd::AddLine: return std::make_unique<LineElement>();
        case cmd::AddTriangle: return std::make_unique<TriangleElement>();
        case cmd::AddQuad: return std::make_unique<QuadElement>();
        case cmd::AddOptionalLine: return std::make_unique<OptionalLineElement>();
        default: return nullptr;
    }
}

// Asks for the points of a new primitive; none on Cancel.
ElementPtr askPrimitive(const PrimitiveKind& kind) {
    Vec3 pts[4];
    if (!ui().editPoints(kind.caption, kind.points, pts)) return nullptr;
    if (refuseValue(pointsProblem(pts, kind.points))) return nullptr;
    ElementPtr e = makePrimitive(kind.id);
    for (int k = 0; k < kind.points; ++k) e->points[k] = single(pts[k]);
    return e;
}

// Whether the model holds a BFC statement that certifies it or marks it not certified.
bool hasCertification(const ElementList& model) {
    for (const ElementPtr& e : model.elements())
        if (e && e->type == TYPE_BFC && static_cast<const BfcElement&>(*e).certify != 0) return true;
    return false;
}

// A new BFC statement from the dialog; the model's first certifying one says CERTIFY.
ElementPtr askBfc(const ElementList& model) {
    BfcChoice c;
    if (!ui().editBfc(c)) return nullptr;
    auto e = std::make_unique<BfcElement>();
    e->certifyWord = c.certify == 2 && !hasCertification(model);
    e->certify = std::clamp(c.certify, 0, 2);
    e->clip = std::clamp(c.clip, 0, 2);
    e->winding = std::clamp(c.winding, 0, 3);
    e->invertNext = c.invertNext ? 1 : 0;
    return e;
}

ElementPtr askRotationStep(const ElementList& model) {
    Vec3 angles;
    int mode = ROT_ABS;
    if (!ui().editRotationAngles(angles, mode, &model)) return nullptr;
    return std::make_unique<RotStepElement>(false, angles, mode >= ROT_REL && mode <= ROT_ADD ? mode : ROT_ABS);
}

ElementPtr askComment() {
    std::string text = kNewCommentText;
    const auto check = [](const std::string& typed) { return typedCommentProblem(typed, true); };
    if (!ui().editComment("New comment", text, check) || refuseValue(check(text))) return nullptr;
    return std::make_unique<CommentElement>(keptCommentText(text, true));
}

ElementPtr askBackground() {
    std::string name;
    if (!ui().editBackground(name)) return nullptr;
    if (refuseValue(pictureNameProblem(name))) return nullptr;
    auto e = std::make_unique<BackgroundElement>();
    e->setName(name);
    return e;
}

// Inserts at the position, at the end when the position is the count or beyond.
void insertAt(ElementList& m, ElementPtr e, int position) {
    if (position >= static_cast<int>(m.count()))
        m.append(std::move(e));
    else
        m.insert(std::move(e), position);
}

}  // namespace

// ---- adding

int CVornCADDoc::insertNewElement(ElementPtr element, int position) {
    editMode_ = true;
    editSubMode_ = kPlaceMode;
    const int at = insertElement(std::move(element), position);
    clearSelection();
    addToSelection(at);
    return at;
}

bool CVornCADDoc::addPartByHandle(PartHandle handle, int position, const Vec3& point, bool usePrevious) {
    if (!editMode_ || handle == 0) return false;
    const std::string* name = partIndex().name(handle);
    if (!name) return false;
    return addPartReference(*name, position, point, usePrevious, handleCategory(handle) == kCategoryDocument);
}

bool CVornCADDoc::addPartByName(const std::string& fileName) {
    const std::string_view name = trimmedView(fileName);
    if (!editMode_ || name.empty() || refuseValue(fileNameProblem(name))) return false;
    return addPartReference(std::string(name), -1, Vec3(), true, true);
}

// A part that would include its own model is cut again at once: the model is as it was, but
// for the copy buffer and the selection, and the document counts as modified.
bool CVornCADDoc::addPartReference(const std::string& fileName, int position, Vec3 point, bool usePrevious,
                                   bool recursionCheck, const Landing* landing, std::optional<int32_t> colour) {
    std::unique_ptr<PartElement> part;
    try {
        part = std::make_unique<PartElement>();
    } catch (const std::bad_alloc&) {
        ui().message(kOutOfMemoryMessage, MessageIcon::Error);
        return false;
    }
    if (countSelected(COUNT_PARTS) == 0) point = Vec3();
    const PlacementOptions options = placement();
    part->assignFile(fileName, point, true, options);
    // A library file that says its part moved adds the part it moved to.
    if (part->upgradeMoved(true) && part->upgradeMoved(false)) part->assignFile(part->text, point, true, options);
    PartElement* added = part.get();
    DocumentEdit edit(*this, "Add Part");
    if (!drawToSelection()) notifyViews(HintSnapshot);
    const int at = insertElement(std::move(part), position);
    if (usePrevious && settings().usePrevPos == 0)
        added->position = roundedPosition(activeModel().lastPartPlacementBefore(at));
    if (landing) standAsLanded(*added, *landing);
    if (colour) added->setColor(*colour);
    clearSelection();
    addToSelection(at);
    if (recursionCheck && models_.hasRecursion()) {
        ui().message(kIncludeRecursionMessage, MessageIcon::Error);
        cutQuietly(edit);
        markModified();
        edit.notify(HintAll);
        return false;
    }
    edit.notify(incrementalHint());
    return true;
}

// The part dialog: a typed name is added by name, a chosen row by its handle. The document is
// marked modified by what is added; a dialog that chose nothing leaves it as it was.
void CVornCADDoc::addPartCommand() {
    PartChoice choice;
    if (!ui().choosePart(choice)) return;
    if (choice.custom)
        addPartByName(choice.name);
    else
        addPartByHandle(choice.handle, -1, Vec3(), true);
}

void CVornCADDoc::addStatement(const char* name, ElementPtr element, ViewHintSet hint, bool snapshot) {
    DocumentEdit edit(*this, name);
    if (snapshot && !drawToSelection()) notifyViews(HintSnapshot);
    insertNewElement(std::move(element));
    edit.notify(hint);
}

void CVornCADDoc::addStatementCommand(int id) {
    ElementPtr e;
    ViewHintSet hint = unlessDrawToSelection(HintNames);
    bool snapshot = false;
    switch (id) {
        case cmd::AddStep: e = std::make_unique<StepElement>(); break;
        case cmd::AddComment: e = askComment(); break;
        case cmd::AddRotationStep: e = askRotationStep(activeModel()); break;
        case cmd::AddRotationEnd: e = std::make_unique<RotStepElement>(true); break;
        case cmd::AddBackground: e = askBackground(); break;
        case cmd::AddClear: e = std::make_unique<ClearElement>(); break;
        case cmd::AddBfc:
            e = askBfc(activeModel());
            hint = unlessDrawToSelection(HintIncremental);
            break;
        default:
            for (const PrimitiveKind& kind : kPrimitives)
                if (kind.id == id) e = askPrimitive(kind);
            hint = unlessDrawToSelection(HintIncremental);
            snapshot = true;
            break;
    }
    if (!e) return;  // Cancel, or no such command
    const CommandInfo* info = findCommand(id);
    addStatement(info ? commandToolTip(*info).c_str() : "Add", std::move(e), hint, snapshot);
}

// ---- copy buffer

void CVornCADDoc::copySelection() {
    ElementList& m = activeModel();
    if (m.selection.empty()) return;
    m.copyBuffer.clear();
    sortSelection();
    for (const ModelElement* e : m.selection)
        if (ElementPtr copy = e->clone()) m.copyBuffer.push_back(std::move(copy));  // groups give none
}

// The erased elements go into the edit's keeping, groups and members together, so that undo
// puts them back as they were.
namespace {

// The selection in its order, each group element right after the last of its members.
std::vector<ModelElement*> movedInOrder(const std::vector<ModelElement*>& selection) {
    std::vector<ModelElement*> order;
    std::vector<GroupElement*> groups;
    for (ModelElement* e : selection) {
        if (e->type == TYPE_GROUP) groups.push_back(static_cast<GroupElement*>(e));
        else order.push_back(e);
    }
    for (GroupElement* g : groups) {
        auto last = order.end();
        for (auto it = order.begin(); it != order.end(); ++it)
            if ((*it)->group == g) last = it + 1;
        order.insert(last, g);
    }
    return order;
}

}  // namespace

bool CVornCADDoc::moveSelectionBefore(int position) {
    ElementList& m = activeModel();
    if (m.selection.empty() || m.selection.size() >= m.count()) return false;
    const ModelElement* anchor = m.at(position);
    if (anchor && anchor->selected) anchor = nullptr;
    DocumentEdit edit(*this, "Move Rows");
    const std::vector<ModelElement*> order = movedInOrder(m.selection);
    std::unordered_map<const ModelElement*, ElementPtr> moving;
    std::vector<ElementPtr> rest;
    for (ElementPtr& e : m.replaceRange(0, m.count(), {})) {
        if (e->selected) moving.emplace(e.get(), std::move(e));
        else rest.push_back(std::move(e));
    }
    std::vector<ElementPtr> all;
    all.reserve(rest.size() + moving.size());
    for (ElementPtr& e : rest) {
        if (e.get() == anchor)
            for (ModelElement* s : order) all.push_back(std::move(moving[s]));
        all.push_back(std::move(e));
    }
    if (!anchor)
        for (ModelElement* s : order) all.push_back(std::move(moving[s]));
    std::erase(all, nullptr);  // a selected element that is no longer in the model
    m.replaceRange(0, 0, std::move(all));
    edit.notify(HintAll);  // the model panes too: the drawing order changed
    return true;
}

void CVornCADDoc::eraseQuietly(DocumentEdit& edit) {
    ElementList& m = activeModel();
    const std::unordered_set<const ModelElement*> doomed(m.selection.begin(), m.selection.end());
    clearSelection();
    std::vector<ElementPtr> kept;
    for (ElementPtr& e : m.replaceRange(0, m.count(), {})) {
        if (doomed.count(e.get())) kept.push_back(std::move(e));
        else m.append(std::move(e));
    }
    for (ElementPtr& e : kept) edit.keep(std::move(e));
}

void CVornCADDoc::cutQuietly(DocumentEdit& edit) {
    copySelection();
    eraseQuietly(edit);
}

void CVornCADDoc::eraseSelection() {
    DocumentEdit edit(*this, "Erase");
    eraseQuietly(edit);
    edit.notify(HintAll);
}

void CVornCADDoc::cutSelection() {
    DocumentEdit edit(*this, "Cut");
    cutQuietly(edit);
    edit.notify(HintAll);
}

bool CVornCADDoc::pasteQuietly(DocumentEdit& edit) {
    ElementList& m = activeModel();
    if (!drawToSelection()) notifyViews(HintSnapshot);
    int at = insertionPoint();
    clearSelection();
    for (const ElementPtr& copy : m.copyBuffer) {
        ElementPtr e = copy ? copy->clone() : nullptr;
        if (!e) continue;
        insertAt(m, std::move(e), at);
        addToSelection(at);
        ++at;
    }
    if (models_.hasRecursion()) {
        ui().message(kPasteRecursionMessage, MessageIcon::Error);
        cutQuietly(edit);
        markModified();
        return false;
    }
    return true;
}

bool CVornCADDoc::pasteBuffer() {
    DocumentEdit edit(*this, "Paste");
    const bool ok = pasteQuietly(edit);
    edit.notify(ok ? unlessDrawToSelection(HintIncremental) : static_cast<ViewHintSet>(HintAll));
    return ok;
}

bool CVornCADDoc::duplicateSelection() {
    if (activeModel().selection.empty()) return false;
    DocumentEdit edit(*this, "Duplicate");  // before the copy sorts the selection
    copySelection();
    const bool ok = pasteQuietly(edit);
    edit.notify(ok ? unlessDrawToSelection(HintIncremental) : static_cast<ViewHintSet>(HintAll));
    return ok;
}

// ---- changing

void CVornCADDoc::setSelectionColour(int32_t colour, bool previewShown) {
    ElementList& m = activeModel();
    if (m.selection.empty()) return;
    DocumentEdit edit(*this, "Part Color");
    for (ModelElement* e : m.selection) {
        edit.touch(*e);
        e->setColor(colour);
    }
    edit.notify(previewShown ? static_cast<ViewHintSet>(HintAll) : static_cast<ViewHintSet>(HintRows | HintIncremental));
}

void CVornCADDoc::partColorCommand() {
    ColorChoice choice;
    choice.colors = &activeModel().colors;
    if (countSelected(COUNT_CONTENT) == 1)
        for (const ModelElement* e : activeModel().selection)
            if (e->content) choice.colour = e->colour;
    ModelColors before = activeModel().colors.copy();
    const bool chosen = ui().chooseColor(choice);
    const bool redraw = choice.previewShown || choice.colorsChanged;
    {
        // Colours defined or reverted in the dialog are the model's and are saved with it.
        DocumentEdit edit(*this, chosen ? "Part Color" : "Define Color");
        if (choice.colorsChanged) edit.keepColors(activeModel(), std::move(before));
        else if (!chosen) edit.cancel();
        edit.notify(HintAll);
        if (chosen) setSelectionColour(choice.colour, redraw);
    }
    if (choice.colorsChanged) refreshColorBar();
    else if (!chosen && redraw) notifyViews(HintAll);
}

// A part given a file that includes this model again would make it draw itself without end:
// it keeps its old file, with the message of Add Part.
void CVornCADDoc::modifySelection() {
    ElementList& m = activeModel();
    if (m.selection.empty()) return;
    ModelElement* e = m.selection.front();
    const std::string oldFile = e->text;
    DocumentEdit edit(*this, "Modify");
    edit.touch(*e);
    const int changed = e->type == TYPE_ROTSTEP ? static_cast<RotStepElement*>(e)->edit(&m) : e->edit();
    if (changed == 0) {
        edit.cancel();
        return;
    }
    if (e->type == TYPE_PART && models_.hasRecursion()) {
        static_cast<PartElement*>(e)->changeFile(oldFile);
        edit.cancel();
        ui().message(kIncludeRecursionMessage, MessageIcon::Error);
        return;
    }
    edit.notify(HintRows | (changed == 2 ? static_cast<ViewHintSet>(HintIncremental) : 0u));
}

}  // namespace talvo
