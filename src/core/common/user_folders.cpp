#include "common/user_folders.h"

#include <cstdlib>
#include <fstream>
#include <string>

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

// The value of XDG_DOCUMENTS_DIR="..." in a user-dirs.dirs line, $HOME replaced; empty otherwise.
fs::path documentsEntry(const std::string& line, const fs::path& home) {
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    if (line.rfind(key, 0) != 0) return {};
    const size_t end = line.find('"', key.size());
    if (end == std::string::npos) return {};
    std::string value = line.substr(key.size(), end - key.size());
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

}  // namespace talvo
