// The single open document: one file with its models, the modified flag, the display state
// (view mode with a current building step, or one of four edit modes), the selection of the
// active model, the undo history, and the commands of the File, Edit, Navigate and Multipart
// menus. Every change of a model goes through a DocumentEdit (edit/document_edit.h), which
// records it for Undo, marks the document modified and announces it to the registered views
// with ViewHint flags. Dialogs and message boxes go through the Ui.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "edit/commands.h"
#include "edit/document_edit.h"
#include "edit/edit_history.h"
#include "edit/model_set.h"
#include "edit/stud_landing.h"
#include "edit/view_hint.h"
#include "geometry/placement_options.h"
#include "ldraw/reader.h"

namespace talvo {

class PartElement;
struct PositionEntry;

// What the document tells the windows that show it.
class DocumentView {
public:
    virtual ~DocumentView() = default;
    // A change, with the ViewHint flags.
    virtual void onUpdate(ViewHintSet hint) = 0;
    // The colour bar shows the active model's colours anew.
    virtual void onColorBarRefresh() {}
    // The library was rescanned: the part tree is built anew.
    virtual void onPartTreeRebuild() {}
    // The document's file (its title and path) or its modified flag changed, with or without an
    // update of the contents.
    virtual void onFileStateChanged() {}
};

// Edit sub-modes.
inline constexpr int kPlaceMode = 0;
inline constexpr int kMoveMode = 1;
inline constexpr int kRotateMode = 2;
inline constexpr int kSizeMode = 3;

// Messages of the document.
inline constexpr const char* kModifiedQuestion = "The document has been modified!\nSave changes?";
inline constexpr const char* kOpenFailed = "Failed to open the file!";
// Why a file was not opened when its models did not fit into memory.
inline constexpr const char* kOutOfMemoryReason = "there is not enough memory to read it";
inline constexpr const char* kCreateFailed = "Failed to create the file!";
inline constexpr const char* kReadFailed = "Error in Vorn-File!";
inline constexpr const char* kSaveFailed = "Error saving the file!";
inline constexpr const char* kGeometryOutOfRange =
    "The selection cannot be moved or turned there:\na coordinate would lie beyond what a file can hold "
    "(-3.4e+38 to 3.4e+38)!";
inline constexpr const char* kExtensionWarning =
    "Changing the extension might cause problems with other programs reading this file!\nContinue?";

// kOpenFailed with the reason on a line of its own ("PATH: REASON", as readTextFile gives it).
std::string openFailedMessage(const std::string& why);
// kOpenFailed with kOutOfMemoryReason for the file.
std::string outOfMemoryMessage(const std::string& path);
// Where the file dialogs of a document at `documentPath` (empty: not saved yet) start: beside
// its file, else in the folder last chosen, else in the documents folder; never inside the
// library base folder.
std::string documentDialogFolder(const std::string& documentPath);

// The keys held while the views call the selection (set by the views).
struct KeyState {
    bool ctrlOrShift = false;
    bool tab = false;
};

class CVornCADDoc : public CommandTarget {
public:
    static constexpr const char* kUntitled = "Untitled";

    // A new document, as after the New command.
    CVornCADDoc();
    ~CVornCADDoc() override;
    CVornCADDoc(const CVornCADDoc&) = delete;
    CVornCADDoc& operator=(const CVornCADDoc&) = delete;

    // ---- views
    void addView(DocumentView* view);
    void removeView(DocumentView* view);
    void notifyViews(ViewHintSet hint);

    // ---- contents and state
    ModelSet& models() { return models_; }
    const ModelSet& models() const { return models_; }
    ElementList& activeModel() const { return models_.activeModel(); }
    const std::string& title() const { return title_; }
    const std::string& path() const { return path_; }
    // Where the document's file dialogs start: documentDialogFolder of its path.
    std::string dialogFolder() const;
    // Whether the document differs from its file: false after New, a read without upgrade and a
    // save, and again when Undo or Redo lead back to that state.
    bool isModified() const { return !history_.atSavedState(); }
    // True: the document differs from its file in a way the history cannot take back (it stays
    // modified until it is saved); false: it counts as saved as it is now.
    // The views hear of a change of the flag through onFileStateChanged.
    void markModified(bool modified = true);
    const EditHistory& history() const { return history_; }
    bool lastSavedMultiPart() const { return lastSavedMultiPart_; }
    bool editMode() const { return editMode_; }
    int editSubMode() const { return editSubMode_; }
    int currentStep() const { return currentStep_; }
    int drawnStep() const { return drawnStep_; }
    // Where view mode stands: "Step 3 of 12" (the count as stepCountWithFinal gives it); empty in
    // edit mode.
    std::string stepStatus() const;
    bool outputMode() const { return outputMode_; }
    bool pendingRedraw() const { return pendingRedraw_; }
    // What the last read met: unreadable lines, and whether the question was answered No.
    const ReadReport& lastReadReport() const { return lastReport_; }

