#include "library/scan.h"

#include <algorithm>
#include <system_error>
#include <sys/stat.h>

#include "common/atomic_file.h"
#include "common/context.h"
#include "common/text.h"
#include "common/text_file.h"
#include "common/ui.h"
#include "library/library_files.h"

namespace talvo {

namespace fs = std::filesystem;

namespace {

// White space as the C library's isspace sees it in the "C" locale.
bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

constexpr size_t kFirstLineLimit = 1023;
constexpr size_t kNameColumn = 14;
constexpr size_t kDescriptionColumn = 64;

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool endsWithDatNoCase(const std::string& name) {
    return name.size() > 4 && equalsNoCase(std::string_view(name).substr(name.size() - 4), ".dat");
}

// The first line of a file (after a byte-order mark; ended by LF or CR), at most
// kFirstLineLimit characters, cut at a NUL byte (a binary file must not put one into
// Parts.lst, which would then no longer read as text).
std::optional<std::string> readFirstLine(const fs::path& path, std::string& error) {
    std::string line;
    if (!readFileStart(path, kFirstLineLimit, line, error)) return std::nullopt;  // no folders, pipes or devices
    line.erase(0, line.size() - withoutByteOrderMark(line).size());
    const size_t end = line.find_first_of(std::string_view("\n\r\0", 3));
    if (end != std::string::npos) line.resize(end);
    return line;
}

std::string describeFirstLine(std::string_view line, const std::string& fileName) {
    size_t i = 0;
    while (i < line.size() && isWhite(line[i])) ++i;
    if (i >= line.size() || line[i] != '0') return fileName;
    ++i;
    for (;;) {
        while (i < line.size() && isWhite(line[i])) ++i;
        if (!startsWith(line.substr(i), "WRITE")) break;
        i += 5;
    }
    size_t end = line.size();
    while (end > i && isWhite(line[end - 1])) --end;
    return end > i ? std::string(line.substr(i, end - i)) : fileName;
}

// Every "*.dat" file directly in the folder (the extension in any case), sorted by name so
// that a scan does not depend on the order the file system lists them in.
std::optional<std::vector<std::string>> listDatFiles(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec) return std::nullopt;
    std::vector<std::string> names;
    for (; it != end; it.increment(ec)) {
        if (ec) return std::nullopt;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (endsWithDatNoCase(name)) names.push_back(std::move(name));
    }
    if (ec) return std::nullopt;
    std::sort(names.begin(), names.end());
    return names;
}

// A file of the base folder by name in any case, else the name as given.
fs::path baseFile(const fs::path& base, std::string_view name) {
    if (auto found = findEntryNoCase(base, name)) return *found;
    return base / std::string(name);
}

// Copies a regular file of at most the size of a part index (Parts.lst and its backup).
bool copyFile(const fs::path& from, const fs::path& to) {
    std::string bytes, error;
    return readRegularFile(from, kMaxPartsListSize, bytes, error) && replaceFileAtomically(to, bytes);
}

std::string padOrCut(std::string_view s, size_t width) {
    std::string out(s.substr(0, width));
    out.resize(width, ' ');
    return out;
}

}  // namespace

std::optional<std::string> readFileDescription(const fs::path& folder, const std::string& fileName) {
    std::string error;
    return readFileDescription(folder, fileName, error);
}

std::optional<std::string> readFileDescription(const fs::path& folder, const std::string& fileName, std::string& error) {
    const std::optional<std::string> line = readFirstLine(folder / fileName, error);
    if (!line) return std::nullopt;
    return describeFirstLine(*line, fileName);
}

ScanResult scanFolder(PartIndex& index, const fs::path& base, int category) {
    ScanResult result;
    if (category != kCategoryParts && category != kCategoryModels) return result;
    WaitCursor wait(ui());
    const std::optional<fs::path> folder = findEntryNoCase(base, category == kCategoryParts ? "Parts" : "Models");
    if (!folder) return result;
    const std::optional<std::vector<std::string>> names = listDatFiles(*folder);
    if (!names) return result;
    result.ok = true;
    for (const std::string& name : *names) {
        if (index.find(name, category) != 0) continue;
        std::string error;
        std::optional<std::string> description = readFileDescription(*folder, name, error);
        if (!description) result.unreadable.push_back(error);
        if (!description || startsWith(*description, kMovedPrefix)) continue;
        if (category == kCategoryModels) description = kModelPrefix + *description;
        result.added.push_back(PartIndexEntry{name, std::move(*description)});
    }
    if (!result.added.empty()) {
        result.found = true;
        index.append(category, result.added);
        index.sortByDescription(category);
    }
    return result;
}

