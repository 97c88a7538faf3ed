// talvo-cli export: the export session of File > Export: one LDraw file per chosen step of the
// chosen models, handed to up to three post processors, with the processing log.
#include <algorithm>
#include <csignal>
#include <iostream>
#include <memory>

#include "app/settings.h"
#include "command.h"
#include "common/context.h"
#include "common/progress.h"
#include "edit/part_sections.h"
#include "geometry/element_list.h"
#include "library_option.h"
#include "model_loading.h"
#include "output/export_session.h"

namespace talvo::cli {

namespace {

struct ExportArgs {
    std::string file, dir;
    std::optional<std::string> library, range, models, log;
    ExportSettings settings;
    // Two flat lists that do not record which template belongs to which program.
    // takePostProcessors() restores the pairing from the order on the command line.
    std::vector<std::string> posts, params;
    int64_t shells = 0;
    std::optional<int> timeout;
};

// The match is exact, so "Normal" is refused with a usage error.
void takeFormat(const std::string& text, ExportSettings& s) {
    if (text == "normal") s.format = 1;
    else if (text == "primitives") s.format = 0;
    else throw UsageError("option --format takes normal or primitives, not '" + text + "'");
}

// The post processors in the order --post, --params and --shell were given: each --params and
// --shell belongs to the --post before it.
void takePostProcessors(CLI::App& app, ExportArgs& a) {
    // post and param are separate cursors into the two value lists, while current is the slot
    // being filled. For "--post A --shell --post B --params X", slot 0 gets A and isCommand, and
    // slot 1 gets B and the parameters X, although X is the first entry of params.
    size_t post = 0, param = 0;
    int current = -1;
    for (const CLI::Option* o : app.parse_order()) {
        if (o->get_name() == "--post") {
            // The fourth --post raises current to 3 and throws before it could index a fourth
            // slot.
            if (++current >= 3) throw UsageError("at most three post processors (--post) are run");
            // The whole slot is assigned afresh, which is why --params and --shell can only act on
            // a --post already seen.
            a.settings.post[static_cast<size_t>(current)] = {true, false, a.posts[post++], ""};
        } else if (o->get_name() == "--params" || o->get_name() == "--shell") {
            if (current < 0) throw UsageError(o->get_name() + " belongs to a --post before it");
            // A second --params for the same --post overwrites the first, but still moves the
            // cursor on.
            PostProcessorSettings& p = a.settings.post[static_cast<size_t>(current)];
            if (o->get_name() == "--shell") p.isCommand = true;
            else p.parameters = a.params[param++];
        }
    }
}

// The models chosen among the exported ones by --models NAME,... (compared without regard to
// case); all without it. A part section of the file is no model to choose.
bool chooseModels(const LoadedFile& f, const std::vector<const ElementList*>& exported,
                  const std::optional<std::string>& names, std::vector<bool>& chosen, std::string& error) {
    // Without names all flags start true and the loop is skipped; with names they start false and
    // are turned on one by one.
    chosen.assign(exported.size(), !names);
    size_t start = 0;
    while (names && start <= names->size()) {
        // min() turns "no further comma" into the end of the text. For "A,B" the passes take 0 to
        // 1 and 2 to 3, then start is 4 and the loop ends. A trailing comma gives one more pass
        // with an empty name, which is handed to chooseModel() like any other.
        const size_t end = std::min(names->find(',', start), names->size());
        const ElementList* m = chooseModel(f, names->substr(start, end - start), error);
        if (!m) return false;
        // Compared by address, not by name. The index found in exported is also the index in
        // chosen, and naming a model twice just sets the same flag again.
        const auto at = std::find(exported.begin(), exported.end(), m);
        if (at == exported.end()) {
            error = f.path + ": " + m->name() + " is a part, not a model to export";
            return false;
        }
        chosen[static_cast<size_t>(at - exported.begin())] = true;
        start = end + 1;
    }
    return true;
}

// A signal handler may portably do little more than set a flag of this type, so onInterrupt() only
// records the signal and cancelled() reports it when asked.
volatile std::sig_atomic_t interrupted = 0;
void onInterrupt(int) { interrupted = 1; }

// Cancel is Ctrl+C (SIGINT), SIGTERM or SIGHUP (the terminal went): the session ends after the
// running step, a running post processor stopped first, and its buffer folder is removed.
class InterruptProgress : public Progress {
public:
    InterruptProgress() {
        // Cleared before the handlers go in; clearing it afterwards could lose a signal that
        // arrived in between.
        interrupted = 0;
        oldInt_ = std::signal(SIGINT, onInterrupt);
        oldTerm_ = std::signal(SIGTERM, onInterrupt);
        oldHup_ = std::signal(SIGHUP, onInterrupt);
    }
    // Gives the signals back to the handlers found at construction, so Ctrl+C after the export
    // acts as it did before.
    ~InterruptProgress() override {
        std::signal(SIGINT, oldInt_);
        std::signal(SIGTERM, oldTerm_);
        std::signal(SIGHUP, oldHup_);
    }
    // A copy would put the old handlers back when it is destroyed, while the other object still
    // relies on its own.
    InterruptProgress(const InterruptProgress&) = delete;
    InterruptProgress& operator=(const InterruptProgress&) = delete;
    bool cancelled() override { return interrupted != 0; }

private:
    void (*oldInt_)(int);
    void (*oldTerm_)(int);
    void (*oldHup_)(int);
};

// What failed goes to standard error too, one line each: the file that could not be written
// and the log that could not be created, each with the reason.
void reportFailures(const ExportSummary& summary) {
    // A failure without a file name means that not even the buffer folder could be made. The log
    // is checked separately, since it can be missing with or without such a failure.
    if (summary.failed && !summary.failedFile.empty())
        printError(summary.failedFile + ": Failed to create the file: " + summary.failureReason);
    else if (summary.failed) printError("The export could not begin: no folder for its buffer files");
    if (summary.logMissing) printError(summary.logName + ": The log file could not be created: " + summary.logReason);
}

int runExport(ExportArgs& a) {
    const std::optional<LoadedFile> opened = openModelFile(a.library, a.file);
    if (!opened) return kExitFailed;
    const LoadedFile& f = *opened;
    ExportJob job;
    // The list fixes the numbering: selection.models holds one flag per entry, in the same order.
    job.models = shownModels(f.models(), programLibrary());
    std::string error;
    if (!chooseModels(f, job.models, a.models, job.selection.models, error)) {
        printError(error);
        return kExitFailed;
    }
    // Steps are numbered over the chosen models only, so the models must be chosen before the
    // range is read. If two chosen models have 3 and 4 steps, the total is 7, and 7 is also the
    // upper limit handed to parseStepRange().
    const int total = selectedStepTotal(job.models, job.selection.models);
    job.selection.steps = parseStepRange(a.range.value_or(allStepsRangeText(total)), static_cast<size_t>(total));
    job.baseName = exportBaseName(std::filesystem::path(a.file).filename().string());
    job.timeLimitSeconds = a.timeout.value_or(0);
    // A negative setting is raised to 0.
    job.primitiveBudget = std::max(settings().primitiveBudget, 0);
    a.settings.exportPath = a.dir;
    a.settings.enableLog = a.log.has_value();
    a.settings.logName = a.log.value_or("");
    // Checked before the signal handlers are replaced and the session starts, so a problem found
    // here ends the command with no export begun.
    if (const auto problem = checkExport(a.settings, job.models, job.selection)) {
        printError(f.path + ": " + problem->message);
        return kExitFailed;
    }
    InterruptProgress progress;
    const ExportSummary summary = runExportSession(a.settings, job, progress);
    std::cout << summary.message();
    reportFailures(summary);
    // 130 is the shell's usual code for a program ended by Ctrl+C (128 + 2). It is returned for
    // SIGTERM and SIGHUP too, and a cancelled export gives it even when something also failed.
    if (summary.cancelled) return 130;
    // A post processor that failed or a log that could not be created is enough for a failing exit
    // code, even when the export itself did not fail.
    return summary.failed || summary.postFailures > 0 || summary.logMissing ? kExitFailed : kExitOk;
}

Action defineExport(CommandArgs& args) {
    auto a = std::make_shared<ExportArgs>();
    // The options and the format callback below point into this object, which the returned action
    // keeps alive by holding the shared pointer.
    ExportArgs& r = *a;
    CLI::App* app = &args.app();
    args.file(r.file, "the model file to export");
    args.require(app->add_option("--dir", r.dir, "the folder the files are written into (it must exist)")->type_name("DIR"),
                 "no export folder given (--dir DIR)");
    addLibraryOption(args, r.library);
    args.value("format", [p = &r.settings](const std::string& t) { takeFormat(t, *p); }, "normal|primitives",
               "normal: library parts as type 1 lines, sub-models written out; primitives: everything written out "
               "down to lines, triangles and quads")
        ->default_str("normal");
    args.text("range", r.range, "RANGE",
              "the steps, numbered over the chosen models: items such as 2-3 or 5 separated by ';' (default: all)");
    args.text("models", r.models, "NAME,...", "the models to export, by name (default: all)");
    args.flag("ignore-rotsteps", r.settings.ignoreRotSteps, "write the steps unturned by their ROTSTEP statements");
    args.text("log", r.log, "FILE", "write the processing log (replaced)");
    args.repeated("post", r.posts, "PROGRAM", "a post processor run for every written file, up to three, in order");
    args.repeated("params", r.params, "TEMPLATE",
                  "the parameters of the --post before it; %0 the file, %1 its folder, %2 its name without "
                  "extension, %3 folder and name (write --params=-x ... when the template starts with '-')");
    app->add_flag("--shell", r.shells, "run the --post before it through /bin/sh -c, the placeholders quoted");
    args.number("timeout", r.timeout, 1, 86400, "SECONDS", "stop a post processor that runs longer");
    // The post processors are paired up when the action runs, because the order of the options is
    // complete only after parsing.
    return [a, app] {
        takePostProcessors(*app, *a);
        return runExport(*a);
    };
}

}  // namespace

TALVO_CLI_COMMAND("export",
                  "Writes one LDraw file per chosen building step of the chosen models, as the editor's Export does, "
                  "and hands each to up to three post processors; the log lines are the editor's.",
                  defineExport);

}  // namespace talvo::cli