    // ---- File
    // New: asks to save a modified document first; false on Cancel.
    bool newDocument();
    // Open with the file dialog; false when nothing was read.
    bool open();
    // Opens a file without a dialog (recent files, command line); the caller asks saveModified
    // before. After a failed read the document has no path, so Save asks for a name.
    bool openFile(const std::string& path);
    // The same for a file's text that was read already.
    bool openText(std::string_view text, const std::string& path, ViewHintSet hint = HintNewContent | HintSkipNext);
    // Save (askName false) and Save As (true).
    bool save(bool askName);
    // Asks whether to save a modified document: false for Cancel or a failed save.
    bool saveModified();
    // Replaces the contents by the file's text, then upgrades moved parts as AutoPartUpgrade says.
    // When the models do not fit into memory, the document is left with one empty model, the
    // message names the file and the last read report says outOfMemory.
    bool readDocument(std::string_view text, const std::string& path);
    // Writes the file; the previous file is replaced only by a completely written one.
    bool writeDocument(const std::string& path);

    // ---- selection of the active model
    KeyState keys;
    bool selectElement(int position, bool highlightOnly);
    bool selectOnly(int position);
    bool addToSelection(int position);
    bool deselectElement(int position, bool highlightOnly);
    // The element list's rows changed selection: the elements at `removed` leave the selection
    // (with their groups), those at `added` join it, then the views are told once as for a row
    // selected in the list. False when the selection stayed as it was.
    bool listSelectionChanged(const std::vector<int>& added, const std::vector<int>& removed);
    void clearSelection();
    int countSelected(int filter) const;
    int countElements(int filter) const;
    void sortSelection();
    int insertionPoint() const;
    // Inserts before the element at the position, or at the insertion point for -1, with the
    // colour and orientation rules of new elements; its position. A missing element raises CVCError.
    int insertElement(ElementPtr element, int position);
    int indexOfElement(const ModelElement* element) const;
    PartElement* singleSelectedPart() const;
    // The position of the only selected element, -1 when none or several are selected.
    int singleSelectedPosition() const;

    // ---- steps and modes
    // The active model's step count, plus the final step when APVT is on and the count is not 0.
    int stepCountWithFinal() const;
    bool advanceStepOnClick();
    void setStep(int step);
    void enterOutputMode();
    void leaveOutputMode();
    void keyReleased();
    void setViewMode();
    void setEditMode(int subMode);

    // ---- commands
    void navigate(int command);
    bool scanParts();
    bool scanModels();
    // After the library base folder of the settings changed: asks to save a modified document
    // (false on Cancel, nothing changed), then starts a new empty document on the new library:
    // the part cache emptied, the part index loaded from its Parts.lst (when that fails or
    // lists no part, the offer to create it by scanning), the part tree built anew and every
    // view redrawn.
    bool restartOnLibrary();
    bool newModel();
    bool selectModelCommand();
    // The element list's drop-down: a 1-based position, no dialog.
    bool selectModel(int position);
    bool changeModelInfo();
    bool importModel();
    bool removeModel();
    void exportModels();

    // ---- Extras: the generators (edit/generated_model.cpp)
    // Makes a generated model the file's only model in one change that Undo takes back: the
    // models it held go into the step, and the document becomes a new file ("Untitled", no
    // path, so Save asks for a name) in edit mode showing the whole model, modified. The edit
    // is named `editName` ("Undo Fractal Generator").
    void takeGeneratedModel(std::unique_ptr<ElementList> model, const std::string& editName);

    // ---- undo and redo (also the commands cmd::Undo and cmd::Redo)
    // Takes the last change back, or does the change taken back last again, with the active
    // model and the selection it had; false when there is none.
    bool undo();
    bool redo();

