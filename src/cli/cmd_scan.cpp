// talvo-cli scan: finds part and model files the index does not know, as the scan commands
// of the editor do, and with --write rewrites Parts.lst with its backup Parts.old.
#include <iostream>
#include <memory>

#include "command.h"
#include "library/scan.h"
#include "library_option.h"
#include "model_loading.h"

namespace talvo::cli {

namespace {

// The files the scan could not read, which it therefore did not enter, on standard error.
void reportUnreadable(const ScanResult& r) {
    for (const std::string& e : r.unreadable) printError("unreadable file not entered: " + e);
}

void printAdded(const char* label, const ScanResult& r) {
    std::cout << label << ": " << r.added.size() << "\n";
    for (const PartIndexEntry& e : r.added) std::cout << "  " << e.name << "\t" << e.description << "\n";
}

struct ScanArgs {
    std::optional<std::string> library;
    bool modelsOnly = false, write = false;
};

int runScan(const ScanArgs& a) {
    // A --library that is no library fails with its status, as in the other commands.
    const LibraryChoice library = useLibrary(a.library);
    if (!library.ok()) {
        printError(libraryProblem(library));
        return kExitFailed;
    }

    // The index as the editor loads it, without the models: every model counts as new.
    ReadSession session(true, 0);
    const bool listRead = session.index.loadFrom(library.path);
    std::cout << "base: " << library.path << "\n"
              << "index: " << partsListStatusText(session.index.status()) << "\n"
              << "parts: " << session.index.count(kCategoryParts) << "\n";

    ScanResult parts;
    if (!a.modelsOnly) {
        parts = scanFolder(session.index, library.path, kCategoryParts);
        if (!parts.ok) {
            printError(library.path + ": " + kErrorScanningParts);
            return kExitFailed;
        }
        printAdded("new parts", parts);
        reportUnreadable(parts);
    }
    const ScanResult models = scanFolder(session.index, library.path, kCategoryModels);
    reportUnreadable(models);
    if (models.ok)
        printAdded("new models", models);
    else if (a.modelsOnly) {
        printError(library.path + ": " + kErrorScanningModels);
        return kExitFailed;
    } else {
        std::cout << "new models: 0\n";
    }

    // As the Scan Parts command (new parts) and start-up without a readable Parts.lst (anything new).
    const bool due = !a.modelsOnly && (parts.found || (!listRead && models.found));
    if (!a.write || !due) {
        std::cout << "Parts.lst: unchanged\n";
        return kExitOk;
    }
    if (!writePartsList(session.index, library.path)) {
        for (const std::string& m : session.ui.shown) printError(library.path + ": " + m);
        std::cout << "Parts.lst: not written\n";
        return kExitFailed;
    }
    std::cout << "Parts.lst: written (backup " << kPartsBackupName << ")\n";
    return kExitOk;
}

Action defineScan(CommandArgs& args) {
    auto a = std::make_shared<ScanArgs>();
    addLibraryOption(args, a->library);
    args.flag("models-only", a->modelsOnly, "scan the models folder only");
    args.flag("write", a->write, "rewrite Parts.lst when new parts were found, the old one kept as Parts.old");
    return [a] { return runScan(*a); };
}

}  // namespace

TALVO_CLI_COMMAND("scan",
                  "Lists the part and model files of the library that Parts.lst does not hold; --write rewrites "
                  "Parts.lst (the old one kept as Parts.old).",
                  defineScan);

}  // namespace talvo::cli
