// The printing commands of the File menu: "&Print...", "Print Pre&view", "P&rint Setup..." and
// "Export P&DF...". They share one printer for the run, whose paper and orientation the setup
// chooses; the pages are the instruction printer's.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "edit/command_table.h"

class QDialog;
class QPrinter;
class QWidget;

namespace talvo {

class CVornCADDoc;

class PrintCommands : public CommandTarget {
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

    // The printer of the run, made when first asked for.
    QPrinter& printer();
    // How a dialog is shown: modally, answering its result code (tests fill in and accept).
    void setDialogRunner(std::function<int(QDialog&)> run) { runDialog_ = std::move(run); }

private:
    int show(QDialog& dlg);
    // Prints onto the printer with a progress dialog; failures are told.
    void printOnto(QPrinter& printer, int first, int last);

    CVornCADDoc& doc_;
    QWidget* parent_;
    std::unique_ptr<QPrinter> printer_;
    std::function<int(QDialog&)> runDialog_;
};

}  // namespace talvo
