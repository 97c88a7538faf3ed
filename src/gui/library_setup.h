// The part library at start-up: which base folder a first start takes, and the part index
// with its Parts.lst.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace talvo {

class PartIndex;
class Registry;

// The folders a start looks at for a library, in order: $LDRAWDIR (when set), ~/ldraw and
// /usr/share/ldraw. `home` and `ldrawDir` are the environment's values (empty when unset).
std::vector<std::string> libraryCandidates(const std::string& ldrawDir, const std::string& home);

// What the settings are given as the base folder before they are loaded: a valid $LDRAWDIR
// always (it names the library of this run); otherwise, on a first start (no stored base
// folder), the first of ~/ldraw and /usr/share/ldraw that is a valid library. Nothing when
// the stored folder stays or no candidate validates (the settings then ask for one).
std::optional<std::string> presetLibraryFolder(bool storedPathExists, const std::string& ldrawDir,
                                               const std::string& home);
// The same with the process environment, writing the folder into the store's "VornPath".
// Returns the note of libraryNotFoundText when a first start found no library, else "".
std::string presetLibraryFolder(Registry& registry);

// The folders a start looked at in vain: every candidate on a first start (nothing stored)
// that found no library in any of them; none when one was found or the stored folder stays.
std::vector<std::string> foldersSearchedInVain(bool storedPathExists, const std::string& ldrawDir,
                                               const std::string& home);
// What the start says then: "No LDraw library was found in A, B or C." and where Debian's
// ldraw-parts package puts one. Empty for no folders.
std::string libraryNotFoundText(const std::vector<std::string>& folders);

// Loads the part index from Parts.lst of the base folder (the Models folder scanned into it);
// when that fails asks whether to create Parts.lst by scanning. False when that scan failed
// and the program has to end.
bool loadPartIndexAtStart(PartIndex& index, const std::filesystem::path& base);

}  // namespace talvo
