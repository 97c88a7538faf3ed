// talvo-cli partlist: the part list of a file as the editor saves it, as CSV for parts-list
// imports, or as JSON lines.
#include <iostream>
#include <memory>

#include "command.h"
#include "common/atomic_file.h"
#include "common/context.h"
#include "common/text_file.h"
#include "geometry/element_list.h"
#include "json_output.h"
#include "library/library_files.h"
#include "library_option.h"
#include "model_loading.h"
#include "output/part_list.h"

namespace talvo::cli {

namespace {

enum class ListFormat { Text, Csv, Json };

struct PartListArgs {
    std::string file;
    std::optional<std::string> output, library;
    ListFormat format = ListFormat::Text;
};

void takeFormat(const std::string& text, PartListArgs& a) {
    if (text == "text") a.format = ListFormat::Text;
    else if (text == "csv") a.format = ListFormat::Csv;
    else if (text == "json") a.format = ListFormat::Json;
    else throw UsageError("option --format takes text, csv or json, not '" + text + "'");
}

std::vector<const ElementList*> modelsOf(const LoadedFile& f) {
    std::vector<const ElementList*> v;
    for (const auto& m : f.models()) v.push_back(m.get());
    return v;
}

// A CSV field, quoted when it holds a comma, a quote or a line end.
std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// The part number: the file name without a ".dat" at its end (any case).
std::string partNumber(const std::string& name) {
    if (name.size() > 4 && lowerAscii(name.substr(name.size() - 4)) == ".dat") return name.substr(0, name.size() - 4);
    return name;
}

std::string csvText(const LoadedFile& f) {
    std::string out = "Part,Color,Quantity\n";
    if (f.models().empty()) return out;
    for (const PartCount& c : countPartsExpanded(*f.models().front(), partIndex()))
        out += csvField(partNumber(c.name)) + ',' + std::to_string(static_cast<uint32_t>(c.colour)) + ',' +
               std::to_string(c.count) + '\n';
    return out;
}

std::string jsonText(const LoadedFile& f) {
    std::string out;
    for (const auto& m : f.models()) {
        const std::vector<PartCounts> steps = countPartsPerStep(*m, partIndex());
        for (size_t s = 0; s < steps.size(); ++s)
            for (const PartCount& c : steps[s])
                out += jsonLine(Json{{"model", m->name()},
                                     {"step", s + 1},
                                     {"part", c.name},
                                     {"color", static_cast<uint32_t>(c.colour)},
                                     {"color_name", partListColourName(*m, c.colour)},
                                     {"count", c.count},
                                     {"description", c.description}}) +
                       "\n";
    }
    return out;
}

int runPartList(const PartListArgs& a) {
    const std::optional<LoadedFile> opened = openModelFile(a.library, a.file, true);
    if (!opened) return kExitFailed;
    const LoadedFile& f = *opened;
    const std::string text = a.format == ListFormat::Csv    ? csvText(f)
                             : a.format == ListFormat::Json ? jsonText(f)
                                                            : partListText(modelsOf(f), partIndex());
    if (!a.output) {
        std::cout << text;
        return kExitOk;
    }
    std::string error;
    if (!replaceFileAtomically(*a.output, text, error)) {
        printError(*a.output + ": the part list could not be written: " + errorReason(error, *a.output));
        return kExitFailed;
    }
    return kExitOk;
}

Action definePartList(CommandArgs& args) {
    auto a = std::make_shared<PartListArgs>();
    args.file(a->file, "the model file to list");
    args.app().add_option("-o", a->output, "the file to write (replaced only when complete); standard output without")
        ->type_name("OUT");
    args.value("format", [p = a.get()](const std::string& t) { takeFormat(t, *p); }, "text|csv|json",
               "text: the editor's part list file; csv: Part,Color,Quantity of the main model with its sub-models "
               "taken apart; json: one object per step, part and colour")
        ->default_str("text");
    addLibraryOption(args, a->library);
    return [a] { return runPartList(*a); };
}

}  // namespace

TALVO_CLI_COMMAND("partlist",
                  "Lists how many pieces of which part in which colour each model uses, step by step, as the editor's "
                  "part list file, as CSV or as JSON lines.",
                  definePartList);

}  // namespace talvo::cli
