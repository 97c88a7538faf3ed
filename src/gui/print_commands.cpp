/*
 * Runs the printing commands: execute looks the id up in state, then calls one handler, which
 * shows its dialog and produces the pages. The handlers share one lazily made QPrinter, so paper
 * and orientation chosen in one dialog carry over to the next command. Print and preview draw onto
 * a printer, while the two exports ask for a file name first and take only the page layout from
 * the shared printer.
 */
#include "print_commands.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "app/settings.h"
#include "common/context.h"
#include "common/ui.h"
#include "building_instructions.h"
#include "edit/document.h"
#include "instruction_printer.h"
#include "output_commands.h"
#include "progress_dialog.h"

namespace talvo {

PrintCommands::PrintCommands(CVornCADDoc& doc, QWidget* dialogParent) : DialogCommands(doc, dialogParent) {}

// Defined here because unique_ptr needs the complete QPrinter to delete it, and the header only
// declares the class.
PrintCommands::~PrintCommands() = default;

// An empty result means that the id belongs to another command group; execute relies on this to
// turn it away.
std::optional<CommandState> PrintCommands::state(int id) {
    switch (id) {
        case cmd::FilePrint:
        case cmd::FilePrintPreview:
        case cmd::ExportPdf:
        case cmd::ExportInstructions: return CommandState{InstructionPrinter::printable(doc_), false};
        case cmd::FilePrintSetup: return CommandState{true, false};
        default: return std::nullopt;
    }
}

// Returns whether the id is handled here, not whether something was printed: a disabled command or
// a cancelled dialog also gives true.
bool PrintCommands::execute(int id) {
    const std::optional<CommandState> s = state(id);
    if (!s) return false;
    if (!s->enabled) return true;  // a document without steps is not printed
    switch (id) {
        case cmd::FilePrint: print(); break;
        case cmd::FilePrintPreview: preview(); break;
        case cmd::FilePrintSetup: printSetup(); break;
        case cmd::ExportInstructions: exportInstructions(); break;
        // Only ExportPdf is left at this point. An id added to state needs a case of its own here,
        // or it would export a PDF.
        default: exportPdf(); break;
    }
    return true;
}

QPrinter& PrintCommands::printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

// Zero for both first and last means that no page range was chosen.
void PrintCommands::printOnto(QPrinter& printer, int first, int last) {
    InstructionPrinter pages(doc_, settings(), partIndex());
    ProgressDialog progress(QStringLiteral("Printing"));
    progress.open(parent_);
    const PrintResult result = pages.print(printer, progress, first, last);
    // Closing first enables the owner window again before the message box opens over it.
    progress.close();
    if (result == PrintResult::Failed) ui().message(pages.error().toStdString(), MessageIcon::Error);
}

void PrintCommands::print() {
    QPrintDialog dlg(&printer(), parent_);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange);
    if (show(dlg) != QDialog::Accepted) return;
    // The page numbers count only when the user picked a range: pages 3 to 5 pass 3 and 5, every
    // other choice passes 0 and 0.
    const bool range = printer().printRange() == QPrinter::PageRange;
    printOnto(printer(), range ? printer().fromPage() : 0, range ? printer().toPage() : 0);
}

void PrintCommands::preview() {
    QPrintPreviewDialog dlg(&printer(), parent_);
    dlg.setWindowTitle(QStringLiteral("Print Preview"));
    // Called from inside show whenever the preview needs its pages, so each call lays them out
    // afresh on the printer the dialog hands over. It takes a plain Progress, so no progress
    // window opens.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [this](QPrinter* printer) {
        InstructionPrinter pages(doc_, settings(), partIndex());
        Progress quiet;
        if (pages.print(*printer, quiet) == PrintResult::Failed) ui().message(pages.error().toStdString(), MessageIcon::Error);
    });
    show(dlg);
}

void PrintCommands::printSetup() {
    QPageSetupDialog dlg(&printer(), parent_);
    show(dlg);
}

void PrintCommands::exportPdf() {
    FileDialogRequest request{true, "Export PDF", "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||", "pdf",
                              titleWithoutExtension(doc_), doc_.dialogFolder()};
    const auto chosen = ui().chooseFile(request);
    if (!chosen) return;
    InstructionPrinter pages(doc_, settings(), partIndex());
    ProgressDialog progress(QStringLiteral("Export PDF"));
    progress.open(parent_);
    QString error;
    // The paper and orientation of Print Setup with the margins of talvo --print-pdf, so that both
    // lay the same document out on the same pages.
    const QPageLayout chosenPage = printer().pageLayout();
    const QPageLayout layout = pdfPageLayout(chosenPage.pageSize().id(), chosenPage.orientation());
    const bool written = writeInstructionsPdf(pages, QString::fromStdString(*chosen), layout, progress, error);
    progress.close();
    // A false result with an empty error text ends without a message.
    if (!written && !error.isEmpty()) ui().message(error.toStdString(), MessageIcon::Error);
}

void PrintCommands::exportInstructions() {
    FileDialogRequest request{true, "Export Instructions", "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||", "pdf",
                              titleWithoutExtension(doc_), settings().savePath};
    const auto chosen = ui().chooseFile(request);
    if (!chosen) return;
    ProgressDialog progress(QStringLiteral("Export Instructions"));
    progress.open(parent_);
    // The whole page layout goes along, margins included, whereas exportPdf passes on only the
    // paper size and orientation.
    const InstructionsResult result = writeBuildingInstructions(
        doc_, partIndex(), settings(), QString::fromStdString(*chosen), printer().pageLayout(), progress);
    progress.close();
    if (!result.written && !result.error.isEmpty()) ui().message(result.error.toStdString(), MessageIcon::Error);
}

}  // namespace talvo
