// Extras > "Fractal Generator..." and "Picture Model...": the document is offered for saving,
// the generator's dialog builds a model of its own, and OK makes it the document's model in a
// change Undo takes back. Cancel leaves the document as it was.
#pragma once

#include "dialog_commands.h"

namespace talvo {

class GeneratorCommands : public DialogCommands {
public:
    GeneratorCommands(CVornCADDoc& doc, QWidget* dialogParent);

    std::optional<CommandState> state(int id) override;
    bool execute(int id) override;

    void fractalGenerator();
    void pictureModel();
};

}  // namespace talvo
