// What the options sheet and the Default command do with the settings: the values a user
// confirmed taken over and saved, the base folder put back when the user keeps the old
// document, the reset after a question, and a save that tells the user when it failed.
#pragma once

#include <string>

#include "app/settings.h"

namespace talvo {

inline constexpr const char* kResetSettingsQuestion = "Reset all settings to their defaults?";
inline constexpr const char* kSettingsNotSaved = "The settings could not be saved!";

// How the options sheet ended.
enum class OptionsResult { Cancelled = 0, Changed = 1, LibraryChanged = 2 };

// Whether two base folder texts name the same folder: their canonical paths are equal (a
// folder that does not exist is compared by its normal form, without a trailing separator).
bool sameFolder(const std::string& a, const std::string& b);

struct OptionsChange {
    OptionsResult result = OptionsResult::Changed;
    bool saved = true;  // false: the save failed (the user was told)
};

// Takes the edited values over (every field the sheet shows; the rest stays). With another
// base folder SavePath becomes its models folder and the result is LibraryChanged. The 3D view
// is rebuilt from the default angles, the library colours are read again when the base folder
// or "Colours from the library" changed, and the settings are saved (saveOrWarn).
OptionsChange takeOverOptions(AppSettings& settings, const AppSettings& edited);

// After a base folder change whose document the user chose to keep: the old base folder and
// SavePath back, the library colours of that folder, saved again (saveOrWarn).
bool restoreBaseFolder(AppSettings& settings, const std::string& vornPath, const std::string& savePath);

// The Default command: asks kResetSettingsQuestion and, on Yes, resets every setting
// (resetDefaults) and saves (saveOrWarn). False when the user said No.
bool resetSettingsAsked(AppSettings& settings);

// Saves; when that fails, says so in a warning naming the configuration folder. False then.
bool saveOrWarn(AppSettings& settings);

}  // namespace talvo
