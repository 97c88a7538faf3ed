// Extras > "Fractal Generator..." and "Picture Model...": the document is offered for saving,
// the generator's dialog builds a model of its own, and OK makes it the document's model in a
// change Undo takes back. Cancel leaves the document as it was.
#pragma once

#include <functional>

#include "edit/command_table.h"

class QDialog;
class QWidget;

namespace talvo {

class CVornCADDoc;

class GeneratorCommands : public CommandTarget {
public:
    GeneratorCommands(CVornCADDoc& doc, QWidget* dialogParent);

    std::optional<CommandState> state(int id) override;
    bool execute(int id) override;

    void fractalGenerator();
    void pictureModel();

    // How a dialog is shown: modally, answering its result code (tests fill in and accept).
    void setDialogRunner(std::function<int(QDialog&)> run) { runDialog_ = std::move(run); }

private:
    int show(QDialog& dlg);

    CVornCADDoc& doc_;
    QWidget* parent_;
    std::function<int(QDialog&)> runDialog_;
};

}  // namespace talvo
