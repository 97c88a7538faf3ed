// Where the user's options are kept: integer and text values by section and key. The
// application backs this with the platform's settings store; talvo-cli and the tests use the
// file-backed and in-memory stores below.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace talvo {

inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kExportSection = "Export";

// Values keep their kind. Reading an integer from a text value gives the integer when the whole
// text is one (blanks around it allowed), else the default; reading a text from an integer value
// gives its decimal digits. Keys and sections are compared with case significant.
class Registry {
public:
    virtual ~Registry() = default;
    virtual int32_t getInt(std::string_view section, std::string_view key, int32_t absent) const = 0;
    virtual std::string getString(std::string_view section, std::string_view key,
                                  std::string_view absent) const = 0;
    // False when the value cannot be stored (a store that refuses the key, or no room).
    virtual bool setInt(std::string_view section, std::string_view key, int32_t value) = 0;
    virtual bool setString(std::string_view section, std::string_view key, std::string_view value) = 0;
    // Makes the values set so far durable; false when that failed. A store that writes through
    // at once has nothing to do.
    virtual bool commit() { return true; }
};

// The values of a store, section by section, key by key.
using RegistryValue = std::variant<int32_t, std::string>;
using RegistrySection = std::map<std::string, RegistryValue, std::less<>>;
using RegistryData = std::map<std::string, RegistrySection, std::less<>>;

// Values in memory only.
class MemoryRegistry : public Registry {
public:
    int32_t getInt(std::string_view section, std::string_view key, int32_t absent) const override;
    std::string getString(std::string_view section, std::string_view key, std::string_view absent) const override;
    bool setInt(std::string_view section, std::string_view key, int32_t value) override;
    bool setString(std::string_view section, std::string_view key, std::string_view value) override;

    bool has(std::string_view section, std::string_view key) const;
    const RegistryValue* find(std::string_view section, std::string_view key) const;
    bool remove(std::string_view section, std::string_view key);
    const RegistryData& data() const { return data_; }
    void clear() { data_.clear(); }

protected:
    RegistryData data_;
};

// Values in one text file, read when opened and written on commit. The file is replaced
// atomically (a temporary file beside it, then a rename), so a failed write leaves the previous
// file as it was. Layout, one value a line, '#' lines are comments:
//   [Section]
//   Key=i:42
//   Key=s:text with \\ \n \r \t and \xHH escapes
// Lines that do not fit the layout are skipped.
class FileRegistry : public MemoryRegistry {
public:
    explicit FileRegistry(std::filesystem::path file);
    const std::filesystem::path& file() const { return file_; }
    // Reads the file again, replacing the values in memory. False when it exists but cannot be
    // read (too large, unreadable); the values are then empty. A missing file is no error.
    bool reload();
    bool commit() override;

    bool setInt(std::string_view section, std::string_view key, int32_t value) override;
    bool setString(std::string_view section, std::string_view key, std::string_view value) override;

    // Files larger than this are refused.
    static constexpr std::uintmax_t kMaxFileSize = 4u << 20;

private:
    std::filesystem::path file_;
};

// $XDG_CONFIG_HOME/Kestrand/TALVO.conf, or ~/.config/Kestrand/TALVO.conf.
std::filesystem::path defaultRegistryFile();

// The text of a store as FileRegistry writes it, and its reading (for the file and for tests).
std::string formatRegistry(const RegistryData& data);
RegistryData parseRegistry(std::string_view text);

}  // namespace talvo