    std::optional<CommandState> state(int id) override;
    bool execute(int id) override;

    // More commands, handled through the same catalogue.
    struct Command {
        std::function<CommandState()> state;
        std::function<void()> run;
    };
    void addCommand(int id, Command command);

    // ---- editing: moving and turning the selection (edit/grid_moves.cpp)
    // Every selected element with the geometric flag, in selection order, moves (turns) with the
    // mode; with two or more elements selected, mode 0 (alone) becomes 1 (together). The number
    // of elements asked; 0, with kGeometryOutOfRange shown and nothing changed, when a
    // coordinate or matrix entry would end up beyond what a file can hold. They are touched in
    // the edit first.
    int moveSelection(DocumentEdit& edit, const Vec3& v, int mode);
    int rotateSelection(DocumentEdit& edit, const Mat3& R, int mode);
    // Snaps every selected part reference to the grid turned into its frame; the number snapped.
    // A grid step of 0 on an axis means no grid there: that coordinate stays as it is.
    int snapSelection(DocumentEdit& edit);
    // The Move commands (cmd::MoveXRight ..) and Rotate commands (cmd::RotateXLeft ..) by number.
    // A command that reached no element with geometry leaves the document unmodified.
    void moveCommand(int id);
    void rotateCommand(int id);
    // What the model views call: Move mode drags, copy drags and Size mode vertex drags.
    void dragMoveSelection(const Vec3& v);
    void dragCopySelection(const Vec3& v);
    void dragVertex(int vertex, const Vec3& v);

    // ---- editing: elements and the copy buffer (edit/element_commands.cpp)
    // Adds a part reference for a part index entry (Add Part, a part dropped on the element list
    // or on a model view); false when nothing was added or it was cut again for a recursion.
    bool addPartByHandle(PartHandle handle, int position, const Vec3& point, bool usePrevious);
    // Adds a part reference for a typed file name.
    bool addPartByName(const std::string& fileName);
    void addPartCommand();
    // The commands that add one statement (Step, Comment, Rotation Step, Rotation End Step,
    // Background, Clear, BFC, Line, Triangle, Quad, Optional Line) by number.
    void addStatementCommand(int id);
    void copySelection();
    // Rows dragged in the element list: the selected elements, in selection order (a group after
    // its members), go directly before the element at the position, or to the end of the model
    // for -1 or a selected element there. False when nothing or everything is selected.
    bool moveSelectionBefore(int position);
    // False when the pasted elements had to be cut again because of a recursion.
    bool pasteBuffer();
    void eraseSelection();
    void cutSelection();
    bool duplicateSelection();
    void setSelectionColour(int32_t colour, bool previewShown);
    void partColorCommand();
    void modifySelection();

    // ---- editing: parts placed on studs (edit/stud_placing.cpp)
    // The orientation a part added now gets from the new-element rules.
    Mat3 newPartMatrix() const;
    // Adds the part for the handle (as addPartByHandle does: edit mode, the recursion check)
    // standing where the landing says, as one step "Add Part"; the new part is selected.
    bool addPartLanded(PartHandle handle, const Landing& landing);
    // Moves the only selected part to where the landing says, as one step "Move".
    bool moveSelectedPartTo(const Landing& landing);
    // talvo-cli attach: adds the part for the file name in the colour on the stud (from 0) of the
    // part at the position, turned from that part's own frame by quarter turns about the stud's
    // axis, with its first receptor on it. False, with the reason shown, when nothing lands.
    bool attachPart(const std::string& fileName, int32_t colour, int target, int stud, int quarterTurns);

    // ---- editing: visibility, ghosts, groups and buffer exchange (edit/visibility.cpp)
    void hideSelection(bool hidden);
    void showAll();
    void ghostSelection(bool ghost);
    void snapCommand();
    // Create group: false on Cancel in the name dialog.
    bool createGroup();
    void ungroup();
    bool addBufferExchange();

    // ---- editing: Enter Position & Orientation (edit/position_command.cpp)
    void enterPositionRotation();
    // What the document does with the dialog's accepted values; false when nothing was applied.
    bool applyPositionEntry(const PositionEntry& entry);

private:
    friend class DocumentEdit;

