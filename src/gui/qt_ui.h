// The core's questions and messages as message boxes over the active window, and a variant
// for runs without anybody to answer (it says No and writes the messages to standard error).
#pragma once

#include <QMessageBox>

#include "common/ui.h"

namespace talvo {

inline constexpr const char* kMessageCaption = "TALVO";

class QtUi : public Ui {
public:
    bool askYesNo(const std::string& text) override;
    void message(const std::string& text, MessageIcon icon) override;
    void beep() override;
};

class UnattendedUi : public Ui {
public:
    bool askYesNo(const std::string& text) override;
    void message(const std::string& text, MessageIcon icon) override;
};

QMessageBox::Icon messageBoxIcon(MessageIcon icon);

}  // namespace talvo
