// talvo-cli library: checks the library base folder, loads its part index and every part it
// lists, and reports what failed.
#include <iostream>

#include "app/settings.h"
#include "color/color_table.h"
#include "command.h"
#include "common/context.h"
#include "common/ui.h"
#include "geometry/element_list.h"
#include "ldraw/part_cache.h"
#include "library/base_path.h"
#include "library/part_index.h"
#include "library/scan.h"
#include "library_option.h"
#include "model_loading.h"

namespace talvo::cli {

namespace {

struct LibraryReport {
    int status = 1;
    std::string text;
    size_t categories[4] = {0, 0, 0, 0};
    std::vector<std::string> failed;
};

// Fills category 0 from Parts.lst, or by scanning the parts folder when there is none (the
// file is not written), then loads every listed part into a cache of its own.
void checkLibrary(const std::string& base, LibraryReport& r) {
    ScriptedUi answers(true);
    AppSettings settings;
    settings.vornPath = base;
    PartIndex index;
    PartCache cache;
    ScopedContext scope(Context{&answers, &settings, nullptr, &index, &cache});
    installModelScan(index);
    if (!index.loadFrom(base)) {
        index.clear();
        scanFolder(index, base, kCategoryParts);
        scanFolder(index, base, kCategoryModels);
    }
    const size_t parts = index.count(kCategoryParts);
    for (uint32_t i = 1; i <= parts; ++i) {
        const PartHandle h = makePartHandle(kCategoryParts, i);
        const std::string* name = index.name(h);
        if (!name) continue;
        answers.questions = 0;
        ElementList* def = cache.acquire(h);
        if (!def || answers.questions > 0 || cache.wasMissing(*name)) r.failed.push_back(*name);
    }
    // Sub-files the parts named but the library lacks.
    for (const std::string& missing : cache.missingNames())
        if (std::find(r.failed.begin(), r.failed.end(), missing) == r.failed.end()) r.failed.push_back(missing);
    for (int c = 0; c < 4; ++c) r.categories[c] = index.count(c);
}

void printJson(const LibraryReport& r) {
    std::cout << "{\"status\": " << r.status << ", \"text\": " << jsonString(r.text) << ", \"categories\": ["
              << r.categories[0] << ", " << r.categories[1] << ", " << r.categories[2] << ", " << r.categories[3]
              << "], \"failed\": [";
    for (size_t i = 0; i < r.failed.size(); ++i) std::cout << (i ? ", " : "") << jsonString(r.failed[i]);
    std::cout << "]}\n";
}

void printText(const LibraryChoice& choice, const LibraryReport& r) {
    std::cout << "base: " << choice.path << "\n"
              << "source: " << (choice.source.empty() ? "none" : choice.source) << "\n"
              << "status: " << r.status << " " << r.text << "\n"
              << "parts: " << r.categories[0] << "\n"
              << "models: " << r.categories[1] << "\n"
              << "document: " << r.categories[2] << "\n"
              << "other: " << r.categories[3] << "\n"
              << "failed:";
    if (r.failed.empty()) std::cout << " none";
    for (const std::string& f : r.failed) std::cout << " " << f;
    std::cout << "\n";
}

int runLibrary(const std::vector<std::string>& argv) {
    Args args(argv);
    const bool json = args.flag("json");
    const LibraryChoice choice = libraryOption(args);
    const std::vector<std::string> rest = args.positional();
    if (!args.error().empty()) return usageError("library", args.error());
    if (!rest.empty()) return usageError("library", "unexpected argument '" + rest.front() + "'");

    LibraryReport r;
    r.status = choice.status;
    r.text = basePathStatusText(choice.status);
    if (choice.ok()) checkLibrary(choice.path, r);
    if (json) {
        printJson(r);
    } else {
        printText(choice, r);
    }
    if (!choice.ok()) printError(libraryProblem(choice));
    return choice.ok() && r.failed.empty() ? kExitOk : kExitFailed;
}

}  // namespace

TALVO_CLI_COMMAND("library", "library [--library DIR] [--json]",
                  "checks the library base folder, loads its part index (scanning when Parts.lst is missing) and "
                  "every listed part, and reports the status, the entries per category and the files that failed",
                  runLibrary);

}  // namespace talvo::cli
