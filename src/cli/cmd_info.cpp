// talvo-cli info: what a model file holds.
#include <cmath>
#include <iostream>
#include <memory>

#include "command.h"
#include "common/number_format.h"
#include "geometry/element.h"
#include "geometry/element_list.h"
#include "json_output.h"
#include "library_option.h"
#include "model_loading.h"

namespace talvo::cli {

namespace {

// The element kinds a file can hold, in the order they are reported.
constexpr int kReportedTypes[] = {TYPE_PART,     TYPE_LINE,    TYPE_TRIANGLE,       TYPE_QUAD,       TYPE_OPTLINE,
                                  TYPE_COMMENT,  TYPE_STEP,    TYPE_ROTSTEP,        TYPE_ROTSTEP_END, TYPE_BACKGROUND,
                                  TYPE_BFC,      TYPE_CLEAR,   TYPE_BUFEXCHG};

// The name is borrowed from elementListName() and not copied.
struct TypeCount {
    const char* name;
    int count;
};

std::vector<TypeCount> countTypes(const ElementList& m) {
    std::vector<TypeCount> counts;
    // One pass over the elements per kind, so the result follows kReportedTypes and not the order
    // in the file. A kind without elements is left out, which makes the list empty for an empty
    // model.
    for (int t : kReportedTypes) {
        int n = 0;
        // The element list may hold null entries, and they are skipped here as in
        // countedElements().
        for (const ElementPtr& e : m.elements())
            if (e && e->type == t) ++n;
        if (n) counts.push_back({elementListName(t), n});
    }
    return counts;
}

// The elements of the model, lines kept unreadable left out: they count nowhere.
size_t countedElements(const ElementList& m) {
    size_t n = 0;
    for (const ElementPtr& e : m.elements())
        if (e && e->type != TYPE_UNREADABLE) ++n;
    return n;
}

// Whether the model has anything to measure: its box holds a point.
bool hasBox(const ElementList& m) {
    // An empty box is recognised by its low corner lying beyond its high one in x. Equal values
    // pass, so a model that is flat in x, or a single point, still has a size and a centre.
    const Box& b = m.bounds().box;
    return b.lo.x <= b.hi.x;
}

// A number of the text report: as "%g" prints it, null when it is not finite.
std::string number(double v) { return std::isfinite(v) ? formatNumber(v) : "null"; }

std::string vec(const Vec3& v) { return number(v.x) + " " + number(v.y) + " " + number(v.z); }

// The text form of the report. A section without entries still prints its heading with "none",
// except unreadable files, which get a line each and no heading.
void printText(const LoadedFile& f, std::ostream& out) {
    out << "file: " << f.path << "\n";
    for (const auto& m : f.models()) {
        out << "model: " << m->name() << "\n";
        out << "  elements: " << countedElements(*m) << "\n";
        out << "  types:";
        const auto counts = countTypes(*m);
        if (counts.empty()) out << " none";
        // The first entry follows a space and later ones a comma, so two kinds come out as " A 2,
        // B 1".
        for (size_t i = 0; i < counts.size(); ++i) out << (i ? ", " : " ") << counts[i].name << " " << counts[i].count;
        out << "\n";
        out << "  steps: " << m->stepCount() << "\n";
        out << "  size: " << (hasBox(*m) ? vec(m->size()) : "none") << "\n";
        out << "  centre: " << (hasBox(*m) ? vec(m->centre()) : "none") << "\n";
    }
    out << "unreadable:";
    if (f.report.unreadableLines.empty()) out << " none";
    for (unsigned long line : f.report.unreadableLines) out << " " << f.path << ":" << line;
    out << "\nmissing:";
    if (f.missing.empty()) out << " none";
    for (const std::string& name : f.missing) out << " " << name;
    out << "\n";
    for (const std::string& e : f.unreadableFiles) out << "unreadable file: " << e << "\n";
}

Json jsonVec(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }

// The same figures as printText(), through the same helpers, so the two forms agree. A model with
// nothing to measure has null for size and centre, where the text says "none".
Json modelJson(const ElementList& m) {
    Json types = Json::object();
    for (const TypeCount& c : countTypes(m)) types[c.name] = c.count;
    const bool box = hasBox(m);
    return Json{{"name", m.name()},
                {"elements", countedElements(m)},
                {"types", types},
                {"steps", m.stepCount()},
                {"size", box ? jsonVec(m.size()) : Json(nullptr)},
                {"centre", box ? jsonVec(m.centre()) : Json(nullptr)}};
}

Json fileJson(const LoadedFile& f) {
    Json models = Json::array(), unreadable = Json::array();
    for (const auto& m : f.models()) models.push_back(modelJson(*m));
    // Each unreadable line becomes an object that repeats the path, so an entry can be understood
    // apart from the file object around it.
    for (unsigned long line : f.report.unreadableLines) unreadable.push_back(Json{{"file", f.path}, {"line", line}});
    // The arrays are written even when empty, so a reader can count on these four keys; only
    // unreadable_files is optional.
    Json file{{"file", f.path}, {"models", models}, {"unreadable", unreadable}, {"missing", f.missing}};
    // Only when there are some, so that the usual line stays as it was.
    if (!f.unreadableFiles.empty()) file["unreadable_files"] = f.unreadableFiles;
    return file;
}

struct InfoArgs {
    std::vector<std::string> files;
    std::optional<std::string> library;
    bool json = false;
};

// Reports the files one after another and carries on past one that cannot be loaded. The library
// is chosen once for all of them, and a refused library ends the command before any file is read.
int runInfo(const InfoArgs& a) {
    const LibraryChoice library = useLibrary(a.library);
    if (library.refused()) {
        printError(libraryProblem(library));
        return kExitFailed;
    }
    int status = kExitOk;
    // Turned off only after a report has been printed. If the first file fails and the second
    // loads, the second report still starts without a blank line above it.
    bool first = true;
    for (const std::string& path : a.files) {
        const LoadedFile f = loadModelFile(path, true);
        if (!f.ok) {
            printError(f.error);
            // The status is never set back, so one failed file makes the whole command fail even
            // when the files after it load.
            status = kExitFailed;
            continue;
        }
        // Messages and unreadable files are reported but leave the status alone; only a file that
        // did not load changes it.
        for (const std::string& m : f.messages) printError(path + ": " + m);
        reportUnreadableFiles(f);
        if (a.json) {
            printJsonLine(std::cout, fileJson(f));
        } else {
            if (!first) std::cout << "\n";
            printText(f, std::cout);
        }
        first = false;
    }
    return status;
}

Action defineInfo(CommandArgs& args) {
    auto a = std::make_shared<InfoArgs>();
    args.files(a->files, "the model files, reported in this order");
    addLibraryOption(args, a->library);
    addJsonFlag(args, a->json, "one JSON object per file, one per line");
    // Holds the shared pointer, so the fields bound to the options are still there when the action
    // runs.
    return [a] { return runInfo(*a); };
}

}  // namespace

TALVO_CLI_COMMAND("info",
                  "Reports each file's models in file order: element counts by type, steps, bounding box through "
                  "the parts, unreadable lines and missing files.",
                  defineInfo);

}  // namespace talvo::cli
