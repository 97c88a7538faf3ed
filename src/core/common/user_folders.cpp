/*
 * Works out where a file dialog starts from the environment, the desktop's folder configuration
 * and the state of the disk. dialogStartFolder drives the rest: it filters its candidates through
 * isFolder and isInsideFolder, then falls back to documentsFolder and finally homeFolder. Nothing
 * is cached, so a later call sees changed variables, links and folders.
 */
#include "common/user_folders.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace talvo {

namespace fs = std::filesystem;

namespace {

fs::path environmentPath(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? fs::path(v) : fs::path();
}

fs::path homeFolder() {
    const fs::path home = environmentPath("HOME");
    return home.empty() ? fs::path("/") : home;
}

// An absolute form of the path with links resolved as far as they exist, without a trailing
// separator.
fs::path resolvedFolder(const fs::path& p) {
    std::error_code ec;
    fs::path r = fs::weakly_canonical(fs::absolute(p, ec), ec);
    if (ec) r = fs::absolute(p, ec).lexically_normal();
    // A path such as /a/b/ ends in an empty component that would spoil the comparison in
    // isInsideFolder, so it becomes /a/b; the root has no relative part and stays as it is.
    if (!r.has_filename() && r.has_relative_path()) r = r.parent_path();
    return r;
}

bool isFolder(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

// The value of XDG_DOCUMENTS_DIR="..." in a user-dirs.dirs line, $HOME replaced; empty otherwise.
fs::path documentsEntry(const std::string& line, const fs::path& home) {
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    if (line.rfind(key, 0) != 0) return {};
    const size_t end = line.find('"', key.size());
    if (end == std::string::npos) return {};
    std::string value = line.substr(key.size(), end - key.size());
    // With the home folder /home/u, $HOME/Docs gives /home/u/Docs, 5 being the length of $HOME. A
    // value of another form must be absolute, or the line is ignored.
    if (value.rfind("$HOME", 0) == 0) return home.string() + value.substr(5);
    return value.empty() || value.front() != '/' ? fs::path() : fs::path(value);
}

}  // namespace

fs::path documentsFolder() {
    const fs::path home = homeFolder();
    fs::path config = environmentPath("XDG_CONFIG_HOME");
    if (config.empty()) config = home / ".config";
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const fs::path p = documentsEntry(line, home);
        // An entry that names the home folder itself means the desktop has no documents folder.
        if (!p.empty() && (p / "").lexically_normal() != (home / "").lexically_normal()) return p;
    }
    return home / "Documents";
}

bool isInsideFolder(const fs::path& path, const fs::path& base) {
    if (base.empty() || path.empty()) return false;
    const fs::path b = resolvedFolder(base), p = resolvedFolder(path);
    // Whole components are compared, so /a/bc is not inside /a/b.
    return std::mismatch(b.begin(), b.end(), p.begin(), p.end()).first == b.end();
}

fs::path dialogStartFolder(const std::vector<std::string>& candidates, const fs::path& library) {
    for (const std::string& c : candidates)
        if (isFolder(c) && !isInsideFolder(c, library)) return fs::path(c);
    const fs::path documents = documentsFolder();
    return isFolder(documents) ? documents : homeFolder();
}

}  // namespace talvo
