/*
 * Settles which base folder a command works with and puts it into the settings. Each candidate
 * goes through tryCandidate, which validates it and records the outcome in one LibraryChoice;
 * libraryProblem later builds its message from that record. useLibrary has to run before code that
 * relies on the settings' base folder, and loadLibraryIndex can then fill an index from the folder
 * chosen.
 */
#include "library_option.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/settings.h"
#include "editor_colors.h"
#include "common/context.h"
#include "library/base_path.h"
#include "library/part_index.h"
#include "library/scan.h"

namespace talvo::cli {

namespace {

constexpr const char* kSystemLibrary = "/usr/share/ldraw";

// A folder typed on the command line may be relative to the working folder.
std::string absoluteFolder(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    // Normalizing works on the text alone: ../ldraw typed in /home/u/work becomes /home/u/ldraw
    // without following links. If absolute() fails, the path stays as typed.
    return ec ? path : p.lexically_normal().string();
}

bool tryCandidate(LibraryChoice& choice, const std::string& folder, const char* source) {
    const std::string path = absoluteFolder(folder);
    const BasePathCheck check = validateBasePath(path);
    // Path and status are overwritten on failure too, so after several failures they describe the
    // last folder, while tried keeps them all.
    choice.tried.emplace_back(path, check.status);
    choice.path = check.path;
    choice.status = check.status;
    if (check.status != kBasePathOk) return false;
    choice.source = source;
    return true;
}

}  // namespace

LibraryChoice chooseLibrary(const std::string& explicitDir, bool hasExplicit) {
    LibraryChoice choice;
    if (hasExplicit) {
        if (tryCandidate(choice, explicitDir, "--library")) return choice;
        // The source is set despite the failure: by it refused() and libraryProblem tell a
        // rejected --library from a search that found nothing.
        choice.source = "--library";
        return choice;
    }
    const char* env = std::getenv("LDRAWDIR");
    // A variable that is unset or empty is skipped and leaves no entry in tried.
    if (env && *env && tryCandidate(choice, env, "LDRAWDIR")) return choice;
    const char* home = std::getenv("HOME");
    if (home && *home && tryCandidate(choice, std::string(home) + "/ldraw", "~/ldraw")) return choice;
    if (tryCandidate(choice, kSystemLibrary, kSystemLibrary)) return choice;
    choice.source.clear();
    return choice;
}

CLI::Option* addLibraryOption(CommandArgs& args, std::optional<std::string>& dir) {
    return args.text("library", dir, "DIR",
                     "the LDraw library base folder; default: $LDRAWDIR, else ~/ldraw, else /usr/share/ldraw");
}

LibraryChoice useLibrary(const std::optional<std::string>& dir) {
    LibraryChoice choice = chooseLibrary(dir.value_or(std::string()), dir.has_value());
    AppSettings& s = settings();
    if (choice.ok()) {
        s.vornPath = choice.path;
        s.savePath = AppSettings::modelsFolder(choice.path);
    }
    useEditorColors(s);
    return choice;
}

std::string libraryProblem(const LibraryChoice& choice) {
    if (choice.ok()) return std::string();
    if (choice.source == "--library")
        return "library folder '" + choice.path + "': " + basePathStatusText(choice.status);
    std::string text = "no LDraw library found; give --library DIR or set LDRAWDIR (tried";
    for (size_t i = 0; i < choice.tried.size(); ++i) {
        text += i ? "; " : " ";
        text += choice.tried[i].first + ": " + basePathStatusText(choice.tried[i].second);
    }
    return text + ")";
}

void loadLibraryIndex(PartIndex& index, const std::string& base) {
    installModelScan(index);
    if (index.loadFrom(base)) return;
    // Starts the scans from an empty index, whatever the failed load left in it.
    index.clear();
    scanFolder(index, base, kCategoryParts);
    scanFolder(index, base, kCategoryModels);
}

}  // namespace talvo::cli
