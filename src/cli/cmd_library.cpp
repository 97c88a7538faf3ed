// talvo-cli library: which library base folder the commands use and what the index holds.
#include <iostream>

#include "command.h"
#include "library/base_path.h"
#include "library/library_files.h"
#include "library/part_index.h"
#include "library/scan.h"
#include "library_option.h"

namespace talvo::cli {

namespace {

int runLibrary(const std::vector<std::string>& argv) {
    Args args(argv);
    const LibraryChoice choice = libraryOption(args);
    const std::vector<std::string> rest = args.positional();
    if (!args.error().empty()) return usageError("library", args.error());
    if (!rest.empty()) return usageError("library", "unexpected argument '" + rest.front() + "'");

    if (!choice.source.empty()) {
        std::cout << "base: " << choice.path << "\n"
                  << "source: " << choice.source << "\n"
                  << "status: " << basePathStatusText(choice.status) << "\n";
    }
    if (!choice.ok()) {
        printError(libraryProblem(choice));
        return kExitFailed;
    }
    PartIndex index;
    installModelScan(index);
    index.loadFrom(choice.path);
    const LibraryFiles files(choice.path);
    std::cout << "index: " << partsListStatusText(index.status()) << "\n"
              << "parts: " << index.count(kCategoryParts) << "\n"
              << "models: " << index.count(kCategoryModels) << "\n"
              << "document: " << index.count(kCategoryDocument) << "\n"
              << "other: " << index.count(kCategoryOther) << "\n"
              << "files: " << files.fileCount() << "\n";
    return kExitOk;
}

}  // namespace

TALVO_CLI_COMMAND("library", "library [--library DIR]",
                  "show the library base folder the commands use, its status and what the part index holds",
                  runLibrary);

}  // namespace talvo::cli
