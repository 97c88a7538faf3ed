// What the core asks of a user. The application answers with real dialogs; tests and the
// command-line tool answer from a script. The core never shows a window itself.
#pragma once

#include <string>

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

    int questions = 0, messages = 0, beeps = 0;
    std::string lastQuestion, lastMessage;

private:
    bool answer_;
};

}  // namespace talvo
