/*
 * Enables and runs the export, picture, part list and report commands of a document. state()
 * decides from counts in the active model whether a command can be used, and execute() dispatches
 * the same ids; an id outside that set gives nullopt or false. Export, pictures and part list
 * share one path: ask through dialogs, leave on Cancel before any output, work on models taken
 * from the whole document, then report through ui(). The reports just open a dialog on the active
 * model.
 */
#include "output_commands.h"

#include <QDialog>
#include <algorithm>
#include <filesystem>

#include "app/settings.h"
#include "common/context.h"
#include "common/text_file.h"
#include "edit/document.h"
#include "edit/output_mode_scope.h"
#include "edit/part_sections.h"
#include "export_dialog.h"
#include "geometry/element_list.h"
#include "library/part_index.h"
#include "output/part_list.h"
#include "output_dialogs.h"
#include "progress_dialog.h"

namespace talvo {

namespace {

// The models a person is shown: the main model and the sections that are no parts.
std::vector<const ElementList*> shownModelsOf(const ModelSet& set) { return shownModels(set.models(), programLibrary()); }

// Keeps every model in the set's order, because savePictures() passes this list along with the
// set's activePosition(); a filtered list like that of shownModelsOf() could shift the positions.
// The pointers are borrowed from the set.
std::vector<ElementList*> modelsOf(const ModelSet& set) {
    std::vector<ElementList*> v;
    for (const auto& m : set.models()) v.push_back(m.get());
    return v;
}

// Without a registry the defaults apply, and exportSession() then has nowhere to save, so choices
// last for one export.
ExportSettings storedExportSettings() {
    const Registry* r = settings().registry();
    return r ? ExportSettings::load(*r) : ExportSettings::defaults();
}

}  // namespace

// Cuts at the last dot: "house.v2.ldr" gives "house.v2". A title without a dot stays whole, and
// ".ldr" gives an empty string.
std::string titleWithoutExtension(const CVornCADDoc& doc) {
    const std::string& t = doc.title();
    const size_t dot = t.rfind('.');
    return dot == std::string::npos ? t : t.substr(0, dot);
}

OutputCommands::OutputCommands(CVornCADDoc& doc, QWidget* dialogParent) : DialogCommands(doc, dialogParent) {}

std::optional<CommandState> OutputCommands::state(int id) {
    const ElementList& m = doc_.activeModel();
    switch (id) {
        case cmd::Export:
        case cmd::SavePictures:
        case cmd::Dimensions: return CommandState{m.countWhere(COUNT_CONTENT) > 0, false};
        case cmd::SavePartList:
        case cmd::Pieces: return CommandState{m.countWhere(COUNT_PARTS) > 0, false};
        case cmd::Comments: return CommandState{m.count() > 0, false};
        default: return std::nullopt;
    }
}

// True means the id was handled here, even when the user cancelled or the output failed.
bool OutputCommands::execute(int id) {
    switch (id) {
        case cmd::Export: exportSession(); return true;
        case cmd::SavePictures: savePictures(); return true;
        case cmd::SavePartList: savePartList(); return true;
        case cmd::Pieces: {
            PiecesDialog dlg(parent_, doc_.activeModel(), partIndex());
            show(dlg);
            return true;
        }
        case cmd::Dimensions: {
            DimensionsDialog dlg(parent_, doc_.activeModel());
            show(dlg);
            return true;
        }
        case cmd::Comments: {
            CommentsDialog dlg(parent_, doc_.activeModel());
            show(dlg);
            return true;
        }
        default: return false;
    }
}

void OutputCommands::exportSession() {
    // The dialog and the job get the same list, so the selection made in one fits the other.
    const std::vector<const ElementList*> models = shownModelsOf(doc_.models());
    ExportDialog dlg(parent_, storedExportSettings(), models);
    if (show(dlg) != QDialog::Accepted) return;
    // Saved before the run, so the choices are kept even if the export fails; Cancel has already
    // returned and leaves the stored ones untouched.
    if (Registry* r = settings().registry()) dlg.settings().save(*r);
    ExportJob job{models, dlg.selection(), exportBaseName(doc_.title()), 0, std::max(settings().primitiveBudget, 0)};
    ProgressDialog progress;
    progress.open(parent_);
    const ExportSummary summary = runExportSession(dlg.settings(), job, progress);
    progress.close();
    const bool clean = !summary.failed && summary.postFailures == 0 && !summary.logMissing;
    ui().message(summary.message(), clean ? MessageIcon::Information : MessageIcon::Warning);
}

void OutputCommands::savePictures() {
    PictureOptionsDialog dlg(parent_);
    if (show(dlg) != QDialog::Accepted) return;
    const PictureOptions options = dlg.options();
    FileDialogRequest request{true, "Save Pictures",
                              "Bitmap Files (*.bmp)|*.bmp|PNG Files (*.png)|*.png|All Files (*.*)|*.*||", "bmp",
                              titleWithoutExtension(doc_), doc_.dialogFolder()};
    const auto chosen = ui().chooseFile(request);
    if (!chosen) return;
    const auto pictured =
        picturedModels(modelsOf(doc_.models()), static_cast<size_t>(doc_.models().activePosition()), options.allModels);
    ProgressDialog progress;
    // One picture needs no progress window, so close() below is also reached when open() was never
    // called.
    if (pictureCount(pictured, options.snapshot, settings().apvt) > 1) progress.open(parent_);
    PictureSeriesResult r;
    {
        // The braces end the scope right after the series, before the error message waits for the
        // user; r is declared outside to outlive them.
        OutputModeScope output(doc_);
        r = savePictureSeries(pictured, options, *chosen, settings(), progress);
    }
    progress.close();
    if (r.failed)
        ui().message(std::string(kCreateFailed) + "\n" + r.failedFile + "\n" + errorReason(r.failure, r.failedFile),
                     MessageIcon::Error);
}

void OutputCommands::savePartList() {
    if (doc_.models().countModels() == 0) return;
    FileDialogRequest request{true, "Save Partlist", "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||", "txt",
                              titleWithoutExtension(doc_), doc_.dialogFolder()};
    const auto chosen = ui().chooseFile(request);
    if (!chosen) return;
    WaitCursor wait(ui());
    const std::string text = partListText(shownModelsOf(doc_.models()), partIndex());
    std::string error;
    if (!writeTextFileAtomic(partListPath(*chosen), text, false, error))
        ui().message(std::string(kCreateFailed) + "\n" + error, MessageIcon::Error);
}

}  // namespace talvo
