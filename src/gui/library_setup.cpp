/*
 * Picks the base folder of the part library at start-up and loads the part index from such a
 * folder. Candidate folders are built from environment values and checked in order, and the first
 * valid one is written to the settings store. That write has to come before the settings are
 * loaded. If a first start finds nothing, the same candidate list becomes the text shown to the
 * user.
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

// The folders a start that found no library looked at in vain: every candidate on a first
// start, none when the stored folder stays.
std::vector<std::string> foldersTried(bool storedPathExists, const std::string& ldrawDir, const std::string& home) {
    return storedPathExists ? std::vector<std::string>{} : libraryCandidates(ldrawDir, home);
}

}  // namespace

std::vector<std::string> libraryCandidates(const std::string& ldrawDir, const std::string& home) {
    std::vector<std::string> out;
    if (!ldrawDir.empty()) out.push_back(ldrawDir);
    // The slash is added only when missing: "/home/a" gives "/home/a/ldraw", and "/" gives
    // "/ldraw".
    if (!home.empty()) out.push_back(home + (home.back() == '/' ? "" : "/") + "ldraw");
    out.push_back("/usr/share/ldraw");
    return out;
}

std::optional<std::string> presetLibraryFolder(bool storedPathExists, const std::string& ldrawDir,
                                               const std::string& home) {
    // An invalid $LDRAWDIR is no error: the stored folder, or else the other candidates, decide.
    if (!ldrawDir.empty() && validLibrary(ldrawDir)) return validateBasePath(ldrawDir).path;
    if (storedPathExists) return std::nullopt;
    // The empty first argument leaves $LDRAWDIR out, as it has already failed above.
    for (const std::string& folder : libraryCandidates(std::string(), home))
        if (validLibrary(folder)) return validateBasePath(folder).path;
    return std::nullopt;
}

std::string presetLibraryFolder(Registry& registry) {
    // Any non-empty text counts as stored, even a folder that no longer validates.
    const bool stored = !registry.getString(kSettingsSection, "VornPath", "").empty();
    const std::string ldrawDir = environment("LDRAWDIR"), home = environment("HOME");
    if (auto folder = presetLibraryFolder(stored, ldrawDir, home)) {
        registry.setString(kSettingsSection, "VornPath", *folder);
        return {};
    }
    return libraryNotFoundText(foldersTried(stored, ldrawDir, home));  // searched once, above
}

std::vector<std::string> foldersSearchedInVain(bool storedPathExists, const std::string& ldrawDir,
                                               const std::string& home) {
    if (!storedPathExists && presetLibraryFolder(storedPathExists, ldrawDir, home)) return {};
    return foldersTried(storedPathExists, ldrawDir, home);
}

std::string libraryNotFoundText(const std::vector<std::string>& folders) {
    if (folders.empty()) return {};
    std::string list;
    // The last of several folders follows " or ", the middle ones a comma: three give "A, B or C",
    // two "A or B".
    for (size_t i = 0; i < folders.size(); ++i)
        list += (i == 0 ? "" : i + 1 == folders.size() ? " or " : ", ") + folders[i];
    return "No LDraw library was found in " + list +
           ". Debian's ldraw-parts package installs one in /usr/share/ldraw.";
}

bool loadPartIndexAtStart(PartIndex& index, const std::filesystem::path& base) {
    // Installed first, so that the scan is in place when loadFrom runs.
    installModelScan(index);
    if (index.loadFrom(base)) return true;
    return createMissingPartsList(index, base);
}

}  // namespace talvo
