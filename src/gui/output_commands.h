// The output commands of the editor: File > Export, "Save Pi&cture(s)...", "Save Part&list..."
// and the reports of Extras > Report (Pieces, Dimensions, Comments). The work is the core's;
// these show its dialogs, the progress and the closing message.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "edit/command_table.h"

class QDialog;
class QWidget;

namespace talvo {

class CVornCADDoc;

// The document's title without its extension: the name a save dialog proposes.
std::string titleWithoutExtension(const CVornCADDoc& doc);

class OutputCommands : public CommandTarget {
public:
    OutputCommands(CVornCADDoc& doc, QWidget* dialogParent);

    std::optional<CommandState> state(int id) override;
    bool execute(int id) override;

    void exportSession();
    void savePictures();
    void savePartList();

    // How a dialog is shown: modally, answering its result code (tests fill in and accept).
    void setDialogRunner(std::function<int(QDialog&)> run) { runDialog_ = std::move(run); }

private:
    int show(QDialog& dlg);

    CVornCADDoc& doc_;
    QWidget* parent_;
    std::function<int(QDialog&)> runDialog_;
};

}  // namespace talvo
