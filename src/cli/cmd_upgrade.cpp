// talvo-cli upgrade: the automatic upgrade of moved parts, answered "On", then the file written.
#include <iostream>
#include <map>
#include <memory>

#include "command.h"
#include "edit/model_set.h"
#include "geometry/part_element.h"
#include "library/scan.h"
#include "library_option.h"
#include "model_loading.h"

namespace talvo::cli {

namespace {

// The file names of every part reference, in file order.
std::vector<std::string> referenceNames(const ModelSet& set) {
    // Copies the names, because the upgrade rewrites the text of the elements. The loop and its
    // filter must stay the same as in references, since runUpgrade matches the two lists by
    // position.
    std::vector<std::string> names;
    for (const auto& m : set.models())
        for (const ElementPtr& e : m->elements())
            if (e && e->type == TYPE_PART) names.push_back(e->text);
    return names;
}

// The cast relies on the type test before it. The pointers are borrowed from the model set and
// hold as long as its elements do.
std::vector<PartElement*> references(const ModelSet& set) {
    std::vector<PartElement*> refs;
    for (const auto& m : set.models())
        for (const ElementPtr& e : m->elements())
            if (e && e->type == TYPE_PART) refs.push_back(static_cast<PartElement*>(e.get()));
    return refs;
}

struct UpgradeArgs {
    std::string file, output;
    std::optional<std::string> library;
};

// Compares the references before and after the upgrade to report what changed, then saves the
// model.
int runUpgrade(const UpgradeArgs& a) {
    const LibraryChoice library = useLibrary(a.library);
    if (!library.ok()) {
        printError(libraryProblem(library));
        return kExitFailed;
    }

    LoadedFile f = loadModelFile(a.file, true);
    if (!f.ok) {
        printError(f.error);
        return kExitFailed;
    }
    for (const std::string& m : f.messages) printError(f.path + ": " + m);

    // The upgrade the editor runs after reading, with the setting On.
    const std::vector<std::string> before = referenceNames(f.doc->models());
    std::vector<ElementList*> models;
    for (const auto& m : f.doc->models().models()) models.push_back(m.get());
    int always = 2;
    const UpgradeOutcome outcome = upgradeMovedParts(models, always);

    // Collected after the upgrade, so the pointers are to the elements the models hold now.
    const std::vector<PartElement*> after = references(f.doc->models());
    std::map<std::pair<std::string, std::string>, int> upgraded;
    std::map<std::string, int> failed;
    // Pairs by position and stops at the shorter list. With a.dat, a.dat, b.dat before and c.dat,
    // c.dat, b.dat after, the first map gets one entry with count 2, printed as "upgraded: a.dat
    // -> c.dat (2)". The two tests are independent, so one reference can be counted in both maps.
    for (size_t i = 0; i < after.size() && i < before.size(); ++i) {
        if (after[i]->text != before[i]) ++upgraded[{before[i], after[i]->text}];
        if (after[i]->upgradeMoved(true)) ++failed[after[i]->text];
    }
    // The maps are ordered by name, so the lines come out sorted and not in file order.
    for (const auto& [names, n] : upgraded) std::cout << "upgraded: " << names.first << " -> " << names.second << " (" << n << ")\n";
    for (const auto& [name, n] : failed) std::cout << "failed: " << name << " (" << n << ")\n";

    // Saves before looking at the outcome: when some parts could not be upgraded, OUT is still
    // written with the rest, and the status is kExitFailed. A failed save returns first, without
    // the upgrade message.
    if (!saveLoadedFile(f, a.output)) return kExitFailed;
    if (outcome == UpgradeOutcome::Failed) {
        printError(f.path + ": " + kUpgradeFailed);
        return kExitFailed;
    }
    return kExitOk;
}

Action defineUpgrade(CommandArgs& args) {
    auto a = std::make_shared<UpgradeArgs>();
    args.file(a->file, "the model file to read");
    args.output(a->output, "OUT", "the file to write; replaced only when fully written");
    addLibraryOption(args, a->library);
    return [a] { return runUpgrade(*a); };
}

}  // namespace

TALVO_CLI_COMMAND("upgrade",
                  "Points references to parts the library marks as moved to their new parts and writes the result "
                  "to OUT.",
                  defineUpgrade);

}  // namespace talvo::cli
