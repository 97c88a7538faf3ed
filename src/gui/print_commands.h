// The printing commands of the File menu: "&Print...", "Print Pre&view", "P&rint Setup...",
// "Export P&DF..." and "Export &Instructions...". They share one printer for the run, whose
// paper and orientation the setup chooses; the pages of the first four are the instruction
// printer's.
#pragma once

#include <QString>
#include <memory>

#include "dialog_commands.h"

class QPrinter;

namespace talvo {

class PrintCommands : public DialogCommands {
public:
    PrintCommands(CVornCADDoc& doc, QWidget* dialogParent);
    ~PrintCommands() override;

    // Print, Print Preview and Export PDF need a step in one of the models; Print Setup is
    // always there.
    std::optional<CommandState> state(int id) override;
    bool execute(int id) override;

    void print();
    void preview();
    void printSetup();
    void exportPdf();
    // Building instructions laid out with the parts of each step (building_instructions.h), on
    // the paper of Print Setup.
    void exportInstructions();

    // The printer of the run, made when first asked for.
    QPrinter& printer();

private:
    // Prints onto the printer with a progress dialog; failures are told.
    void printOnto(QPrinter& printer, int first, int last);

    std::unique_ptr<QPrinter> printer_;
};

}  // namespace talvo
