// What the core asks of a user. The application answers with real dialogs; tests and the
// command-line tool answer from a script. The core never shows a window itself.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "geometry/math.h"

namespace talvo {

enum class MessageIcon { Information, Warning, Error, Question, None };

enum class Answer { Yes, No, Cancel };

// A file-open or file-save dialog. The filter lists "Text|patterns|" pairs and ends with "||",
// e.g. "Model Files (*.dat)|*.dat||"; patterns are separated by ';'. A save dialog adds the
// default extension to a name typed without one and asks before overwriting a file.
struct FileDialogRequest {
    bool save = false;
    std::string title;
    std::string filter;
    std::string defaultExtension;  // without the dot
    std::string fileName;          // proposed name
    std::string folder;            // where the dialog starts
};

// One row of the model selection dialog.
struct ModelRow {
    std::string name, description;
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
    //   editComment: the text of a comment.
    //   editBackground: the picture name of a background statement.
    //   editGroupName: the name of a new selection group.
    virtual bool editPoints(const std::string& /*caption*/, int /*count*/, Vec3 /*pts*/[4]) { return false; }
    virtual bool editComment(const std::string& /*caption*/, std::string& /*text*/) { return false; }
    virtual bool editBackground(std::string& /*name*/) { return false; }
    virtual bool editGroupName(std::string& /*name*/) { return false; }
    // The part selection dialog with the current file name; true with the chosen name on OK.
    virtual bool selectPartFile(std::string& /*name*/) { return false; }

    // A Yes/No question with a question icon. Returns true for Yes.
    virtual bool askQuestion(const std::string& text) { return askYesNo(text); }
    // A question with Yes, No and Cancel.
    virtual Answer askYesNoCancel(const std::string& /*text*/) { return Answer::Cancel; }
    // The chosen file's full path, or nothing for Cancel.
    virtual std::optional<std::string> chooseFile(const FileDialogRequest& /*request*/) { return std::nullopt; }
    // The folder browser; the chosen folder, or nothing for Cancel.
    virtual std::optional<std::string> chooseFolder(const std::string& /*title*/) { return std::nullopt; }
    // The sub-model dialog with a model's name and description; true with the entered values on OK.
    virtual bool editSubModel(const std::string& /*caption*/, std::string& /*name*/, std::string& /*description*/) {
        return false;
    }
    // The model selection dialog with one row per model and the 0-based row to preselect:
    // the 1-based row chosen, 0 for OK without a selection, -1 for Cancel.
    virtual int chooseModel(const std::string& /*caption*/, const std::vector<ModelRow>& /*rows*/, int /*preselected*/) {
        return -1;
    }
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
    bool editComment(const std::string& caption, std::string& text) override {
        return answerText(caption, text);
    }
    bool editBackground(std::string& name) override { return answerText("Background", name); }
    bool editGroupName(std::string& name) override { return answerText("Group", name); }
    bool selectPartFile(std::string& name) override { return answerText("Part", name); }

    int questions = 0, messages = 0, beeps = 0, dialogs = 0;
    std::string lastQuestion, lastMessage, lastCaption, lastShownText;
    int lastPointCount = 0;
    std::optional<std::array<Vec3, 4>> pointsAnswer;
    std::optional<std::string> textAnswer;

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
