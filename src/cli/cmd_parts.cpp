// talvo-cli parts: the part tree's content as the editor builds it, a group of it, what the
// filter field leaves, or the entries a repeated Find again visits.
#include <iostream>
#include <memory>

#include "command.h"
#include "json_output.h"
#include "library/part_index.h"
#include "library/part_tree.h"
#include "library_option.h"
#include "model_loading.h"

namespace talvo::cli {

namespace {

// Prints entries of the part tree, one per line, tab-separated or as JSON. The option values land
// in a shared PartsArgs during parsing, and runParts reads them afterwards. It takes one of two
// paths: a chain of searches through the index in printFound, or a walk over the tree's items with
// the group and filter tests. Both paths end in printEntry.
struct PartsArgs {
    std::optional<std::string> library, filter, find;
    std::optional<int> group;
    bool number = false, matchCase = false, json = false;
};

// A handle without an index entry prints nothing, so callers need not test for it.
void printEntry(const PartIndex& index, int group, PartHandle h, bool json) {
    const PartIndexEntry* e = index.entry(h);
    if (!e) return;
    if (json) {
        printJsonLine(std::cout,
                      Json{{"group", group}, {"group_name", groupName(group)}, {"name", e->name}, {"description", e->description}});
        return;
    }
    std::cout << group << "\t" << groupName(group) << "\t" << e->name << "\t" << e->description << "\n";
}

// Find from the first entry, then Find again until nothing more is found; each entry under the
// group of its first item in the tree.
void printFound(const PartTree& tree, const PartIndex& index, const PartsArgs& a) {
    PartSearch search;
    search.text = *a.find;
    search.mode = a.number ? SearchMode::PartNumber : SearchMode::Text;
    search.matchCase = a.matchCase;
    // Each hit is the start of the next search. 0 means both "before the first entry" as a start
    // and "nothing more" as a result, so the loop relies on findPart going on after h. A hit that
    // no tree item holds is passed over without ending the search.
    for (PartHandle h = findPart(index, search, 0); h != 0; h = findPart(index, search, h))
        if (const auto item = tree.firstItemWith(h)) printEntry(index, item->group, h, a.json);
}

int runParts(const PartsArgs& a) {
    // Contradictory options are refused before the library is opened.
    if (a.find && (a.filter || a.group)) throw UsageError("--find excludes --filter and --group");
    if (!a.find && (a.number || a.matchCase)) throw UsageError("--number and --match-case go with --find");
    const std::unique_ptr<ReadSession> session = openLibrarySession(a.library);
    if (!session) return kExitFailed;
    const PartIndex& index = session->index;
    PartTree tree(index);
    // Both paths need the built tree: printFound looks up groups in it, forEachItem walks it.
    tree.build("");
    if (a.find) {
        printFound(tree, index, a);
        return kExitOk;
    }
    const PartFilter filter(a.filter.value_or(""));
    tree.forEachItem([&](int group, PartHandle h) {
        // Without --group every group passes; with --group 3 an item of group 4 is dropped before
        // the filter is asked.
        if ((!a.group || *a.group == group) && filter.matches(index, h)) printEntry(index, group, h, a.json);
    });
    return kExitOk;
}

// The returned action holds the shared_ptr by value, which keeps the option targets alive after
// this function has returned.
Action defineParts(CommandArgs& args) {
    auto a = std::make_shared<PartsArgs>();
    addLibraryOption(args, a->library);
    args.number("group", a->group, 1, kPartGroupCount, "N", "only the entries of group N (1 to 36)");
    args.text("filter", a->filter, "WORDS",
              "only the entries whose name or description holds every word, without regard to case");
    args.text("find", a->find, "TEXT",
              "the entries Find and a repeated Find again visit: descriptions holding TEXT, without regard to case");
    args.flag("number", a->number, "with --find, search the part numbers (file names) instead");
    args.flag("match-case", a->matchCase, "with --find, compare with regard to case");
    addJsonFlag(args, a->json, "one JSON object per entry and line");
    return [a] { return runParts(*a); };
}

}  // namespace

TALVO_CLI_COMMAND("parts",
                  "Lists the part tree as the editor shows it: group number, group name, part name and description, "
                  "in tree order.",
                  defineParts);

}  // namespace talvo::cli
