// The program's settings store as the core sees it: sections and keys of integers and texts,
// kept in the same QSettings file as the window layout and the recent files (organisation
// "Kestrand", application "TALVO"; the sections "Settings" and "Export" are its groups).
#pragma once

#include "app/registry.h"

namespace talvo {

class ProfileStore;

class QtRegistry : public Registry {
public:
    explicit QtRegistry(ProfileStore& store) : store_(store) {}

    int32_t getInt(std::string_view section, std::string_view key, int32_t absent) const override;
    std::string getString(std::string_view section, std::string_view key, std::string_view absent) const override;
    // False for section or key names the file cannot keep (empty, with '/', '\\' or control
    // characters).
    bool setInt(std::string_view section, std::string_view key, int32_t value) override;
    bool setString(std::string_view section, std::string_view key, std::string_view value) override;
    // Writes the values to the file; false when the file could not be written.
    bool commit() override;

    bool contains(std::string_view section, std::string_view key) const;

private:
    ProfileStore& store_;
};

}  // namespace talvo
