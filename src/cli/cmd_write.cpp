// talvo-cli write: reads a model and writes it back through the same reader and writer.
#include <iostream>

#include "command.h"
#include "edit/model_set.h"
#include "library_option.h"
#include "model_loading.h"

namespace talvo::cli {

namespace {

int runWrite(const std::vector<std::string>& argv) {
    std::vector<std::string> rest = argv;
    std::string output, error;
    bool haveOutput = false;
    if (!takeOutputOption(rest, output, haveOutput, error)) return usageError("write", error);
    Args args(rest);
    const LibraryChoice library = libraryOption(args);
    const bool strict = args.flag("strict");
    const std::vector<std::string> files = args.positional();
    if (!args.error().empty()) return usageError("write", args.error());
    if (files.size() != 1) return usageError("write", files.empty() ? "no FILE given" : "more than one FILE given");
    if (!haveOutput) return usageError("write", "no output file given (-o OUT)");
    if (library.source == "--library" && !library.ok()) {
        printError(libraryProblem(library));
        return kExitFailed;
    }

    const LoadedFile f = loadModelFile(files[0], !strict);
    if (!f.ok) {
        printError(f.error + (f.report.refused ? "; not written (--strict)" : ""));
        return kExitFailed;
    }
    reportReading(f);
    if (!saveLoadedFile(f, output)) return kExitFailed;
    return kExitOk;
}

}  // namespace

TALVO_CLI_COMMAND("write", "write FILE -o OUT [--library DIR] [--strict]",
                   "Reads FILE and writes it to OUT with its models and part references unchanged (CR LF line "
                   "ends, replaced only when fully written); --strict refuses a file with unreadable lines.",
                   runWrite);

}  // namespace talvo::cli
