// talvo-cli info: what a model file holds.
#include <iostream>
#include <sstream>

#include "command.h"
#include "geometry/element.h"
#include "ldraw/number_format.h"
#include "library_option.h"
#include "model_loading.h"

namespace talvo::cli {

namespace {

// The element kinds a file can hold, in the order they are reported.
constexpr int kReportedTypes[] = {TYPE_PART,     TYPE_LINE,    TYPE_TRIANGLE,       TYPE_QUAD,       TYPE_OPTLINE,
                                  TYPE_COMMENT,  TYPE_STEP,    TYPE_ROTSTEP,        TYPE_ROTSTEP_END, TYPE_BACKGROUND,
                                  TYPE_BFC,      TYPE_CLEAR,   TYPE_BUFEXCHG};

struct TypeCount {
    const char* name;
    int count;
};

std::vector<TypeCount> countTypes(const ElementList& m) {
    std::vector<TypeCount> counts;
    for (int t : kReportedTypes) {
        int n = 0;
        for (const ElementPtr& e : m.elements())
            if (e && e->type == t) ++n;
        if (n) counts.push_back({elementListName(t), n});
    }
    return counts;
}

std::string vec(const Vec3& v, const char* sep) {
    return jsonNumber(v.x) + sep + jsonNumber(v.y) + sep + jsonNumber(v.z);
}

void printText(const LoadedFile& f, std::ostream& out) {
    out << "file: " << f.path << "\n";
    for (const auto& m : f.models()) {
        out << "model: " << m->name() << "\n";
        out << "  elements: " << m->count() << "\n";
        out << "  types:";
        const auto counts = countTypes(*m);
        if (counts.empty()) out << " none";
        for (size_t i = 0; i < counts.size(); ++i) out << (i ? ", " : " ") << counts[i].name << " " << counts[i].count;
        out << "\n";
        out << "  steps: " << m->stepCount() << "\n";
        out << "  size: " << vec(m->size(), " ") << "\n";
        out << "  centre: " << vec(m->centre(), " ") << "\n";
    }
    out << "unreadable:";
    if (f.report.unreadableLines.empty()) out << " none";
    for (unsigned long line : f.report.unreadableLines) out << " " << f.path << ":" << line;
    out << "\nmissing:";
    if (f.missing.empty()) out << " none";
    for (const std::string& name : f.missing) out << " " << name;
    out << "\n";
}

void printJson(const LoadedFile& f, std::ostream& out) {
    out << "{\"file\": " << jsonString(f.path) << ", \"models\": [";
    for (size_t i = 0; i < f.models().size(); ++i) {
        const ElementList& m = *f.models()[i];
        out << (i ? ", " : "") << "{\"name\": " << jsonString(m.name()) << ", \"elements\": " << m.count()
            << ", \"types\": {";
        const auto counts = countTypes(m);
        for (size_t k = 0; k < counts.size(); ++k)
            out << (k ? ", " : "") << jsonString(counts[k].name) << ": " << counts[k].count;
        out << "}, \"steps\": " << m.stepCount() << ", \"size\": [" << vec(m.size(), ", ") << "], \"centre\": ["
            << vec(m.centre(), ", ") << "]}";
    }
    out << "], \"unreadable\": [";
    for (size_t i = 0; i < f.report.unreadableLines.size(); ++i)
        out << (i ? ", " : "") << "{\"file\": " << jsonString(f.path) << ", \"line\": " << f.report.unreadableLines[i]
            << "}";
    out << "], \"missing\": [";
    for (size_t i = 0; i < f.missing.size(); ++i) out << (i ? ", " : "") << jsonString(f.missing[i]);
    out << "]}\n";
}

int runInfo(const std::vector<std::string>& argv) {
    Args args(argv);
    const LibraryChoice library = libraryOption(args);
    const bool json = args.flag("json");
    const std::vector<std::string> files = args.positional();
    if (!args.error().empty()) return usageError("info", args.error());
    if (files.empty()) return usageError("info", "no FILE given");
    if (library.source == "--library" && !library.ok()) {
        printError(libraryProblem(library));
        return kExitFailed;
    }
    int status = kExitOk;
    bool first = true;
    for (const std::string& path : files) {
        const LoadedFile f = loadModelFile(path, true);
        if (!f.ok) {
            printError(f.error);
            status = kExitFailed;
            continue;
        }
        for (const std::string& m : f.messages) printError(path + ": " + m);
        if (json) {
            printJson(f, std::cout);
        } else {
            if (!first) std::cout << "\n";
            printText(f, std::cout);
        }
        first = false;
    }
    return status;
}

}  // namespace

TALVO_CLI_COMMAND("info", "info FILE... [--library DIR] [--json]",
                   "Reports each file's models in file order: element counts by type, steps, bounding box through "
                   "the parts, unreadable lines and missing files.",
                   runInfo);

}  // namespace talvo::cli
