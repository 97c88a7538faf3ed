#include "library/library_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <vector>

namespace talvo {

namespace fs = std::filesystem;

namespace {

char lowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The components of a name split at either separator, empty ones dropped.
std::vector<std::string_view> components(std::string_view name) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || isSeparator(name[i])) {
            if (i > start) parts.push_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

struct Entry {
    std::string name;
    bool folder = false;
};

// What a folder entry is listed as. The listing's own type is enough for most entries; the
// disk is asked only where it gives none, and for links, whose target decides. Links to
// folders count as folders only with `folderLinks`; links to anything but a file or a folder,
// broken links, devices and pipes are left out.
enum class EntryKind { Skipped, File, Folder };

EntryKind entryKind(int dirFd, const dirent& entry, bool folderLinks) {
    unsigned char type = entry.d_type;
    struct stat st;
    if (type == DT_UNKNOWN) {
        if (fstatat(dirFd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::Skipped;
        type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (type == DT_DIR) return EntryKind::Folder;
    if (type == DT_REG) return EntryKind::File;
    if (type != DT_LNK || fstatat(dirFd, entry.d_name, &st, 0) != 0) return EntryKind::Skipped;
    if (S_ISREG(st.st_mode)) return EntryKind::File;
    return S_ISDIR(st.st_mode) && folderLinks ? EntryKind::Folder : EntryKind::Skipped;
}

// The entries of a folder in the order the folder lists them: one pass over the listing.
std::vector<Entry> listFolderEntries(const fs::path& folder, bool folderLinks = false) {
    std::vector<Entry> entries;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return entries;
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        const EntryKind kind = entryKind(fd, *entry, folderLinks);
        if (kind != EntryKind::Skipped) entries.push_back(Entry{std::string(name), kind == EntryKind::Folder});
    }
    closedir(dir);
    return entries;
}

// The same sorted by name, so that the first of two names differing only in case is always
// the same one.
std::vector<Entry> listSorted(const fs::path& folder, bool folderLinks) {
    std::vector<Entry> entries = listFolderEntries(folder, folderLinks);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

}  // namespace

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lowerChar(c);
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerChar(a[i]) != lowerChar(b[i])) return false;
    return true;
}

std::string referenceKey(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    for (std::string_view part : components(name)) {
        if (part == ".") continue;
        if (!key.empty()) key += '/';
        for (char c : part) key += lowerChar(c);
    }
    return key;
}

std::optional<fs::path> findEntryNoCase(const fs::path& folder, std::string_view name) {
    if (name.empty()) return std::nullopt;
    std::error_code ec;
    fs::path exact = folder / fs::path(std::string(name));
    if (fs::exists(exact, ec)) return exact;
    std::optional<fs::path> found;
    std::string foundName;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (!equalsNoCase(entry, name)) continue;
        // Of several matches the first by name wins, whatever order the folder lists them in.
        if (!found || entry < foundName) {
            found = it->path();
            foundName = std::move(entry);
        }
    }
    return found;
}

std::optional<fs::path> findPathNoCase(const fs::path& folder, std::string_view relative) {
    if (relative.empty()) return std::nullopt;
    fs::path current = isSeparator(relative.front()) ? fs::path("/") : folder;
    for (std::string_view part : components(relative)) {
        if (part == ".") continue;
        if (part == "..") {
            current /= "..";
            continue;
        }
        std::optional<fs::path> next = findEntryNoCase(current, part);
        if (!next) return std::nullopt;
        current = std::move(*next);
    }
    std::error_code ec;
    if (!fs::exists(current, ec)) return std::nullopt;
    return current;
}

void LibraryFiles::clear() {
    base_.clear();
    folders_.clear();
    files_.clear();
}

fs::path LibraryFiles::Listed::path(const LibraryFiles& files) const { return fs::path(files.folders_[folder] + name); }

void LibraryFiles::scan(const fs::path& base) {
    clear();
    base_ = base;
    // The library folders themselves may be links (a shared installation); below them links
    // to folders are not followed.
    for (const Entry& top : listSorted(base, true)) {
        if (!top.folder) continue;
        const std::string lower = lowerAscii(top.name);
        if (lower == "p" || lower == "parts" || lower == "models") {
            listFolder(base / top.name, lower + "/", 1);
        } else if (lower == "bfc") {
            for (const Entry& sub : listSorted(base / top.name, true)) {
                const std::string subLower = lowerAscii(sub.name);
                if (sub.folder && (subLower == "p" || subLower == "parts"))
                    listFolder(base / top.name / sub.name, "bfc/" + subLower + "/", 1);
            }
        }
    }
}

// Of two files whose names differ only in case, the one first by name is kept (their paths
// differ in those letters alone), whatever order the folders list them in.
void LibraryFiles::listFolder(const fs::path& folder, const std::string& keyPrefix, int depth) {
    const auto index = static_cast<uint32_t>(folders_.size());
    folders_.push_back((folder / "").string());
    std::string key = keyPrefix;
    for (Entry& e : listFolderEntries(folder)) {
        key.resize(keyPrefix.size());
        for (char c : e.name) key += lowerChar(c);
        if (e.folder) {
            if (depth < kMaxDepth) listFolder(folder / e.name, key + "/", depth + 1);
            continue;
        }
        const auto [at, added] = files_.try_emplace(key, Listed{index, e.name});
        if (!added && folders_[index] + e.name < at->second.path(*this).string()) at->second = Listed{index, e.name};
    }
}

std::optional<fs::path> LibraryFiles::resolveIn(std::string_view folder, std::string_view name) const {
    const std::string rel = referenceKey(name);
    if (rel.empty()) return std::nullopt;
    const auto it = files_.find(referenceKey(folder) + "/" + rel);
    if (it == files_.end()) return std::nullopt;
    return it->second.path(*this);
}

std::optional<fs::path> LibraryFiles::resolve(std::string_view name) const {
    const std::string rel = referenceKey(name);
    if (rel.empty()) return std::nullopt;
    std::string key;
    for (std::string_view folder : kLibraryFolders) {
        key = lowerAscii(folder);
        key += '/';
        key += rel;
        const auto it = files_.find(key);
        if (it != files_.end()) return it->second.path(*this);
    }
    const auto it = files_.find(rel);
    if (it != files_.end()) return it->second.path(*this);
    return std::nullopt;
}

}  // namespace talvo
