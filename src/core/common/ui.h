// What the core asks of a user. The application answers with real dialogs; tests and the
// command-line tool answer from a script. The core never shows a window itself.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "geometry/math.h"

namespace talvo {

enum class MessageIcon { Information, Warning, Error, Question };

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
