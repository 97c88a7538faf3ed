/*
 * Keeps typed settings in nested maps, section by section, and converts them to and from a
 * line-based text file. MemoryRegistry does the lookups and changes; FileRegistry adds a check
 * that a name survives the text layout, fills the same data_ through parseRegistry and writes it
 * out through formatRegistry. Changes stay in memory until commit, and reload throws away those
 * not committed.
 */
#include "app/registry.h"

#include <charconv>
#include <cstdlib>
#include <system_error>

#include "common/atomic_file.h"
#include "common/text_file.h"

namespace talvo {

namespace fs = std::filesystem;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The integer a whole text stands for, blanks around it allowed.
bool parseWholeInt(std::string_view text, int32_t& out) {
    text = trimBlanks(text);
    // std::from_chars accepts a minus sign but no plus, so a leading plus is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The end must be reached: "42x" is refused although 42 was read, and so is a number outside
    // int32_t, which from_chars reports in ec.
    return ec == std::errc() && end == text.data() + text.size();
}

// Keys and sections of the text file may not hold what its layout uses.
bool fitsFileLayout(std::string_view section, std::string_view key) {
    // parseRegistry would take a line starting with "#" for a comment and one starting with "["
    // for a header, so such a key would be lost on the next read.
    if (section.empty() || key.empty() || key.front() == '#' || key.front() == '[') return false;
    if (isBlank(key.front()) || isBlank(key.back())) return false;
    for (char c : section)
        if (c == ']' || c == '\n' || c == '\r' || c == '\0') return false;
    // The first "=" ends the key when a line is read, a line break would split the entry, and a
    // line holding a zero byte is skipped by parseRegistry.
    for (char c : key)
        if (c == '=' || c == '\n' || c == '\r' || c == '\0') return false;
    return true;
}

// Keeps a value on one line whatever it holds: a line feed becomes the two characters \n, byte
// 0x01 becomes \x01. Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable. unescape is
// the inverse, and the two must change together.
void appendEscaped(std::string& out, std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    for (char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative, pass the c < 0x20 test and
        // index hex out of range.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\x";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// On false, out may hold the part read so far; parseValueLine then drops it and stores nothing.
bool unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i >= text.size()) return false;
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                // i stands on the "x" and two digits must follow: for \x4 the size is 3 and i is
                // 1, so 1 + 2 >= 3 refuses it.
                if (i + 2 >= text.size()) return false;
                const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
                if (hi < 0 || lo < 0) return false;
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default: return false;
        }
    }
    return true;
}

// One "Key=i:42" or "Key=s:text" line into the section; false when it does not fit.
bool parseValueLine(std::string_view line, RegistrySection& section) {
    // The first "=" splits the line, so a value may hold more of them: "A=s:b=c" gives key A and
    // text "b=c".
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) return false;
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    if (value.size() < 2 || value[1] != ':') return false;
    if (value[0] == 'i') {
        int32_t n = 0;
        if (!parseWholeInt(value.substr(2), n)) return false;
        // When a key occurs twice in a section, the later line wins, even if its kind differs.
        section.insert_or_assign(std::string(key), n);
        return true;
    }
    if (value[0] == 's') {
        std::string text;
        if (!unescape(value.substr(2), text)) return false;
        section.insert_or_assign(std::string(key), std::move(text));
        return true;
    }
    return false;
}

}  // namespace

// ---- MemoryRegistry

const RegistryValue* MemoryRegistry::find(std::string_view section, std::string_view key) const {
    const auto s = data_.find(section);
    if (s == data_.end()) return nullptr;
    const auto k = s->second.find(key);
    // The pointer leads into the map itself; it stays good while other keys are added, but not
    // after this key is removed or the store is cleared or reloaded.
    return k == s->second.end() ? nullptr : &k->second;
}

bool MemoryRegistry::has(std::string_view section, std::string_view key) const { return find(section, key) != nullptr; }

int32_t MemoryRegistry::getInt(std::string_view section, std::string_view key, int32_t absent) const {
    const RegistryValue* v = find(section, key);
    if (!v) return absent;
    if (const int32_t* n = std::get_if<int32_t>(v)) return *n;
    int32_t n = 0;
    // A text value "12 " gives 12, while "12a" gives the caller's default.
    return parseWholeInt(std::get<std::string>(*v), n) ? n : absent;
}

