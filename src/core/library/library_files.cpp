#include "library/library_files.h"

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

struct Listed {
    std::string name;
    fs::path path;
    bool folder = false;
};

// The entries of a folder sorted by name, so that the first of two names differing only in
// case is always the same one. Folder links are left out unless `folderLinks` is set; then
// they are listed as folders.
std::vector<Listed> listSorted(const fs::path& folder, bool folderLinks = false) {
    std::vector<Listed> entries;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        const fs::file_status link = it->symlink_status(sec);
        if (sec) continue;
        Listed e;
        e.name = it->path().filename().string();
        e.path = it->path();
        if (fs::is_directory(link) || (folderLinks && fs::is_symlink(link) && fs::is_directory(it->status(sec)) && !sec)) {
            e.folder = true;
        } else if (!fs::is_regular_file(it->status(sec)) || sec) {
            continue;  // links to folders, devices, broken links
        }
        entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(), [](const Listed& a, const Listed& b) { return a.name < b.name; });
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
    files_.clear();
}

void LibraryFiles::scan(const fs::path& base) {
    clear();
    base_ = base;
    for (const Listed& top : listSorted(base, true)) {
        std::error_code ec;
        // The library folders themselves may be links (a shared installation); below them
        // links to folders are not followed.
        if (!fs::is_directory(top.path, ec)) continue;
        const std::string lower = lowerAscii(top.name);
        if (lower == "p" || lower == "parts" || lower == "models") {
            listFolder(top.path, lower + "/", 1);
        } else if (lower == "bfc") {
            for (const Listed& sub : listSorted(top.path, true)) {
                const std::string subLower = lowerAscii(sub.name);
                if ((subLower == "p" || subLower == "parts") && fs::is_directory(sub.path, ec))
                    listFolder(sub.path, "bfc/" + subLower + "/", 1);
            }
        }
    }
}

void LibraryFiles::listFolder(const fs::path& folder, const std::string& keyPrefix, int depth) {
    for (const Listed& e : listSorted(folder)) {
        std::string key = keyPrefix + lowerAscii(e.name);
        if (e.folder) {
            if (depth < kMaxDepth) listFolder(e.path, key + "/", depth + 1);
            continue;
        }
        files_.try_emplace(std::move(key), e.path);
    }
}

std::optional<fs::path> LibraryFiles::resolveIn(std::string_view folder, std::string_view name) const {
    const std::string rel = referenceKey(name);
    if (rel.empty()) return std::nullopt;
    const auto it = files_.find(referenceKey(folder) + "/" + rel);
    if (it == files_.end()) return std::nullopt;
    return it->second;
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
        if (it != files_.end()) return it->second;
    }
    const auto it = files_.find(rel);
    if (it != files_.end()) return it->second;
    return std::nullopt;
}

}  // namespace talvo
