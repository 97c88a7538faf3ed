// The core's questions, messages and dialogs as Qt windows over the active window, and a
// variant for runs without anybody to answer (it says No and writes the messages to standard
// error).
#pragma once

#include <QMessageBox>
#include <functional>

#include "common/ui.h"

namespace talvo {

inline constexpr const char* kMessageCaption = "TALVO";

class QtUi : public Ui {
public:
    ~QtUi() override;

    bool askYesNo(const std::string& text) override;
    bool askQuestion(const std::string& text) override;
    bool askQuestionOnce(const std::string& text, bool& dontAsk) override;
    Answer askYesNoCancel(const std::string& text) override;
    void message(const std::string& text, MessageIcon icon) override;
    void beep() override;

    bool editPoints(const std::string& caption, int count, Vec3 pts[4]) override;
    bool editComment(const std::string& caption, std::string& text, const TextCheck& check) override;
    bool editBackground(std::string& name) override;
    bool editGroupName(std::string& name) override;
    bool selectPartFile(std::string& name) override;

    std::optional<std::string> chooseFile(const FileDialogRequest& request) override;
    // The folder browser starting in the working folder.
    std::optional<std::string> chooseFolder(const std::string& title) override;
    std::optional<std::string> chooseFolderFrom(const std::string& title, const std::string& start) override;
    bool editSubModel(const std::string& caption, std::string& name, std::string& description) override;
    int chooseModel(const std::string& caption, const std::vector<ModelRow>& rows, int preselected) override;
    void addRecentFile(const std::string& path) override;
    void setWaitCursor(bool on) override;

    bool choosePart(PartChoice& choice) override;
    bool chooseColor(ColorChoice& choice) override;
    bool editBfc(BfcChoice& choice) override;
    bool editRotationAngles(Vec3& angles, int& mode, const ElementList* model) override;
    bool editBufferExchange(int& letter, bool& retrieve) override;
    bool enterPositionRotation(PositionEntry& entry) override;

    // Where opened and saved files are reported (the recent-file list).
    void setRecentFileHandler(std::function<void(const std::string&)> f) { recent_ = std::move(f); }

private:
    std::function<void(const std::string&)> recent_;
    int waitDepth_ = 0;
};

class UnattendedUi : public Ui {
public:
    bool askYesNo(const std::string& text) override;
    void message(const std::string& text, MessageIcon icon) override;
    Answer askYesNoCancel(const std::string& text) override;
};

QMessageBox::Icon messageBoxIcon(MessageIcon icon);

}  // namespace talvo