std::string partsListLine(const PartIndexEntry& entry) {
    std::string line = entry.name.size() < kNameColumn ? padOrCut(entry.name, kNameColumn) : entry.name + ' ';
    line += padOrCut(entry.description, kDescriptionColumn);
    line += '\n';
    return line;
}

namespace {

// What stands under the name of Parts.lst, as far as keeping it as Parts.old goes.
enum class OldList { Missing, Plain, Oversized, NotRegular };

OldList oldListKind(const fs::path& list, std::string& reason) {
    struct stat st {};
    if (::stat(list.c_str(), &st) != 0) return OldList::Missing;  // also a link that leads nowhere
    if (S_ISDIR(st.st_mode)) reason = "it is a folder";
    else if (!S_ISREG(st.st_mode)) reason = "it is not a regular file (a pipe or a device)";
    else if (static_cast<std::uintmax_t>(st.st_size) > kMaxPartsListSize) return OldList::Oversized;
    else return OldList::Plain;
    return OldList::NotRegular;
}

// Keeps the old Parts.lst as Parts.old: read and written again when it is of the size of an
// index, copied as it is when it is larger. False, with the reason, when that fails.
bool keepOldList(const fs::path& list, const fs::path& backup, OldList kind, std::string& reason) {
    if (kind == OldList::Plain) {
        std::string bytes;
        return readRegularFile(list, kMaxPartsListSize, bytes, reason) && replaceFileAtomically(backup, bytes, reason);
    }
    std::string unused;
    if (oldListKind(backup, unused) == OldList::NotRegular) {
        reason = backup.string() + ": " + unused;
        return false;
    }
    std::error_code ec;
    fs::copy_file(list, backup, fs::copy_options::overwrite_existing, ec);
    if (ec) reason = backup.string() + ": " + ec.message();
    return !ec;
}

std::string partsListText(const PartIndex& index) {
    std::string text;
    const size_t n = index.count(kCategoryParts);
    for (size_t i = 0; i < n; ++i) {
        const PartIndexEntry* e = index.entry(makePartHandle(kCategoryParts, static_cast<uint32_t>(i + 1)));
        if (e && !startsWith(e->description, kModelPrefix)) text += partsListLine(*e);
    }
    return text;
}

// Parts.lst is a folder, a pipe or a device: it is left alone and the new index is written
// beside it, under a name that says why.
bool writeBesideList(const std::string& text, const fs::path& base, const std::string& reason) {
    const fs::path beside = base / kPartsListBesideName;
    std::string error;
    if (!writeTextFileAtomic(beside, text, true, error)) {
        ui().message("Parts.lst cannot be replaced: " + reason + ".\nNew Data not written!\n" + error, MessageIcon::Error);
        return false;
    }
    ui().message("Parts.lst cannot be replaced: " + reason + ".\nThe new list was written beside it as " +
                     kPartsListBesideName + ": put it in its place by hand.",
                 MessageIcon::Warning);
    return false;
}

}  // namespace

bool writePartsList(const PartIndex& index, const fs::path& base) {
    const fs::path list = baseFile(base, kPartsListName);
    const fs::path backup = baseFile(base, kPartsBackupName);
    std::string reason;
    const OldList kind = oldListKind(list, reason);
    const std::string text = partsListText(index);
    if (kind == OldList::NotRegular) return writeBesideList(text, base, reason);
    const bool existed = kind != OldList::Missing;
    if (existed && !keepOldList(list, backup, kind, reason)) {
        ui().message("Failed to copy the original parts.lst file!\n" + reason + "\nNew Data not written!", MessageIcon::Error);
        return false;
    }
    std::string error;
    WriteFailure failure = WriteFailure::None;
    if (writeTextFileAtomic(list, text, true, error, &failure)) return true;
    // The new file replaces the old one only once it is complete, so an old Parts.lst is still
    // there; without one, the backup is copied into its place.
    const bool recovered = existed || copyFile(backup, list);
    const std::string what = failure == WriteFailure::Create ? "create" : "write";
    ui().message("Failed to " + what + " the parts.lst file! " +
                     (recovered ? "Original file recovered." : "Please recover the file from parts.old!"),
                 MessageIcon::Error);
    return false;
}

bool createMissingPartsList(PartIndex& index, const fs::path& base) {
    if (!ui().askQuestion(kMissingPartsListQuestion)) return true;
    const ScanResult parts = scanFolder(index, base, kCategoryParts);
    if (!parts.ok) {
        ui().message(kErrorScanningParts);
        return false;
    }
    const ScanResult models = scanFolder(index, base, kCategoryModels);
    if (parts.found || models.found) writePartsList(index, base);
    return true;
}

void installModelScan(PartIndex& index) {
    index.setModelScan([](PartIndex& ix) { scanFolder(ix, ix.baseFolder(), kCategoryModels); });
}

}  // namespace talvo
