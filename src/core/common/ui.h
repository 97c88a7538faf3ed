// What the core asks of a user. The application answers with real dialogs; tests and the
// command-line tool answer from a script. The core never shows a window itself.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/math.h"
#include "common/part_handle.h"

namespace talvo {

class ElementList;
class ModelColors;
struct PositionEntry;  // edit/position_entry.h

enum class MessageIcon { Information, Warning, Error, Question, None };

enum class Answer { Yes, No, Cancel };

// What is wrong with a text typed into a dialog, empty when it is accepted as it stands.
using TextCheck = std::function<std::string(const std::string&)>;

// A file-open or file-save dialog. The filter lists "Text|patterns|" pairs and ends with "||",
// e.g. "Model Files (*.dat)|*.dat||"; patterns are separated by ';'. A save dialog with a
// default extension adds it to a name typed without one; a save dialog asks before overwriting
// a file unless `confirmOverwrite` is off.
struct FileDialogRequest {
    bool save = false;
    std::string title;
    std::string filter;
    std::string defaultExtension;  // without the dot
    std::string fileName;          // proposed name, selected in the folder where the dialog starts
    std::string folder;            // where the dialog starts
    bool confirmOverwrite = true;
};

// One row of the model selection dialog.
struct ModelRow {
    std::string name, description;
};

// What the Select Part dialog of Add Part answers: a typed file name (custom set), or the
// handle of the chosen row (0 when no row was chosen).
struct PartChoice {
    PartHandle handle = 0;
    bool custom = false;
    std::string name;
};

// The BFC Statement Data dialog: the list index of the certification box (0 not set, 1 uncertified,
// 2 certified), Clipping (0 not set, 1 no clip, 2 clip), Winding (0 not set, 1 CCW, 2 CW,
// 3 NOWIND) and the Invert next box.
struct BfcChoice {
    int certify = 0;
    int clip = 0;
    int winding = 0;
    bool invertNext = false;
};

// What the "Select color" dialog of Part Color starts with and answers.
struct ColorChoice {
    int32_t colour = 0;             // the colour it starts with; on OK the chosen one
    ModelColors* colors = nullptr;  // the active model's colours, which the dialog may change
    bool previewShown = false;      // the dialog showed a colour in the model views
    bool colorsChanged = false;     // it changed the model's colours or the default ones
};

class Ui {
public:
    virtual ~Ui() = default;
    // A Yes/No question with a warning icon. Returns true for Yes.
    virtual bool askYesNo(const std::string& text) = 0;
    // A message with an OK button.
    virtual void message(const std::string& text, MessageIcon icon = MessageIcon::Information) = 0;
    // The system's default warning sound.
    virtual void beep() {}

    // Element dialogs. Each shows the values it is given and returns true for OK with the
    // entered values stored back; false is Cancel and leaves them alone. Without a window
    // system every dialog answers Cancel.
    //   editPoints: the points of a line, triangle, quad or optional line (count 2 to 4).
    //   editComment: the text of a comment. OK with a text that `check` refuses shows the
    //   problem over the dialog, which stays open with the text as typed.
    //   editBackground: the picture name of a background statement.
    //   editGroupName: the name of a new selection group.
    virtual bool editPoints(const std::string& /*caption*/, int /*count*/, Vec3 /*pts*/[4]) { return false; }
    virtual bool editComment(const std::string& /*caption*/, std::string& /*text*/, const TextCheck& /*check*/) {
        return false;
    }
    virtual bool editBackground(std::string& /*name*/) { return false; }
    virtual bool editGroupName(std::string& /*name*/) { return false; }
    // The part selection dialog with the current file name; true with the chosen name on OK.
    virtual bool selectPartFile(std::string& /*name*/) { return false; }

    // A Yes/No question with a question icon. Returns true for Yes.
    virtual bool askQuestion(const std::string& text) { return askYesNo(text); }
    // The same with a "Don't ask again" check box: `dontAsk` tells whether it was ticked.
    // Without a window system the plain question, never ticked.
    virtual bool askQuestionOnce(const std::string& text, bool& dontAsk) {
        dontAsk = false;
        return askQuestion(text);
    }
    // A question with Yes, No and Cancel.
    virtual Answer askYesNoCancel(const std::string& /*text*/) { return Answer::Cancel; }
    // The chosen file's full path, or nothing for Cancel.
    virtual std::optional<std::string> chooseFile(const FileDialogRequest& /*request*/) { return std::nullopt; }
    // The folder browser; the chosen folder, or nothing for Cancel.
    virtual std::optional<std::string> chooseFolder(const std::string& /*title*/) { return std::nullopt; }
    // The same starting in the folder `start`; where no start can be shown, as chooseFolder.
    virtual std::optional<std::string> chooseFolderFrom(const std::string& title, const std::string& /*start*/) {
        return chooseFolder(title);
    }
    // The sub-model dialog with a model's name and description; true with the entered values on OK.
    virtual bool editSubModel(const std::string& /*caption*/, std::string& /*name*/, std::string& /*description*/) {
        return false;
    }
    // The model selection dialog with one row per model and the 0-based row to preselect:
    // the 1-based row chosen, 0 for OK without a selection, -1 for Cancel.
    virtual int chooseModel(const std::string& /*caption*/, const std::vector<ModelRow>& /*rows*/, int /*preselected*/) {
        return -1;
    }
    // Editing dialogs, Cancel without a window system like the others.
    //   choosePart: the Select Part dialog of Add Part.
    //   chooseColor: the Select color dialog; previewShown and colorsChanged are set also when
    //     it ends with Cancel.
    //   editBfc: the BFC Statement Data dialog.
    //   editRotationAngles: Enter Rotation Angles, angles in degrees and mode 0 Relative,
    //     1 Absolute, 2 Additive; the model is shown in the preview (none: no preview).
    //   editBufferExchange: the Buffer Exchange dialog, letter 0..7 for A..H and Retrieve.
    //   enterPositionRotation: Enter Position & Orientation with its starting values; on OK the
    //     values are those accepted (see PositionEntry::accept).
    virtual bool choosePart(PartChoice& /*choice*/) { return false; }
    virtual bool chooseColor(ColorChoice& /*choice*/) { return false; }
    virtual bool editBfc(BfcChoice& /*choice*/) { return false; }
    virtual bool editRotationAngles(Vec3& /*angles*/, int& /*mode*/, const ElementList* /*model*/) { return false; }
    virtual bool editBufferExchange(int& /*letter*/, bool& /*retrieve*/) { return false; }
    virtual bool enterPositionRotation(PositionEntry& /*entry*/) { return false; }

