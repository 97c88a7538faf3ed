// talvo-cli write: reads a model and writes it back through the same reader and writer.
#include <memory>

#include "command.h"
#include "edit/model_set.h"
#include "library_option.h"
#include "model_loading.h"

namespace talvo::cli {

namespace {

// Loads a model file and saves the loaded result to the output name, with no editing step between.
// A refused library or a failed read ends the command before anything is saved. The reading is
// finished before saving starts, which matters when both names are the same file.
struct WriteArgs {
    std::string file, output;
    std::optional<std::string> library;
    bool strict = false;
};

int runWrite(const WriteArgs& a) {
    const LibraryChoice library = useLibrary(a.library);
    if (library.refused()) {
        printError(libraryProblem(library));
        return kExitFailed;
    }
    // The flag is inverted because the argument says whether unreadable lines are tolerated.
    const LoadedFile f = loadModelFile(a.file, !a.strict);
    if (!f.ok) {
        // The suffix is added only when the reader refused the file, which tells that case from
        // other read errors.
        printError(f.error + (f.report.refused ? "; not written (--strict)" : ""));
        return kExitFailed;
    }
    reportReading(f);
    if (!saveLoadedFile(f, a.output)) return kExitFailed;
    return kExitOk;
}

Action defineWrite(CommandArgs& args) {
    auto a = std::make_shared<WriteArgs>();
    args.file(a->file, "the model file to read");
    args.output(a->output, "OUT", "the file to write (may be FILE itself); replaced only when fully written");
    addLibraryOption(args, a->library);
    args.flag("strict", a->strict, "refuse a file with unreadable lines and write nothing");
    return [a] { return runWrite(*a); };
}

}  // namespace

TALVO_CLI_COMMAND("write",
                  "Reads FILE and writes it to OUT with its models and part references unchanged (CR LF line ends, "
                  "replaced only when fully written); --strict refuses a file with unreadable lines.",
                  defineWrite);

}  // namespace talvo::cli
