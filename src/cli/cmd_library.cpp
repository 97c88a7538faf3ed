// talvo-cli library: checks the library base folder, loads its part index and every part it
// lists, and reports what failed.
#include <algorithm>
#include <iostream>
#include <memory>

#include "app/settings.h"
#include "color/color_table.h"
#include "command.h"
#include "common/context.h"
#include "common/ui.h"
#include "geometry/element_list.h"
#include "ldraw/part_cache.h"
#include "library/base_path.h"
#include "library/part_index.h"
#include "json_output.h"
#include "library_option.h"
#include "model_loading.h"

namespace talvo::cli {

namespace {

// Filled in two stages: runLibrary() sets the status and its text, checkLibrary() the rest. When
// the folder is refused the second stage is skipped, and the counts stay 0 and failed stays empty.
struct LibraryReport {
    int status = 1;
    std::string text;
    size_t categories[4] = {0, 0, 0, 0};
    std::vector<std::string> failed;
};

// Fills category 0 from Parts.lst, or by scanning the parts folder when there is none (the
// file is not written), then loads every listed part into a cache of its own.
void checkLibrary(const std::string& base, LibraryReport& r) {
    // The ui, settings, index and cache are all local, so the check does not work on the program's
    // own. They are declared before the scope that points to them, and so are destroyed after it.
    ScriptedUi answers(true);
    AppSettings settings;
    settings.vornPath = base;
    PartIndex index;
    PartCache cache;
    cache.setLibraryFolder(base);
    ScopedContext scope(Context{&answers, &settings, nullptr, &index, &cache});
    // Has to run after the scope is set up and before the count is taken, which would otherwise
    // come from an index not yet loaded.
    loadLibraryIndex(index, base);
    const size_t parts = index.count(kCategoryParts);
    // Entries are numbered from 1: with 3 parts the handles are made for 1, 2 and 3. An index
    // without a name is passed over and not counted as failed.
    for (uint32_t i = 1; i <= parts; ++i) {
        const PartHandle h = makePartHandle(kCategoryParts, i);
        const std::string* name = index.name(h);
        if (!name) continue;
        // Reset for each part, so that a question asked while loading is held against the part
        // that caused it.
        answers.questions = 0;
        ElementList* def = cache.acquire(h);
        // A returned definition alone does not prove success. The part also fails if loading it
        // raised a question or if the cache noted its name as missing.
        if (!def || answers.questions > 0 || cache.wasMissing(*name)) r.failed.push_back(*name);
    }
    // Sub-files the parts named but the library lacks or cannot read (the file with the reason).
    for (const std::string& missing : cache.missingNames())
        if (std::find(r.failed.begin(), r.failed.end(), missing) == r.failed.end()) r.failed.push_back(missing);
    // Added without the search for duplicates made for missing names, since these entries carry a
    // reason and would not equal a plain part name.
    for (const std::string& unreadable : cache.unreadableFiles()) r.failed.push_back(unreadable);
    for (int c = 0; c < 4; ++c) r.categories[c] = index.count(c);
}

Json reportJson(const LibraryReport& r) {
    // The category counts go out as a bare array, so their order is part of the format: parts,
    // models, document, other, as printText() labels them.
    return Json{{"status", r.status},
                {"text", r.text},
                {"categories", Json::array({r.categories[0], r.categories[1], r.categories[2], r.categories[3]})},
                {"failed", r.failed}};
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

struct LibraryArgs {
    std::optional<std::string> library;
    bool json = false;
};

// The report is printed even for a refused folder, so the status can be read in either form; the
// reason then follows through printError().
int runLibrary(const LibraryArgs& a) {
    const LibraryChoice choice = useLibrary(a.library);
    LibraryReport r;
    r.status = choice.status;
    r.text = basePathStatusText(choice.status);
    // The index and parts are loaded only from a folder that passed the check.
    if (choice.ok()) checkLibrary(choice.path, r);
    if (a.json) {
        printJsonLine(std::cout, reportJson(r));
    } else {
        printText(choice, r);
    }
    if (!choice.ok()) printError(libraryProblem(choice));
    // Success needs both an accepted folder and an empty failed list, so a single part that does
    // not load makes the command fail.
    return choice.ok() && r.failed.empty() ? kExitOk : kExitFailed;
}

Action defineLibrary(CommandArgs& args) {
    auto a = std::make_shared<LibraryArgs>();
    addLibraryOption(args, a->library);
    addJsonFlag(args, a->json, "the report as one line of JSON");
    return [a] { return runLibrary(*a); };
}

}  // namespace

TALVO_CLI_COMMAND("library",
                  "Checks the library base folder, loads its part index (scanning when Parts.lst is missing) and "
                  "every listed part, and reports the status, the entries per category and the files that failed.",
                  defineLibrary);

}  // namespace talvo::cli
