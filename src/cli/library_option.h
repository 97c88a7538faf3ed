// The library base folder of a talvo-cli command: --library DIR, else $LDRAWDIR, else ~/ldraw,
// else /usr/share/ldraw. Every command that reads the part library goes through here.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command_args.h"

namespace talvo {
class PartIndex;
}

namespace talvo::cli {

struct LibraryChoice {
    std::string path;    // the chosen base folder; for a refused --library, that folder
    int status = 1;      // its base folder status (0 OK)
    std::string source;  // "--library", "LDRAWDIR", "~/ldraw" or "/usr/share/ldraw"; empty: none
    std::vector<std::pair<std::string, int>> tried;  // every folder looked at, with its status
    bool ok() const { return status == 0; }
    // A folder given with --library that is no library.
    bool refused() const { return source == "--library" && !ok(); }
};

// A folder given with --library is taken or refused as it is; the others are tried in order
// and the first that validates is taken. Relative folders count from the working folder.
LibraryChoice chooseLibrary(const std::string& explicitDir, bool hasExplicit);

// Declares --library DIR; dir holds the folder when it is given.
CLI::Option* addLibraryOption(CommandArgs& args, std::optional<std::string>& dir);

// Chooses the library for --library DIR (or its absence) and, when one validates, makes it the
// base folder of the settings; then takes the colours the editor shows (useEditorColors).
LibraryChoice useLibrary(const std::optional<std::string>& dir);

// Fills an index with the library's entries as the editor has them: Parts.lst and the models
// folder, or, when Parts.lst cannot be read, both folders scanned (nothing is written). The
// index must be the current context's, with the base folder in its settings.
void loadLibraryIndex(PartIndex& index, const std::string& base);

// "library folder 'DIR': <status text>" for a refused --library, or what was tried when nothing validated.
std::string libraryProblem(const LibraryChoice& choice);

}  // namespace talvo::cli
