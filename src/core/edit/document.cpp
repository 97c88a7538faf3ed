/*
 * Holds the open document: its file, models, selection, display step and undo history, and answers
 * the menu commands that act on them. A command arrives at execute(), which looks it up in
 * commands_, checks its state and runs the stored function; that changes the models or the display
 * state and then tells the registered views through a set of hints what to redraw. Opening goes
 * from openPath() through openText() and readDocument() to readModels(), and a failure after the
 * old content is dropped leaves one empty model. Edits to the set of models are wrapped in a
 * DocumentEdit, and undo() and redo() bring back the model and selection stored with the step. Two
 * modes share currentStep_ and drawnStep_: edit mode keeps the current step at -1, view mode
 * counts steps from 1.
 */
#include "edit/document.h"

#include <algorithm>
#include <filesystem>
#include <new>

#include "app/settings.h"
#include "common/context.h"
#include "common/error.h"
#include "common/text_file.h"
#include "common/user_folders.h"
#include "geometry/meta_elements.h"
#include "geometry/part_element.h"
#include "ldraw/part_cache.h"
#include "library/library_files.h"
#include "library/scan.h"

namespace talvo {

namespace fs = std::filesystem;

namespace {

// The order must match the command numbers from cmd::Zoom300 on, because registerCommands() uses
// the offset from that number as the index: 32889 is offset 4 and gives 75.
constexpr int kZoomPercent[] = {300, 200, 150, 100, 75, 50, 25, 12, 6};

std::string fileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

// The path up to its last separator.
std::string folderOf(const std::string& path) {
    // Only "/" counts as a separator: "models/car.ldr" gives "models", and a bare "car.ldr" gives
    // an empty string.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool hasMpdExtension(const std::string& path) { return equalsNoCase(fs::path(path).extension().string(), ".mpd"); }

// "&Undo Move\tCtrl+Z": the verb with the step's name (its "&" doubled) and the key.
CommandState historyCommandState(bool enabled, const char* verb, const std::string& stepName, const char* key) {
    // A single "&" in a menu text marks the mnemonic, so a step named "A&B" has to become "A&&B"
    // to be shown as written. An empty name adds no space either, which leaves "&Undo", the tab
    // and the key.
    std::string name;
    for (char c : stepName) name += c == '&' ? std::string("&&") : std::string(1, c);
    return {enabled, false, std::string(verb) + (name.empty() ? "" : " " + name) + "\t" + key};
}

}  // namespace

// The command functions read the document only when they are called, so they can be registered
// before there is a model. No view is registered yet, so the notifications of the reset reach
// nobody.
CVornCADDoc::CVornCADDoc() {
    registerCommands();
    registerEditingCommands();
    resetToNewModel(kUntitled);
}

// The steps go first: they may hold models that the file's copy buffers still point to.
CVornCADDoc::~CVornCADDoc() { history_.clear(models_); }

// ---- views

void CVornCADDoc::addView(DocumentView* view) {
    // Null and a view that is already registered are ignored, so a view is told once per
    // notification.
    if (view && std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
}

void CVornCADDoc::removeView(DocumentView* view) { std::erase(views_, view); }

void CVornCADDoc::notifyViews(ViewHintSet hint) {
    models_.dropCaches();  // what was kept of the elements may have changed with them
    const std::vector<DocumentView*> views = views_;  // a view may leave while it is told
    for (DocumentView* v : views) v->onUpdate(hint);
}

// The state is kept as a saved mark in the history. The old state is read first, so that the views
// hear of it only when it really changes.
void CVornCADDoc::markModified(bool modified) {
    const bool was = isModified();
    if (modified) history_.forgetSaved();
    else history_.markSaved();
    modifiedMayHaveChanged(was);
}

// The caller passes the value isModified() had before its change; reading it afterwards would hide
// the change.
void CVornCADDoc::modifiedMayHaveChanged(bool was) {
    if (isModified() != was) fileStateChanged();
}

// Dropping the steps can also change whether the document counts as modified, so the views are
// told here as well.
void CVornCADDoc::clearHistory() {
    const bool was = isModified();
    history_.clear(models_);
    modifiedMayHaveChanged(was);
}

void CVornCADDoc::fileStateChanged() {
    const std::vector<DocumentView*> views = views_;
    for (DocumentView* v : views) v->onFileStateChanged();
}

// Empty in edit mode and while no step is chosen. The total is raised to at least 1, so a model
// without steps reads "Step 1 of 1" instead of "Step 1 of 0".
std::string CVornCADDoc::stepStatus() const {
    if (editMode_ || currentStep_ < 1) return {};
    return "Step " + std::to_string(currentStep_) + " of " + std::to_string(std::max(stepCountWithFinal(), 1));
}

void CVornCADDoc::refreshColorBar() {
    const std::vector<DocumentView*> views = views_;
    for (DocumentView* v : views) v->onColorBarRefresh();
}

// ---- File

void CVornCADDoc::setFile(const std::string& title, const std::string& path) {
    title_ = title;
    path_ = path;
    // Names the library does not hold are looked for beside the file; the working folder is
    // never changed for that.
    partCache().setDocumentFolder(path.empty() ? fs::path() : fs::path(path).parent_path());
}

// The order matters: setFile() comes first because the new model takes its name from title_, and
// the history is emptied before the models because its steps may refer to them. Except for the
// colour bar and a changed modified state the views are not told; newDocument() does that
// afterwards.
void CVornCADDoc::resetToNewModel(const std::string& title) {
    setFile(title, {});
    clearHistory();
    models_.clear();
    models_.addModel(title_, title_);
    drawnStep_ = -1;
    currentStep_ = -1;
    editSubMode_ = kPlaceMode;
    lastSavedMultiPart_ = false;
    editMode_ = true;
    markModified(false);
    refreshColorBar();
}

std::string documentDialogFolder(const std::string& documentPath) {
    return dialogStartFolder({folderOf(documentPath), settings().savePath}, settings().vornPath).string();
}

std::string CVornCADDoc::dialogFolder() const { return documentDialogFolder(path_); }

bool CVornCADDoc::newDocument() {
    // False means that the user cancelled or that saving failed; the old document must then stay
    // as it is.
    if (!saveModified()) return false;
    resetToNewModel(kUntitled);
    notifyViews(HintNewContent | HintNewFile);
    return true;
}

bool CVornCADDoc::open() {
    if (!saveModified()) return false;
    FileDialogRequest request;
    request.title = "Open File";
    request.filter =
        "All Ldraw Files (*.dat, *.ldr, *.mpd)|*.mpd;*.dat;*.ldr|Model Files (*.dat, *.ldr)|*.dat;*.ldr|Multipart Files "
        "(*.mpd)|*.mpd|All Files (*.*)|*.*||";
    request.folder = dialogFolder();
    const std::optional<std::string> chosen = ui().chooseFile(request);
    if (!chosen) return false;
    // The folder is remembered as soon as a file is chosen, even when reading it fails afterwards.
    settings().savePath = folderOf(*chosen);
    return openPath(*chosen, HintNewContent);
}

// Unlike open(), this neither asks about unsaved changes nor remembers the folder; a caller that
// needs either has to do it first.
bool CVornCADDoc::openFile(const std::string& path) { return openPath(path, HintNewContent | HintSkipNext); }

std::string openFailedMessage(const std::string& why) { return std::string(kOpenFailed) + "\n" + why; }

std::string outOfMemoryMessage(const std::string& path) {
    return openFailedMessage(path + ": " + kOutOfMemoryReason);
}

// The whole file is read into memory before the document is touched, so a file that cannot be read
// leaves the current document open and unchanged.
bool CVornCADDoc::openPath(const std::string& path, ViewHintSet hint) {
    std::string text, why;
    try {
        WaitCursor wait(ui());
        if (!readTextFile(path, text, why)) {
            ui().message(openFailedMessage(why), MessageIcon::Warning);
            return false;
        }
    } catch (const std::bad_alloc&) {
        ui().message(outOfMemoryMessage(path), MessageIcon::Error);
        return false;
    }
    return openText(text, path, hint);
}

bool CVornCADDoc::openText(std::string_view text, const std::string& path, ViewHintSet hint) {
    bool ok;
    {
        WaitCursor wait(ui());
        ok = readDocument(text, path);
    }
    if (ok) {
        const std::string name = fileNameOf(path);
        // A path that ends in a separator has no file name; the title must still say something.
        setFile(name.empty() ? "Error" : name, path);
        ui().addRecentFile(path);
        // A file with one model shows it under the file's name. In a multi-part file the models
        // keep the names they were read with.
        if (!models_.isMultiPart()) activeModel().setName(title_);
    } else {
        // The document now holds an empty model: it must not keep the unreadable file's path,
        // or a later Save would put the empty model in its place without asking.
        setFile(kUntitled, {});
    }
    // The views are told after a failure too, because the old content is gone by then and an empty
    // model has taken its place.
    notifyViews(hint | HintNewFile);
    refreshColorBar();
    return ok;
}

void CVornCADDoc::resetDisplayAfterRead() {
    lastSavedMultiPart_ = models_.isMultiPart();
    editSubMode_ = kPlaceMode;
    // The mode has to be set before currentStep_, which depends on it: view mode starts at step 1,
    // edit mode has no current step.
    editMode_ = settings().editOnLoad != 0;
    drawnStep_ = -1;
    currentStep_ = editMode_ ? -1 : 1;
    clearSelection();
}

void CVornCADDoc::resetToEmptyAfterRead() {
    clearHistory();
    models_.clear();
    // A model has to be there again before resetDisplayAfterRead(), which clears the selection of
    // the active model.
    models_.addModel(std::nullopt, std::nullopt);
    markModified(false);
    resetDisplayAfterRead();
}

bool CVornCADDoc::readDocument(std::string_view text, const std::string& path) {
    try {
        return readModels(text, path);
    } catch (const std::bad_alloc&) {
        // What was read goes again, so that the program has the memory to go on.
        resetToEmptyAfterRead();
        // Set after the clean-up; the report itself was started anew at the beginning of
        // readModels().
        lastReport_.outOfMemory = true;
        ui().message(outOfMemoryMessage(path), MessageIcon::Error);
        return false;
    }
}

// Replaces the content of the document. The history goes before the models for the same reason as
// in the destructor, and one unnamed model is in place before reading starts. Returns false, with
// an empty model in place, when the text cannot be read; running out of memory is left to
// readDocument().
bool CVornCADDoc::readModels(std::string_view text, const std::string& path) {
    lastReport_ = ReadReport{};
    clearHistory();
    models_.clear();
    models_.addModel(std::nullopt, std::nullopt);
    if (!models_.readFile(text, path, &lastReport_)) {
        resetToEmptyAfterRead();
        ui().message(std::string(kReadFailed) + "\n" + path, MessageIcon::None);
        return false;
    }
    std::vector<ElementList*> all;
    for (const auto& m : models_.models()) all.push_back(m.get());
    const UpgradeOutcome upgrade = upgradeMovedParts(all, settings().autoPartUpgrade);
    // When moved parts were replaced, the models no longer match the file, so the document counts
    // as modified: Save becomes available and closing asks first. A failed upgrade is treated the
    // same way.
    markModified(upgrade == UpgradeOutcome::Upgraded || upgrade == UpgradeOutcome::Failed);
    resetDisplayAfterRead();
    return true;
}

bool CVornCADDoc::writeDocument(const std::string& path) {
    std::string error;
    WriteFailure failure = WriteFailure::None;
    // After a failure the saved mark and lastSavedMultiPart_ stay untouched, so the document still
    // counts as modified if it did before.
    if (!saveModelSet(models_, path, error, failure)) {
        if (failure == WriteFailure::Create)
            ui().message(kCreateFailed, MessageIcon::Warning);
        else
            ui().message(kSaveFailed, MessageIcon::None);
        return false;
    }
    markModified(false);
    lastSavedMultiPart_ = models_.isMultiPart();
    return true;
}

bool CVornCADDoc::save(bool askName) {
    const bool multi = models_.isMultiPart();
    std::string target = path_;
    // A name is also asked for when the document has changed between one model and several since
    // it was read or last saved. For example, a model opened from a .dat file that gained a second
    // model through newModel() has multi true and lastSavedMultiPart_ false, so the dialog opens
    // and proposes .mpd.
    const bool asked = askName || path_.empty() || multi != lastSavedMultiPart_;
    if (asked) {
        FileDialogRequest request;
        request.save = true;
        request.title = multi ? "Save Multipart File" : "Save Model";
        request.defaultExtension = multi ? "mpd" : "dat";
        request.filter = multi ? "Multipart Files (*.mpd)|*.mpd|Model Files (*.dat, *.ldr)|*.dat;*.ldr||"
                               : "Model Files (*.dat, *.ldr)|*.dat;*.ldr|Multipart Files (*.mpd)|*.mpd||";
        request.fileName = title_;
        request.folder = dialogFolder();
        const std::optional<std::string> chosen = ui().chooseFile(request);
        if (!chosen) return false;
        target = *chosen;
        settings().savePath = folderOf(target);
        // The question comes up when extension and content disagree in either direction: several
        // models under a name other than .mpd, or a single model under .mpd. Declining ends the
        // save before anything is written.
        if (hasMpdExtension(target) != multi && settings().showWarnings && !ui().askQuestion(kExtensionWarning))
            return false;
    }
    if (!multi) {
        // The model is named after the file; its Name: comment follows. Only the file name is
        // used, so that the folders of this computer never end up in a FILE line later.
        activeModel().setName(fileNameOf(target));
        notifyViews(HintNames);
    }
    if (!writeDocument(target)) return false;
    if (asked) {
        // Title and path change only after the file was written, so a failed "Save As" leaves the
        // document tied to its old file.
        setFile(fileNameOf(target), target);
        ui().addRecentFile(target);
        if (!models_.isMultiPart()) activeModel().setName(title_);
    }
    markModified(false);
    fileStateChanged();  // the title follows the new name at once
    return true;
}

// True means that the caller may discard the document: nothing was modified, the user chose No, or
// the save succeeded. A save that fails or whose dialog is cancelled counts like Cancel.
bool CVornCADDoc::saveModified() {
    if (!isModified()) return true;
    switch (ui().askYesNoCancel(kModifiedQuestion)) {
        case Answer::Cancel: return false;
        case Answer::Yes: return save(false);
        case Answer::No: return true;
    }
    return false;
}

// ---- selection

void CVornCADDoc::select(ModelElement* e) {
    activeModel().selection.push_back(e);
    e->selected = 1;
}

void CVornCADDoc::unselect(ModelElement* e) {
    std::erase(activeModel().selection, e);
    e->selected = 0;
}

void CVornCADDoc::clearSelection() {
    ElementList& m = activeModel();
    for (ModelElement* e : m.selection) e->selected = 0;
    m.selection.clear();
}

bool CVornCADDoc::addToSelection(int position) {
    ElementList& m = activeModel();
    ModelElement* e = m.at(position);
    // No element at this position, or one that is selected already, means no change, which spares
    // the caller a redraw.
    if (!e || e->selected) return false;
    select(e);
    // A group is selected as a whole: its group element, then every member in the model.
    if (GroupElement* g = e->group) {
        // positionOf() keeps out group members that are not in the active model, since the
        // selection may hold only elements of that model.
        if (!g->selected && m.positionOf(g) >= 0) select(g);
        for (ModelElement* member : g->members())
            if (member && !member->selected && m.positionOf(member) >= 0) select(member);
    }
    return true;
}

// Returns whether the selection changed. Choosing the element that is already the only one
// selected changes nothing; a position without an element empties the selection and counts as a
// change only if there was one.
bool CVornCADDoc::selectOnly(int position) {
    ElementList& m = activeModel();
    const ModelElement* e = m.at(position);
    if (e && m.selection.size() == 1 && m.selection.front() == e) return false;
    const bool hadSelection = !m.selection.empty();
    clearSelection();
    const bool added = addToSelection(position);
    return hadSelection || added;
}

// With Ctrl or Shift held the element joins the selection, otherwise it replaces it. When the
// drawing depends on the selection, a full redraw would follow each change; while Tab is held only
// the lighter hints are sent and pendingRedraw_ makes keyReleased() catch up.
bool CVornCADDoc::selectElement(int position, bool highlightOnly) {
    const bool changed = keys.ctrlOrShift ? addToSelection(position) : selectOnly(position);
    if (!changed) return false;
    const bool drawToSelection = settings().drawToSelection != 0;
    if (!drawToSelection || keys.tab) {
        notifyViews(HintSelection | (highlightOnly ? 0u : static_cast<ViewHintSet>(HintRedraw)));
        if (drawToSelection) pendingRedraw_ = true;
    } else {
        notifyViews(highlightOnly ? HintAll : HintRedraw);
    }
    return true;
}

bool CVornCADDoc::deselectQuietly(int position) {
    ElementList& m = activeModel();
    ModelElement* e = m.at(position);
    if (!e || !e->selected) return false;
    unselect(e);
    // Mirrors addToSelection(): one member takes every selected element of the same group with it.
    // The flag is cleared inside the test because the entry is gone from the list afterwards.
    if (const GroupElement* g = e->group) std::erase_if(m.selection, [g](ModelElement* other) {
        if (other->group != g) return false;
        other->selected = 0;
        return true;
    });
    return true;
}

bool CVornCADDoc::deselectElement(int position, bool highlightOnly) {
    if (!deselectQuietly(position)) return false;
    notifyViews(HintSelection | (highlightOnly ? 0u : static_cast<ViewHintSet>(HintRedraw)));
    return true;
}

bool CVornCADDoc::listSelectionChanged(const std::vector<int>& added, const std::vector<int>& removed) {
    bool changed = false;
    // Removals come first: dropping one member deselects its whole group, and an element of that
    // group that was just added would be lost again. The call stands left of "|| changed" so that
    // it runs for each position; the other way round it would be skipped after the first change.
    for (int p : removed) changed = deselectQuietly(p) || changed;
    for (int p : added) changed = addToSelection(p) || changed;
    if (!changed) return false;
    const bool drawToSelection = settings().drawToSelection != 0;
    if (drawToSelection && !keys.tab) {
        notifyViews(HintRedraw);
    } else {
        notifyViews(HintSelection | HintRedraw);
        if (drawToSelection) pendingRedraw_ = true;
    }
    return true;
}

int CVornCADDoc::countSelected(int filter) const {
    const auto& sel = activeModel().selection;
    return static_cast<int>(std::count_if(sel.begin(), sel.end(), [&](const ModelElement* e) { return matchesFilter(*e, filter); }));
}

int CVornCADDoc::countElements(int filter) const { return activeModel().countWhere(filter); }

// The positions are looked up once, so that sorting a large selection stays fast.
void CVornCADDoc::sortSelection() {
    ElementList& m = activeModel();
    std::unordered_map<const ModelElement*, int> position;
    for (const ModelElement* e : m.selection) position.emplace(e, -1);
    for (int p = 0; p < static_cast<int>(m.count()); ++p) {
        const auto it = position.find(m.at(p));
        if (it != position.end()) it->second = p;
    }
    std::stable_sort(m.selection.begin(), m.selection.end(),
                     [&](const ModelElement* a, const ModelElement* b) { return position[a] < position[b]; });
}

// New elements go right after the last selected one, whatever the order of selecting: with
// positions 5 and 2 selected the result is 6. Without a selection it is the end of the model.
int CVornCADDoc::insertionPoint() const {
    const ElementList& m = activeModel();
    int highest = -1;
    for (const ModelElement* e : m.selection) highest = std::max(highest, m.positionOf(e));
    return highest >= 0 ? highest + 1 : static_cast<int>(m.count());
}

// Takes over the element. A null element raises CVCError, which execute() turns into a message
// when the call came from a command.
int CVornCADDoc::insertElement(ElementPtr element, int position) {
    if (!element) throw CVCError(kInternalDataError);
    return activeModel().insertNew(std::move(element), position, placement());
}

int CVornCADDoc::indexOfElement(const ModelElement* element) const { return activeModel().positionOf(element); }

PartElement* CVornCADDoc::singleSelectedPart() const {
    const auto& sel = activeModel().selection;
    // The type check is what makes the cast below valid.
    if (sel.size() != 1 || sel.front()->type != TYPE_PART) return nullptr;
    return static_cast<PartElement*>(sel.front());
}

// Returns -1 for no selection and also for several elements; navigate() and navigationState()
// build on that value.
int CVornCADDoc::singleSelectedPosition() const {
    const ElementList& m = activeModel();
    return m.selection.size() == 1 ? m.positionOf(m.selection.front()) : -1;
}

// ---- steps and modes

int CVornCADDoc::stepCountWithFinal() const {
    const int n = activeModel().stepCount();
    return n + (settings().apvt != 0 && n != 0 ? 1 : 0);
}

// Returns false in edit mode, where a click does not advance. In view mode it moves on by one step
// and wraps: with 4 steps, going from 4 gives 5, which is past the end, so step 1 is drawn again
// from scratch and not incrementally. In output mode the step still changes, but the views are not
// told.
bool CVornCADDoc::advanceStepOnClick() {
    if (editMode_) {
        drawnStep_ = 0;
        currentStep_ = -1;
        return false;
    }
    drawnStep_ = currentStep_;
    ++currentStep_;
    ViewHintSet hint = HintRedraw | HintIncremental;
    if (currentStep_ > stepCountWithFinal()) {
        currentStep_ = 1;
        drawnStep_ = 0;
        hint = HintRedraw;
    }
    if (!outputMode_) notifyViews(hint);
    return true;
}

// Only stores the step; the caller has to see to the drawing.
void CVornCADDoc::setStep(int step) {
    currentStep_ = step;
    drawnStep_ = 0;
}

// Must be paired with leaveOutputMode(). Entering twice would overwrite the saved display state
// with that of the output itself. The sub-mode is not saved; both methods set it to kPlaceMode.
void CVornCADDoc::enterOutputMode() {
    savedDisplay_ = {editMode_, currentStep_, drawnStep_};
    outputMode_ = true;
    editMode_ = false;
    editSubMode_ = kPlaceMode;
    currentStep_ = settings().printSteps ? 1 : -1;
    drawnStep_ = 0;
}

void CVornCADDoc::leaveOutputMode() {
    editMode_ = savedDisplay_.editMode;
    currentStep_ = savedDisplay_.currentStep;
    drawnStep_ = savedDisplay_.drawnStep;
    editSubMode_ = kPlaceMode;
    outputMode_ = false;
}

void CVornCADDoc::keyReleased() {
    if (!pendingRedraw_) return;
    // Cleared before the views are told, so that a further key release during the redraw does not
    // start another one.
    pendingRedraw_ = false;
    notifyViews(HintAll);
}

void CVornCADDoc::setViewMode() {
    if (!editMode_) return;
    editMode_ = false;
    editSubMode_ = kPlaceMode;
    drawnStep_ = -1;
    currentStep_ = 1;
    clearSelection();
    notifyViews(HintMode);
}

// Changing the sub-mode within edit mode keeps the selection and sends only HintSubMode. Coming
// from view mode resets the steps and the selection as well.
void CVornCADDoc::setEditMode(int subMode) {
    if (editMode_) {
        if (editSubMode_ == subMode) return;
        editSubMode_ = subMode;
        notifyViews(HintSubMode);
        return;
    }
    editMode_ = true;
    editSubMode_ = subMode;
    drawnStep_ = -1;
    currentStep_ = -1;
    clearSelection();
    notifyViews(HintMode);
}

// ---- navigation

void CVornCADDoc::navigate(int command) {
    if (editMode_) {
        const int single = singleSelectedPosition();
        const int last = static_cast<int>(activeModel().count()) - 1;
        int target = 0;
        switch (command) {
            case cmd::NavFirst: target = 0; break;
            case cmd::NavPrev: target = single - 1; break;
            // Without a single selected element single is -1, so Next starts at position 0.
            case cmd::NavNext: target = single + 1; break;
            case cmd::NavLast: target = last; break;
            default: return;
        }
        // Goes through the normal selection path, so a held Ctrl or Shift extends the selection
        // instead of moving it.
        selectElement(target, false);
        notifyViews(HintSelection);
        return;
    }
    switch (command) {
        case cmd::NavFirst:
            currentStep_ = 1;
            drawnStep_ = 0;
            notifyViews(HintRedraw);
            break;
        case cmd::NavPrev:
            --currentStep_;
            drawnStep_ = 0;
            notifyViews(HintRedraw);
            break;
        case cmd::NavNext:
            // The old step is kept as already drawn, so that the incremental redraw can add the
            // new step to the picture.
            drawnStep_ = currentStep_;
            ++currentStep_;
            notifyViews(HintRedraw | HintIncremental);
            break;
        case cmd::NavLast:
            drawnStep_ = currentStep_;
            currentStep_ = stepCountWithFinal();
            notifyViews(HintRedraw);
            break;
        default: break;
    }
}

CommandState CVornCADDoc::navigationState(int command) const {
    const bool backwards = command == cmd::NavFirst || command == cmd::NavPrev;
    if (editMode_) {
        const ElementList& m = activeModel();
        if (m.count() == 0) return {false, false};
        const int single = singleSelectedPosition();
        const int end = backwards ? 0 : static_cast<int>(m.count()) - 1;
        // Disabled only when the one selected element is already at that end: of 5 elements,
        // position 4 disables Next and Last. With none or several selected single is -1, which
        // differs from both ends, so both directions stay enabled.
        return {single != end, false};
    }
    const int s = stepCountWithFinal();
    if (s == 0 || outputMode_) return {false, false};
    // With 3 steps, step 1 allows only forwards, step 2 both directions and step 3 only backwards.
    return {backwards ? currentStep_ >= 2 : currentStep_ < s, false};
}

// ---- multi-part commands

void CVornCADDoc::resetStepsForActiveModel() {
    currentStep_ = editMode_ ? -1 : 1;
    drawnStep_ = -1;
}

// For switching to another model without an edit: selecting a model opens no DocumentEdit, so it
// adds no undo step of its own.
void CVornCADDoc::activeModelChanged() {
    resetStepsForActiveModel();
    notifyViews(HintNewContent);
    refreshColorBar();
}

bool CVornCADDoc::newModel() {
    {
        // The inner block closes the edit before the colour bar is refreshed. When the model set
        // reports that nothing was done, the edit has to be cancelled so that no empty step is
        // left; the other model commands follow the same pattern.
        DocumentEdit edit(*this, "New Model");
        if (!models_.newModel()) {
            edit.cancel();
            return false;
        }
        resetStepsForActiveModel();
        edit.notify(HintNewContent);
    }
    refreshColorBar();
    return true;
}

bool CVornCADDoc::selectModelCommand() {
    if (!models_.selectModel(0)) return false;
    activeModelChanged();
    return true;
}

bool CVornCADDoc::selectModel(int position) {
    if (!models_.selectModel(position)) return false;
    activeModelChanged();
    return true;
}

// The name and the description live in the model's header comments too.
bool CVornCADDoc::changeModelInfo() {
    DocumentEdit edit(*this, "Change Model Info");
    // The comments are handed to the edit before anything changes, because the header comments
    // among them may be rewritten below.
    for (const ElementPtr& e : activeModel().elements())
        if (e->type == TYPE_COMMENT) edit.touch(*e);
    if (!models_.changeModelInfo()) {
        edit.cancel();
        return false;
    }
    edit.notify(HintModelInfo);
    return true;
}

bool CVornCADDoc::importModel() {
    {
        DocumentEdit edit(*this, "Import Model");
        if (!models_.importModel(&edit)) {
            edit.cancel();
            return false;
        }
        resetStepsForActiveModel();
        edit.notify(HintNewContent);
    }
    refreshColorBar();
    return true;
}

// Removing any model changes the file, so the document is modified whichever model it was;
// the views start anew when the active model went, else they rebuild.
bool CVornCADDoc::removeModel() {
    // Used only to compare addresses; the model may have left the set by then, so it must not be
    // dereferenced.
    const ElementList* before = &activeModel();
    bool activeWent = false;
    {
        DocumentEdit edit(*this, "Remove Model");
        if (!models_.removeModel(0, &edit)) {
            edit.cancel();
            return false;
        }
        activeWent = &activeModel() != before;
        if (activeWent) resetStepsForActiveModel();
        edit.notify(activeWent ? static_cast<ViewHintSet>(HintNewContent) : static_cast<ViewHintSet>(HintAll));
    }
    if (activeWent) refreshColorBar();
    return true;
}

// ---- undo and redo

bool CVornCADDoc::undo() { return travel(false); }

bool CVornCADDoc::redo() { return travel(true); }

// Redo shows the state after the step, undo the state before it. Travelling can reach or leave the
// saved point, so the modified state is compared around the move. Returns false when there is no
// step in that direction.
bool CVornCADDoc::travel(bool forward) {
    const bool was = isModified();
    const UndoStep* step = forward ? history_.redo(models_) : history_.undo(models_);
    if (step) showSide(forward ? step->after : step->before);
    modifiedMayHaveChanged(was);
    return step != nullptr;
}

// View mode keeps its empty selection; a step count that shrank below the shown step shows the
// last one.
void CVornCADDoc::showSide(const EditSide& side) {
    const ElementList* was = &activeModel();
    // The model is activated first, because the selection calls below work on whichever model is
    // active.
    if (side.active) models_.activate(side.active);
    clearSelection();
    if (editMode_) {
        ElementList& m = activeModel();
        m.selection = side.selection;
        for (ModelElement* e : m.selection) e->selected = 1;
    }
    drawnStep_ = -1;
    // The inner max keeps the upper limit at 1 or more, as std::clamp needs a range that is not
    // reversed. Step 5 of a model that now has 3 steps becomes 3; without any steps it becomes 1.
    if (!editMode_) currentStep_ = std::clamp(currentStep_, 1, std::max(1, stepCountWithFinal()));
    if (&activeModel() != was) {
        resetStepsForActiveModel();
        notifyViews(HintNewContent);
    } else {
        notifyViews(HintAll);
    }
    refreshColorBar();  // the step may have changed the model's colours
}

void CVornCADDoc::exportModels() { models_.exportModelsCommand(); }

// ---- the command catalogue

void CVornCADDoc::addCommand(int id, Command command) { commands_[id] = std::move(command); }

// Each entry pairs a function that computes the command's state with one that runs it. The state
// is worked out anew at every query, so nothing has to be updated when the document changes.
void CVornCADDoc::registerCommands() {
    const auto always = [] { return CommandState{true, false}; };
    const auto multiPart = [this] { return CommandState{models_.isMultiPart(), false}; };

    addCommand(cmd::FileNew, {always, [this] { newDocument(); }});
    addCommand(cmd::FileOpen, {always, [this] { open(); }});
    addCommand(cmd::FileSave, {[this] { return CommandState{isModified(), false}; }, [this] { save(false); }});
    addCommand(cmd::FileSaveAs, {always, [this] { save(true); }});
    addCommand(cmd::ScanParts, {always, [this] { scanParts(); }});
    addCommand(cmd::ScanModels, {always, [this] { scanModels(); }});
    addCommand(cmd::Undo, {[this] { return historyCommandState(history_.canUndo(), "&Undo", history_.undoName(), "Ctrl+Z"); },
                           [this] { undo(); }});
    addCommand(cmd::Redo, {[this] { return historyCommandState(history_.canRedo(), "&Redo", history_.redoName(), "Ctrl+Y"); },
                           [this] { redo(); }});

    for (int id : {cmd::NavFirst, cmd::NavPrev, cmd::NavNext, cmd::NavLast})
        addCommand(id, {[this, id] { return navigationState(id); }, [this, id] { navigate(id); }});

    addCommand(cmd::ViewMode, {[this] { return CommandState{true, !editMode_}; }, [this] { setViewMode(); }});
    const std::pair<int, int> editModes[] = {
        {cmd::PlaceMode, kPlaceMode}, {cmd::MoveMode, kMoveMode}, {cmd::RotateMode, kRotateMode}, {cmd::SizeMode, kSizeMode}};
    // The lambdas outlive the local array, so each one keeps its own copy of the mode in m.
    for (const auto& [id, mode] : editModes)
        addCommand(id, {[this, m = mode] { return CommandState{true, editMode_ && editSubMode_ == m}; },
                        [this, m = mode] { setEditMode(m); }});

    // Covers the 14 numbers 32885 to 32898 in one run. The first nine carry their percentage in
    // the low part of the hint, so 32888 sends HintZoom with 100; the rest send 0.
    for (int i = 0; i <= cmd::ZoomFit - cmd::Zoom300; ++i) {
        const ViewHintSet percent = i < 9 ? static_cast<ViewHintSet>(kZoomPercent[i]) : 0u;
        addCommand(cmd::Zoom300 + i, {[this] { return CommandState{editMode_, false}; },
                                      [this, percent] { notifyViews(HintZoom | percent); }});
    }
    addCommand(cmd::Refresh, {[this] { return CommandState{countSelected(COUNT_CONTENT) > 0, false}; },
                              [this] {
                                  notifyViews(HintNewContent);
                                  refreshColorBar();
                              }});

    addCommand(cmd::NewModel, {always, [this] { newModel(); }});
    addCommand(cmd::ImportModel, {always, [this] { importModel(); }});
    addCommand(cmd::SelectModel, {multiPart, [this] { selectModelCommand(); }});
    addCommand(cmd::ChangeModelInfo, {multiPart, [this] { changeModelInfo(); }});
    addCommand(cmd::RemoveModel, {multiPart, [this] { removeModel(); }});
    addCommand(cmd::ExportModels, {multiPart, [this] { exportModels(); }});
}

// nullopt tells a CommandChain to ask its next target, whereas a disabled state ends the search
// here.
std::optional<CommandState> CVornCADDoc::state(int id) {
    const auto it = commands_.find(id);
    if (it == commands_.end()) return std::nullopt;
    return it->second.state();
}

// The result says whether the command belongs to the document, not whether it succeeded. The state
// is checked again at this point, since the caller may not have asked for it. A CVCError from the
// command ends as a message; other exceptions pass through to the caller.
bool CVornCADDoc::execute(int id) {
    const auto it = commands_.find(id);
    if (it == commands_.end()) return false;
    if (!it->second.state().enabled) return true;  // handled: a disabled command does nothing
    const std::function<void()> run = it->second.run;  // the command may change the catalogue
    try {
        run();
    } catch (const CVCError& e) {
        ui().message(e.message(), MessageIcon::Error);
    }
    return true;
}

}  // namespace talvo
