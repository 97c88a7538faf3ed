// talvo-cli report: the three reports of Extras > Report about a model: pieces, dimensions and
// comments.
#include <iostream>
#include <memory>

#include "command.h"
#include "common/context.h"
#include "geometry/element_list.h"
#include "json_output.h"
#include "library/library_files.h"
#include "library_option.h"
#include "model_loading.h"
#include "output/reports.h"

namespace talvo::cli {

namespace {

enum class Report { Pieces, Dimensions, Comments };

// Options for a different report are accepted and have no effect: perStep is read for pieces,
// parts and oldStyle for comments. json and model apply to all three reports.
struct ReportArgs {
    Report report = Report::Pieces;
    std::string file;
    std::optional<std::string> library, model;
    bool perStep = false, parts = false, oldStyle = false, json = false;
};

// Runs while the command line is parsed, so an unknown report name ends in the UsageError before
// any file is opened. Case matters: "Pieces" is refused.
void takeReport(const std::string& text, ReportArgs& a) {
    if (text == "pieces") a.report = Report::Pieces;
    else if (text == "dimensions") a.report = Report::Dimensions;
    else if (text == "comments") a.report = Report::Comments;
    else throw UsageError("the report is pieces, dimensions or comments, not '" + text + "'");
}

// Both forms come from the same PiecesReport, so their counts agree. JSON carries the colour as
// number and as name, the table the name alone.
void printPieces(const ElementList& m, bool perStep, bool json) {
    const PiecesReport r = piecesReport(m, partIndex(), perStep);
    if (json) {
        // Made an array from the start so that a model without pieces gives an empty list; a
        // default-constructed Json would print as null.
        Json rows = Json::array();
        for (const PiecesRow& row : r.rows) {
            Json j;
            // The key is left out without perStep, as the table then leaves out its Step column.
            if (perStep) j["step"] = row.step;
            j["count"] = row.count;
            j["color"] = static_cast<uint32_t>(row.colourNumber);
            j["color_name"] = row.colour;
            j["part"] = row.part;
            j["description"] = row.description;
            rows.push_back(j);
        }
        printJsonLine(std::cout, Json{{"model", m.name()}, {"total", r.total}, {"rows", rows}, {"all_parts", r.allParts}});
        return;
    }
    // The heading and the rows test perStep separately; both have to change together or the
    // columns no longer line up.
    std::cout << (perStep ? "Step\t" : "") << "Num\tColor\tPart-Nr\tDescription\n";
    for (const PiecesRow& row : r.rows)
        std::cout << (perStep ? std::to_string(row.step) + "\t" : "") << row.count << '\t' << row.colour << '\t'
                  << row.part << '\t' << row.description << '\n';
    std::cout << "Total number of pieces: " << r.total << '\n';
    std::cout << "Parts with sub-models expanded: " << r.allParts << '\n';
}

// Each row holds one unit with its values in the order width, depth, height; the headings and the
// JSON keys rely on that order. JSON also gives the size itself as x, y and z, which the table
// does not show.
void printDimensions(const ElementList& m, bool json) {
    const Vec3 size = modelDimensions(m);
    const auto rows = dimensionsRows(size);
    if (json) {
        Json list = Json::array();
        for (const DimensionsRow& row : rows)
            list.push_back(Json{{"units", row.units}, {"width", row.values[0]}, {"depth", row.values[1]},
                                {"height", row.values[2]}});
        printJsonLine(std::cout, Json{{"model", m.name()}, {"size", Json::array({size.x, size.y, size.z})}, {"rows", list}});
        return;
    }
    std::cout << "Units\tWidth\tDepth\tHeight\n";
    for (const DimensionsRow& row : rows)
        std::cout << row.units << '\t' << row.values[0] << '\t' << row.values[1] << '\t' << row.values[2] << '\n';
}

// In the table form a model without comments prints nothing at all, while JSON still prints an
// object with the model's name and its list.
void printComments(const ElementList& m, bool parts, bool oldStyle, bool json) {
    const std::vector<std::string> comments = modelComments(m, parts, oldStyle);
    if (json) {
        printJsonLine(std::cout, Json{{"model", m.name()}, {"comments", comments}});
        return;
    }
    for (const std::string& c : comments) std::cout << c << '\n';
}

// Reports on one model, the one chooseModel picks by a.model. The pointer m belongs to f, so the
// loaded file must stay alive until the report is printed.
int runReport(const ReportArgs& a) {
    const std::optional<LoadedFile> opened = openModelFile(a.library, a.file, true);
    if (!opened) return kExitFailed;
    const LoadedFile& f = *opened;
    std::string error;
    const ElementList* m = chooseModel(f, a.model, error);
    if (!m) {
        printError(error);
        return kExitFailed;
    }
    // Has no default branch on purpose of coverage: all three values are listed, so a compiler can
    // warn when a new Report value is added without a case.
    switch (a.report) {
        case Report::Pieces: printPieces(*m, a.perStep, a.json); break;
        case Report::Dimensions: printDimensions(*m, a.json); break;
        case Report::Comments: printComments(*m, a.parts, a.oldStyle, a.json); break;
    }
    return kExitOk;
}

Action defineReport(CommandArgs& args) {
    auto a = std::make_shared<ReportArgs>();
    // A name without dashes makes this a positional argument. Positionals are filled in the order
    // they are added, so moving this call can change which word is taken as the report. As it is
    // required, the initial Pieces in ReportArgs is replaced on each successful parse.
    args.app()
        .add_option_function<std::string>("REPORT", [p = a.get()](const std::string& t) { takeReport(t, *p); },
                                          "pieces, dimensions or comments")
        ->required()
        ->type_name("pieces|dimensions|comments");
    args.file(a->file, "the model file to report on");
    addLibraryOption(args, a->library);
    args.text("model", a->model, "NAME", "of a file holding several models, the one to report on (default: the first)");
    args.flag("per-step", a->perStep, "pieces: one list per building step");
    args.flag("parts", a->parts, "comments: also those inside the parts and sub-models, at their place");
    args.flag("old-style", a->oldStyle, "comments: plain comments too, not only WRITE comments");
    addJsonFlag(args, a->json, "the report as one JSON object");
    return [a] { return runReport(*a); };
}

}  // namespace

TALVO_CLI_COMMAND("report",
                  "Prints the Pieces, Dimensions or Comments report of a model as the editor's Extras > Report shows "
                  "it.",
                  defineReport);

}  // namespace talvo::cli
