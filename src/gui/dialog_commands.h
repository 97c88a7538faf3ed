// A command target whose commands work on the document through dialogs: each dialog is shown
// modally over the window, or run as a test says.
#pragma once

#include <QDialog>
#include <functional>

#include "edit/command_table.h"

class QWidget;

namespace talvo {

class CVornCADDoc;

class DialogCommands : public CommandTarget {
public:
    // How a dialog is shown: modally, answering its result code (tests fill in and accept).
    void setDialogRunner(std::function<int(QDialog&)> run) { runDialog_ = std::move(run); }

protected:
    DialogCommands(CVornCADDoc& doc, QWidget* dialogParent) : doc_(doc), parent_(dialogParent) {}
    // Shows the dialog; its result code.
    int show(QDialog& dlg) { return runDialog_ ? runDialog_(dlg) : dlg.exec(); }

    CVornCADDoc& doc_;
    QWidget* parent_;

private:
    std::function<int(QDialog&)> runDialog_;
};

}  // namespace talvo
