// talvo-cli partlist: the part list of a file as the editor saves it, as CSV for parts-list
// imports, or as JSON lines.
#include <iostream>
#include <memory>

#include "command.h"
#include "app/settings.h"
#include "common/atomic_file.h"
#include "common/context.h"
#include "common/text_file.h"
#include "edit/part_sections.h"
#include "geometry/element_list.h"
#include "json_output.h"
#include "library_option.h"
#include "model_loading.h"
#include "output/part_list.h"

namespace talvo::cli {

namespace {

enum class ListFormat { Text, Csv, Json };

// Filled while the command line is parsed and read by runPartList afterwards. An absent output
// sends the list to standard output, and an absent library is handed to openModelFile as it is.
struct PartListArgs {
    std::string file;
    std::optional<std::string> output, library;
    ListFormat format = ListFormat::Text;
};

// The match is exact and respects case, so "csv" is taken while "CSV" ends in the UsageError.
void takeFormat(const std::string& text, PartListArgs& a) {
    if (text == "text") a.format = ListFormat::Text;
    else if (text == "csv") a.format = ListFormat::Csv;
    else if (text == "json") a.format = ListFormat::Json;
    else throw UsageError("option --format takes text, csv or json, not '" + text + "'");
}

// The models a part list shows: the main model and the sections that are no parts.
std::vector<const ElementList*> modelsOf(const LoadedFile& f) { return shownModels(f.models(), programLibrary()); }

// The CSV covers the first model of the file, unlike the text and JSON forms, which go through
// modelsOf. A file without models still gives the heading line, so an import finds its columns;
// front() would be undefined on an empty list.
std::string csvText(const LoadedFile& f) {
    if (f.models().empty()) return "Part,Color,Quantity,Color Name\n";
    return partListCsv(*f.models().front(), partIndex(), settings().previewColor);
}

// Steps count from 1 in the output although the vector counts from 0. A step without parts leaves
// no line, so the numbers can skip: with steps[0] empty and two entries in steps[1], the model
// gives two lines, both with "step" 2.
std::string jsonText(const LoadedFile& f) {
    std::string out;
    for (const ElementList* m : modelsOf(f)) {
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

// The whole list is built as one string before the output is touched. A model that cannot be
// opened therefore returns kExitFailed with an existing output file still as it was.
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
    // On failure the reason comes back in error, which errorReason turns into the message together
    // with the path.
    if (!replaceFileAtomically(*a.output, text, error)) {
        printError(*a.output + ": the part list could not be written: " + errorReason(error, *a.output));
        return kExitFailed;
    }
    return kExitOk;
}

Action definePartList(CommandArgs& args) {
    // The options write straight into this object, and the format callback holds a bare pointer to
    // it. The returned action shares ownership, which keeps the object alive until runPartList
    // reads it.
    auto a = std::make_shared<PartListArgs>();
    args.file(a->file, "the model file to list");
    args.app().add_option("-o", a->output, "the file to write (replaced only when complete); standard output without")
        ->type_name("OUT");
    // The value in force without --format is the initialiser in PartListArgs; the default string
    // here has to be kept equal to it.
    args.value("format", [p = a.get()](const std::string& t) { takeFormat(t, *p); }, "text|csv|json",
               "text: the editor's part list file; csv: Part,Color,Quantity,Color Name of the main model with its "
               "sub-models taken apart; json: one object per step, part and colour")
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
