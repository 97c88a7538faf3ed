/*
 * Maps two command ids to the generator dialogs; state() and execute() must answer for the same
 * ids. Each handler asks about unsaved changes first, then runs its dialog, and after OK moves the
 * dialog's model into the document.
 */
#include "generator_commands.h"

#include <QDialog>

#include "common/context.h"
#include "edit/document.h"
#include "generator_dialogs.h"

namespace talvo {

GeneratorCommands::GeneratorCommands(CVornCADDoc& doc, QWidget* dialogParent) : DialogCommands(doc, dialogParent) {}

std::optional<CommandState> GeneratorCommands::state(int id) {
    if (id == cmd::FractalGenerator || id == cmd::PictureModel) return CommandState{true, false};
    return std::nullopt;
}

bool GeneratorCommands::execute(int id) {
    if (id == cmd::FractalGenerator) {
        fractalGenerator();
        return true;
    }
    if (id == cmd::PictureModel) {
        pictureModel();
        return true;
    }
    return false;
}

void GeneratorCommands::fractalGenerator() {
    // A false result ends the command before the dialog is built.
    if (!doc_.saveModified()) return;
    FractalDialog dlg(partIndex(), parent_);
    if (show(dlg) != QDialog::Accepted) return;
    // takeModel() can return null, and then the document is left alone.
    if (auto model = dlg.takeModel()) doc_.takeGeneratedModel(std::move(model), "Fractal Generator");
}

void GeneratorCommands::pictureModel() {
    if (!doc_.saveModified()) return;
    PictureModelDialog dlg(partIndex(), parent_);
    if (show(dlg) != QDialog::Accepted) return;
    if (auto model = dlg.takeModel()) doc_.takeGeneratedModel(std::move(model), "Picture Model");
}

}  // namespace talvo