    void registerCommands();
    // Runs a change of the selection's geometry; when it leaves a number a file cannot hold, the
    // geometry is put back, kGeometryOutOfRange is shown and the answer is false.
    bool changeGeometryInRange(const std::function<void()>& change);
    // moveSelection and rotateSelection without the range check.
    int moveSelectionAsIs(DocumentEdit& edit, const Vec3& v, int mode);
    int rotateSelectionAsIs(DocumentEdit& edit, const Mat3& R, int mode);
    // The editing commands of the Edit and Settings menus (edit/edit_commands.cpp).
    void registerEditingCommands();
    // An added element: edit mode with Place (the views are not told), inserted at the position
    // (-1: the insertion point) with the new-element rules, and made the only selected element.
    int insertNewElement(ElementPtr element, int position = -1);
    // The command that adds one statement element, in its edit.
    void addStatement(const char* name, ElementPtr element, ViewHintSet hint, bool snapshot);
    // Steps of Add Part after the file name is known; recursionCheck runs the check for
    // sub-models of this file.
    // With a landing, the part stands where it says instead (its colour as given, when one is).
    bool addPartReference(const std::string& fileName, int position, Vec3 point, bool usePrevious,
                          bool recursionCheck, const Landing* landing = nullptr,
                          std::optional<int32_t> colour = std::nullopt);
    // Copy and Erase within an edit, without notifying.
    void cutQuietly(DocumentEdit& edit);
    void eraseQuietly(DocumentEdit& edit);
    // Pastes the copy buffer at the insertion point and selects the copies; false when they were
    // cut again for a recursion (with the message shown).
    bool pasteQuietly(DocumentEdit& edit);
    // Dissolves every selected group element: out of the selection and the model.
    void dissolveSelectedGroups(DocumentEdit& edit);
    // The display after the active model changed: step 1 in view mode, the whole model in edit
    // mode, nothing drawn yet.
    void resetStepsForActiveModel();
    // Redo (forward) or Undo, and the side of the step they lead to.
    bool travel(bool forward);
    // Shows one side of an undone or redone step: its active model and selection.
    void showSide(const EditSide& side);
    // HintIncremental, or HintAll when the DrawToSelection setting is on.
    ViewHintSet incrementalHint() const;
    // The grid, turning point and new-element rules of the current settings.
    PlacementOptions placement() const;
    // The library base folder of the current settings.
    std::filesystem::path libraryFolder() const;
    // The title and the path of the document's file (none: empty); the part cache looks for names
    // beside it.
    void setFile(const std::string& title, const std::string& path);
    // Steps 2 to 4 of New, with the given title.
    void resetToNewModel(const std::string& title);
    bool openPath(const std::string& path, ViewHintSet hint);
    // readDocument, except that running out of memory throws std::bad_alloc.
    bool readModels(std::string_view text, const std::string& path);
    // One empty, unnamed model, unmodified, in the display state after a read.
    void resetToEmptyAfterRead();
    void resetDisplayAfterRead();
    void activeModelChanged();
    void refreshColorBar();
    void fileStateChanged();
    // fileStateChanged when the modified flag is no longer `was`.
    void modifiedMayHaveChanged(bool was);
    // Forgets every undo step (before the models they name go); the document counts as saved.
    void clearHistory();
    void refreshAfterScan();
    // The models go, then the cached definitions; the index is loaded again when asked; the
    // part tree and the views follow.
    void startOverOnLibrary(const std::string& title, bool reloadIndex);
    void select(ModelElement* e);
    void unselect(ModelElement* e);
    // deselectElement without telling the views.
    bool deselectQuietly(int position);
    CommandState navigationState(int command) const;

    ModelSet models_;
    EditHistory history_;  // after models_: its steps go before the models they name
    DocumentEdit* openEdit_ = nullptr;
    std::string title_ = kUntitled;
    std::string path_;
    bool lastSavedMultiPart_ = false;
    bool editMode_ = true;
    int editSubMode_ = kPlaceMode;
    int currentStep_ = -1;
    int drawnStep_ = -1;
    bool outputMode_ = false;
    bool pendingRedraw_ = false;
    struct SavedDisplay {
        bool editMode = true;
        int currentStep = -1, drawnStep = -1;
    } savedDisplay_;
    ReadReport lastReport_;
    std::vector<DocumentView*> views_;
    std::unordered_map<int, Command> commands_;
};

}  // namespace talvo
