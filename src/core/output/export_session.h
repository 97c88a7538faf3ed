// The Export command: one LDraw file per chosen building step of the chosen models, each holding
// the model as it stands at the end of that step, handed to up to three post processors one
// after the other, with a processing log.
//
// Files are named EXPORTFOLDER + BASE + "_%05lu.dat" by the global step number: the steps of
// the selected models counted from 1 in model order. The buffer files of BUFEXCHG statements
// (TALVOTMP.A to TALVOTMP.H) live in a private temporary folder made for the session and removed
// at its end.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/post_processor.h"

namespace talvo {

class ElementList;
class Progress;
class Registry;

// The options of the export dialog, kept in the settings section "Export".
struct ExportSettings {
    int format = 1;  // 0 "LDraw primitives", 1 "LDraw normal"
    std::string exportPath;  // the folder, ending in '/'
    bool ignoreRotSteps = false;
    int rangeSel = 0;  // 0 all steps, 1 the range typed in
    bool enableLog = true;
    std::string logName;
    std::array<PostProcessorSettings, 3> post;

    // The defaults: the folder "TALVO Export" in the documents folder, the log TalvoExport.log in it.
    static ExportSettings defaults();
    // The stored values, the defaults for keys that are absent.
    static ExportSettings load(const Registry& registry);
    void save(Registry& registry) const;
    // Post processor n (0..2) runs only when it and every one before it is enabled.
    bool postEnabled(size_t n) const;
};

// "TALVO Export/" in the user's documents folder.
std::string defaultExportFolder();

// The range text that selects every step: "1-" and the total.
std::string allStepsRangeText(int total);

// The steps 1..count that a range text selects. Items are separated by ';'. An item with a '-'
// selects the steps from the number before its first '-' to the number after it, any other item
// the one step it names; numbers are decimal digits after optional blanks, and an item without
// them stands for 0, which is no step.
std::vector<bool> parseStepRange(std::string_view text, size_t count);

// What is exported: the models chosen (a flag per model of the file, in order) and the steps
// chosen (a flag per global step of the chosen models).
struct ExportSelection {
    std::vector<bool> models;
    std::vector<bool> steps;
};

// The number of steps of the chosen models.
int selectedStepTotal(const std::vector<const ElementList*>& models, const std::vector<bool>& chosen);

// Which field of the dialog a problem belongs to.
enum class ExportField { None, ExportPath, LogName, Models, Range, PostPath };

struct ExportProblem {
    ExportField field = ExportField::None;
    int postProcessor = 0;  // 0..2 for ExportField::PostPath
    std::string message;
};

// Checks the settings and the selection before a session, in the dialog's order: the export
// folder exists and can be written (the default folder is made when missing), the log has a
// folder that exists and a file name, a model and a step are chosen, and every enabled post
// processor names a program that can be run. A folder without a trailing '/' gets one.
std::optional<ExportProblem> checkExport(ExportSettings& settings, const std::vector<const ElementList*>& models,
                                         const ExportSelection& selection);

// How a session went.
struct ExportSummary {
    int filesWritten = 0;
    int postRuns = 0;
    int postFailures = 0;  // runs that could not start, failed or returned non-zero
    bool cancelled = false;
    bool failed = false;   // a file could not be written; the session ended there
    std::string failedFile;
    std::string failureReason;  // why failedFile could not be written, the system's error text
    bool logMissing = false;  // the log was asked for and could not be created
    std::string logReason;    // why the log could not be created
    std::string folder;
    std::string logName;

    // The one message that ends the session.
    std::string message() const;
    // Of the message, what went wrong with a file (the file that failed and why), or "".
    std::string failureText() const;
    // Of the message, the log that could not be created and why, or "".
    std::string logText() const;
};

// What a session needs besides the settings.
struct ExportJob {
    std::vector<const ElementList*> models;  // the models of the file, in order
    ExportSelection selection;
    std::string baseName;     // the document's title up to its first '.'
    int timeLimitSeconds = 0;  // for each post-processor run; 0 for none
    int64_t primitiveBudget = 200000000;  // a step file of more lines than this is refused
};

// The lines the file of step k of the model holds in the format (0 primitives, 1 normal):
// every element up to the end of the step, with the definitions taken apart as the format takes
// them apart (each definition counted once and its count reused). Saturates at kManyPrimitives.
int64_t exportLineCount(const ElementList& model, int k, int format);

// The base name of the exported files for a document title: the title up to its first '.'.
std::string exportBaseName(const std::string& title);

// The file of a global step: folder + base + "_%05lu.dat".
std::string exportFileName(const std::string& folder, const std::string& base, int globalStep);

// Writes the elements of the model from its start to the end of step k into the file, in the
// format (0 primitives, 1 normal), turned by the rotation steps in force at the end of step k
// unless ignoreRotSteps; bufferFolder holds the BUFEXCHG buffers. False when the file cannot be
// created or written, with error naming the file and the system's reason; a file that could not
// be written completely is removed.
bool exportStep(const ElementList& model, int k, const std::string& path, int format, bool ignoreRotSteps,
                const std::string& bufferFolder, bool& created, std::string& error);

// Runs a session after the dialog: log, progress ("Exporting ...", one step per file, Cancel
// before the next model or step and during a post processor), files and post processors. The
// models are not changed.
ExportSummary runExportSession(const ExportSettings& settings, const ExportJob& job, Progress& progress);

}  // namespace talvo
