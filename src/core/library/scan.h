// Finding part and model files the part index does not know yet, rewriting Parts.lst with its
// backup Parts.old, and upgrading references to parts the library marks as moved.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "library/part_index.h"

namespace talvo {

inline constexpr const char* kPartsBackupName = "Parts.old";
// Where a new index goes when Parts.lst is a folder, a pipe or a device and cannot be replaced.
inline constexpr const char* kPartsListBesideName = "Parts.lst.new";

// Messages of the scans and the upgrade.
inline constexpr const char* kMissingPartsListQuestion = "The Parts.lst is missing or corrupt!\nCreate a new one now?";
inline constexpr const char* kErrorScanningParts = "Error scanning parts!";
inline constexpr const char* kErrorScanningModels = "Error scanning new models!";
inline constexpr const char* kNewPartsQuestion = "New parts have been found!\nWrite new Parts.lst file?";
inline constexpr const char* kNoNewParts = "No new parts!";
inline constexpr const char* kNoNewModels = "No new models!";
inline constexpr const char* kUpgradeQuestion = "Some parts are older versions!\nDo you wan't to upgrade them now?";
inline constexpr const char* kUpgradeFailed = "Automatic part upgrade failed!";
inline constexpr const char* kUpgradeDone = "One or more parts have been upgraded to newer versions!";

// A part file whose description begins with this is not entered by a scan.
inline constexpr const char* kMovedPrefix = "~Moved to";
// Model descriptions carry this prefix; such entries are not written to Parts.lst.
inline constexpr const char* kModelPrefix = "Model\\";

struct ScanResult {
    bool ok = false;                     // the folder could be listed
    bool found = false;                  // new entries were added
    std::vector<PartIndexEntry> added;   // what was added, in listing order
    std::vector<std::string> unreadable;  // files that could not be read, each "PATH: reason"
};

// The description of a file from its first line: after a leading "0" (and any "WRITE" words)
// up to the end of the line, trailing white space removed; the file name itself when the line
// does not start with "0" or leaves nothing. Nothing when the file cannot be opened.
std::optional<std::string> readFileDescription(const std::filesystem::path& folder, const std::string& fileName);
// The same, with error naming the file and the reason when it cannot be opened.
std::optional<std::string> readFileDescription(const std::filesystem::path& folder, const std::string& fileName,
                                               std::string& error);

// Adds to the category (0 Parts, 1 Models) every "*.dat" file directly in the base folder's
// Parts or Models folder that the category does not hold yet, then sorts the category by
// description. Fails only when the folder cannot be listed.
ScanResult scanFolder(PartIndex& index, const std::filesystem::path& base, int category);

// Rewrites Parts.lst in the base folder from category 0 after copying the old file to
// Parts.old (as it is when it is larger than an index may be); says what went wrong, and why,
// through the Ui and returns false on any failure. The old file is never lost: it is replaced
// only by a completely written new one. A Parts.lst that is a folder, a pipe or a device is
// left alone: the new index is written beside it as kPartsListBesideName, said so, and false
// is returned.
bool writePartsList(const PartIndex& index, const std::filesystem::path& base);
// One line of Parts.lst: the name padded or cut to 14 characters and the description padded
// or cut to 64 ("\n" ends it; the file gets CR LF). A name of 14 characters or more is
// written whole with one blank after it, so that it reads back as the same name.
std::string partsListLine(const PartIndexEntry& entry);

// Start-up after Parts.lst could not be read: asks whether to create it by scanning the base
// folder into the index. False means the parts scan failed and the program must end.
bool createMissingPartsList(PartIndex& index, const std::filesystem::path& base);

// Lets loading the part index scan the Models folder into category 1.
void installModelScan(PartIndex& index);

}  // namespace talvo
