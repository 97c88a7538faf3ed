#include "editor_colors.h"

#include <charconv>
#include <climits>
#include <fstream>
#include <optional>

#include "app/settings.h"
#include "color/library_colors.h"
#include "common/context.h"

namespace talvo::cli {

namespace {

// The '\r' is what getline leaves of a CRLF line end.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The value of a "Key=value" line when its key is the one asked for.
std::optional<std::string_view> valueOf(std::string_view line, std::string_view key) {
    // Splits at the first '=', so a value may contain others.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || trimmed(line.substr(0, eq)) != key) return std::nullopt;
    return trimmed(line.substr(eq + 1));
}

std::optional<long long> numberOf(std::string_view value) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    if (ec != std::errc() || end != value.data() + value.size() || value.empty()) return std::nullopt;
    return v;
}

// The whole number of a key in a section of the settings file; none when the file, the section
// or the key is missing or the value is no whole number.
std::optional<long long> storedValue(const std::string& iniFile, std::string_view section, std::string_view key) {
    std::ifstream in(iniFile);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        const std::string_view t = trimmed(line);
        if (!t.empty() && t.front() == '[') {
            inSection = t == "[" + std::string(section) + "]";
            continue;
        }
        if (!inSection) continue;
        if (const std::optional<std::string_view> v = valueOf(t, key)) return numberOf(*v);
    }
    return std::nullopt;
}

}  // namespace

int storedFlag(const std::string& iniFile, std::string_view section, std::string_view key, int absent) {
    const std::optional<long long> v = storedValue(iniFile, section, key);
    return v ? (*v != 0 ? 1 : 0) : absent;
}

int storedNumber(const std::string& iniFile, std::string_view section, std::string_view key, int absent) {
    const std::optional<long long> v = storedValue(iniFile, section, key);
    return v && *v >= INT_MIN && *v <= INT_MAX ? static_cast<int>(*v) : absent;
}

void useEditorColors(AppSettings& settings) {
    // Static because the context keeps its address after this function returns.
    static LibraryColors library;  // the run's, like the default table
    context().libraryColors = &library;
    const std::string folder = AppSettings::userConfigFolder();
    settings.setColorFolder(folder, false);
    // Without a folder the flag keeps the value settings came with.
    if (!folder.empty()) settings.libraryColors = storedFlag(folder + "/TALVO.conf", "Settings", "LibraryColors", 1);
    settings.loadColors();
}

}  // namespace talvo::cli