std::string MemoryRegistry::getString(std::string_view section, std::string_view key, std::string_view absent) const {
    const RegistryValue* v = find(section, key);
    if (!v) return std::string(absent);
    if (const int32_t* n = std::get_if<int32_t>(v)) return std::to_string(*n);
    return std::get<std::string>(*v);
}

bool MemoryRegistry::setInt(std::string_view section, std::string_view key, int32_t value) {
    auto s = data_.find(section);
    // A section comes into being with its first value; emplace returns an iterator to it, so no
    // second lookup is needed.
    if (s == data_.end()) s = data_.emplace(std::string(section), RegistrySection{}).first;
    s->second.insert_or_assign(std::string(key), value);
    return true;
}

bool MemoryRegistry::setString(std::string_view section, std::string_view key, std::string_view value) {
    auto s = data_.find(section);
    if (s == data_.end()) s = data_.emplace(std::string(section), RegistrySection{}).first;
    s->second.insert_or_assign(std::string(key), std::string(value));
    return true;
}

bool MemoryRegistry::remove(std::string_view section, std::string_view key) {
    const auto s = data_.find(section);
    if (s == data_.end()) return false;
    const auto k = s->second.find(key);
    if (k == s->second.end()) return false;
    // The section stays even when its last key goes, and formatRegistry then writes its bare
    // header.
    s->second.erase(k);
    return true;
}

// ---- the text layout

std::string formatRegistry(const RegistryData& data) {
    std::string out = "# TALVO settings\n";
    for (const auto& [name, section] : data) {
        out += "\n[" + name + "]\n";
        for (const auto& [key, value] : section) {
            out += key;
            if (const int32_t* n = std::get_if<int32_t>(&value)) {
                out += "=i:" + std::to_string(*n);
            } else {
                out += "=s:";
                appendEscaped(out, std::get<std::string>(value));
            }
            out += '\n';
        }
    }
    return out;
}

RegistryData parseRegistry(std::string_view text) {
    RegistryData data;
    RegistrySection* current = nullptr;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        // On a last line without a line feed nl is npos, and substr then takes all that is left.
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find('\0') != std::string_view::npos) continue;
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // close == 1 is the empty name "[]"; after the bracket nothing but blanks may follow.
            if (close == std::string_view::npos || close == 1 || !trimBlanks(line.substr(close + 1)).empty()) {
                current = nullptr;  // values under a broken header belong nowhere
                continue;
            }
            // A header that occurs again goes on filling the same section. The pointer stays valid
            // as sections are added, because std::map does not move its elements.
            current = &data[std::string(line.substr(1, close - 1))];
            continue;
        }
        if (current) parseValueLine(line, *current);
    }
    return data;
}

// ---- FileRegistry

FileRegistry::FileRegistry(fs::path file) : file_(std::move(file)) { reload(); }

bool FileRegistry::reload() {
    // Cleared before anything can fail, so no old values outlive a failed read.
    data_.clear();
    std::error_code ec;
    // A missing file leaves ec clear and counts as success with an empty store; ec is set when the
    // path could not be examined.
    if (!fs::exists(file_, ec)) return !ec;
    std::string text, error;
    if (!readRegularFile(file_, kMaxFileSize, text, error)) return false;
    data_ = parseRegistry(text);
    return true;
}

bool FileRegistry::setInt(std::string_view section, std::string_view key, int32_t value) {
    // The check comes first, so a refused name changes nothing in memory.
    return fitsFileLayout(section, key) && MemoryRegistry::setInt(section, key, value);
}

bool FileRegistry::setString(std::string_view section, std::string_view key, std::string_view value) {
    return fitsFileLayout(section, key) && MemoryRegistry::setString(section, key, value);
}

bool FileRegistry::commit() {
    std::error_code ec;
    const fs::path folder = file_.parent_path();
    // The error is not looked at here: if the folder is missing afterwards, the write below fails
    // and its result is returned.
    if (!folder.empty()) fs::create_directories(folder, ec);
    return replaceFileAtomically(file_, formatRegistry(data_));
}

fs::path defaultRegistryFile() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    // A relative XDG_CONFIG_HOME is ignored in favour of HOME; with HOME unset or empty too, the
    // folder is /.config.
    if (xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : "/") / ".config";
    }
    return base / "Kestrand" / "TALVO.conf";
}

}  // namespace talvo
