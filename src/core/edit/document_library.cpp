// The document's side of library scans: scanning parts and models, and starting over on the
// library once they are found.
#include "edit/document.h"

#include "app/settings.h"
#include "common/context.h"
#include "ldraw/part_cache.h"
#include "library/library_files.h"
#include "library/part_index.h"
#include "library/scan.h"

namespace talvo {

std::filesystem::path CVornCADDoc::libraryFolder() const { return settings().vornPath; }

void CVornCADDoc::refreshAfterScan() { startOverOnLibrary(title_, false); }

bool CVornCADDoc::restartOnLibrary() {
    if (!saveModified()) return false;
    startOverOnLibrary(kUntitled, true);
    return true;
}

void CVornCADDoc::startOverOnLibrary(const std::string& title, bool reloadIndex) {
    notifyViews(HintLibrary);
    // The models go before the cached definitions they use.
    resetToNewModel(title);
    const std::filesystem::path folder = libraryFolder();
    PartCache& cache = partCache();
    cache.clearAll();
    cache.setLibraryFolder(folder);
    // A Parts.lst that lists no part is offered a scan as a missing one is.
    PartIndex& index = partIndex();
    if (reloadIndex && (!index.loadFrom(folder) || index.count(kCategoryParts) == 0))
        createMissingPartsList(index, folder);
    const std::vector<DocumentView*> views = views_;
    for (DocumentView* v : views) v->onPartTreeRebuild();
    notifyViews(HintAll);
}

bool CVornCADDoc::scanParts() {
    if (!saveModified()) return false;
    const std::filesystem::path folder = libraryFolder();
    const ScanResult parts = scanFolder(partIndex(), folder, kCategoryParts);
    if (!parts.ok) {
        ui().message(kErrorScanningParts, MessageIcon::None);
        return false;
    }
    const ScanResult newModels = scanFolder(partIndex(), folder, kCategoryModels);
    if (parts.found && ui().askQuestion(kNewPartsQuestion)) writePartsList(partIndex(), folder);
    if (!parts.found && !newModels.found) {
        ui().message(kNoNewParts, MessageIcon::None);
        return false;
    }
    refreshAfterScan();
    return true;
}

bool CVornCADDoc::scanModels() {
    if (!saveModified()) return false;
    const ScanResult newModels = scanFolder(partIndex(), libraryFolder(), kCategoryModels);
    if (!newModels.ok) {
        ui().message(kErrorScanningModels, MessageIcon::None);
        return false;
    }
    if (!newModels.found) {
        ui().message(kNoNewModels, MessageIcon::None);
        return false;
    }
    refreshAfterScan();
    return true;
}

}  // namespace talvo