    // A file that was opened or saved, for the list of recent files.
    virtual void addRecentFile(const std::string& /*path*/) {}
    // The wait cursor while a long operation runs.
    virtual void setWaitCursor(bool /*on*/) {}
};

// Shows the wait cursor for its lifetime.
class WaitCursor {
public:
    explicit WaitCursor(Ui& ui) : ui_(ui) { ui_.setWaitCursor(true); }
    ~WaitCursor() { ui_.setWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    Ui& ui_;
};

// Answers every question with a fixed answer and remembers what was asked.
class ScriptedUi : public Ui {
public:
    explicit ScriptedUi(bool answer = true) : answer_(answer) {}
    bool askYesNo(const std::string& text) override {
        ++questions;
        lastQuestion = text;
        return answer_;
    }
    void message(const std::string& text, MessageIcon) override {
        ++messages;
        lastMessage = text;
    }
    void beep() override { ++beeps; }
    void setAnswer(bool answer) { answer_ = answer; }

    // Dialogs answer OK with the scripted values when they are set, Cancel otherwise.
    bool editPoints(const std::string& caption, int count, Vec3 pts[4]) override {
        noteDialog(caption);
        lastPointCount = count;
        if (!pointsAnswer) return false;
        for (int k = 0; k < 4; ++k) pts[k] = (*pointsAnswer)[static_cast<size_t>(k)];
        return true;
    }
    bool editComment(const std::string& caption, std::string& text, const TextCheck& /*check*/) override {
        return answerText(caption, text);
    }
    bool editBackground(std::string& name) override { return answerText("Background", name); }
    bool editGroupName(std::string& name) override { return answerText("Group", name); }
    bool selectPartFile(std::string& name) override { return answerText("Part", name); }

    bool choosePart(PartChoice& choice) override {
        noteDialog("Select Part");
        if (!partAnswer) return false;
        choice = *partAnswer;
        return true;
    }
    bool chooseColor(ColorChoice& choice) override {
        noteDialog("Select color");
        lastShownColour = choice.colour;
        choice.previewShown = colorPreview;
        if (colorEdits) colorEdits(choice);
        if (!colorAnswer) return false;
        choice.colour = *colorAnswer;
        return true;
    }
    bool editBfc(BfcChoice& choice) override {
        noteDialog("BFC Statement Data");
        if (!bfcAnswer) return false;
        choice = *bfcAnswer;
        return true;
    }
    bool editRotationAngles(Vec3& angles, int& mode, const ElementList* model) override {
        noteDialog("Enter Rotation Angles");
        lastShownAngles = angles;
        lastShownMode = mode;
        lastPreviewModel = model;
        if (!rotationAnswer) return false;
        angles = rotationAnswer->angles;
        mode = rotationAnswer->mode;
        return true;
    }
    bool editBufferExchange(int& letter, bool& retrieve) override {
        noteDialog("Buffer Exchange");
        if (!bufferAnswer) return false;
        letter = bufferAnswer->letter;
        retrieve = bufferAnswer->retrieve;
        return true;
    }
    bool enterPositionRotation(PositionEntry& entry) override {
        noteDialog("Enter Position & Orientation");
        return positionAnswer && positionAnswer(entry);
    }

    int questions = 0, messages = 0, beeps = 0, dialogs = 0;
    std::string lastQuestion, lastMessage, lastCaption, lastShownText;
    int lastPointCount = 0;
    std::optional<std::array<Vec3, 4>> pointsAnswer;
    std::optional<std::string> textAnswer;

    // Answers of the editing dialogs (Cancel while unset) and what they were shown.
    struct RotationAnswer {
        Vec3 angles;
        int mode = 1;
    };
    struct BufferAnswer {
        int letter = 0;
        bool retrieve = false;
    };
    std::optional<PartChoice> partAnswer;
    std::optional<int32_t> colorAnswer;
    bool colorPreview = false;
    // What the user does with the colours in the dialog before the answer (none: nothing).
    std::function<void(ColorChoice&)> colorEdits;
    std::optional<BfcChoice> bfcAnswer;
    std::optional<RotationAnswer> rotationAnswer;
    std::optional<BufferAnswer> bufferAnswer;
    // Changes the entry as a user would (with PositionEntry's operations); false is Cancel.
    std::function<bool(PositionEntry&)> positionAnswer;
    int32_t lastShownColour = 0;
    Vec3 lastShownAngles;
    int lastShownMode = -1;
    const ElementList* lastPreviewModel = nullptr;

private:
    void noteDialog(const std::string& caption) {
        ++dialogs;
        lastCaption = caption;
    }
    bool answerText(const std::string& caption, std::string& text) {
        noteDialog(caption);
        lastShownText = text;
        if (!textAnswer) return false;
        text = *textAnswer;
        return true;
    }

    bool answer_;
};

}  // namespace talvo
