/*
 * Chooses the base folder of the part library and brings up the part index. The registry overload
 * passes the stored state and the environment to the other overload, which checks candidates with
 * validateBasePath, and it writes to the store only when a folder comes back.
 */
#include "library_setup.h"

#include <cstdlib>

#include "app/registry.h"
#include "common/context.h"
#include "library/base_path.h"
#include "library/part_index.h"
#include "library/scan.h"

namespace talvo {

namespace {

std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

bool validLibrary(const std::string& folder) { return validateBasePath(folder).status == kBasePathOk; }

}  // namespace

std::vector<std::string> libraryCandidates(const std::string& ldrawDir, const std::string& home) {
    std::vector<std::string> out;
    if (!ldrawDir.empty()) out.push_back(ldrawDir);
    // The slash is added only when missing: "/home/a" and "/home/a/" both give "/home/a/ldraw".
    if (!home.empty()) out.push_back(home + (home.back() == '/' ? "" : "/") + "ldraw");
    out.push_back("/usr/share/ldraw");
    return out;
}

std::optional<std::string> presetLibraryFolder(bool storedPathExists, const std::string& ldrawDir,
                                               const std::string& home) {
    if (!ldrawDir.empty() && validLibrary(ldrawDir)) return validateBasePath(ldrawDir).path;
    if (storedPathExists) return std::nullopt;
    // The first argument is empty because ldrawDir has already had its turn above.
    for (const std::string& folder : libraryCandidates(std::string(), home))
        if (validLibrary(folder)) return validateBasePath(folder).path;
    return std::nullopt;
}

void presetLibraryFolder(Registry& registry) {
    const bool stored = !registry.getString(kSettingsSection, "VornPath", "").empty();
    if (auto folder = presetLibraryFolder(stored, environment("LDRAWDIR"), environment("HOME")))
        registry.setString(kSettingsSection, "VornPath", *folder);
}

bool loadPartIndexAtStart() {
    PartIndex& index = partIndex();
    // Installed before load() so that the scan is in place when the index is read.
    installModelScan(index);
    if (index.load()) return true;
    return createMissingPartsList();
}

}  // namespace talvo
