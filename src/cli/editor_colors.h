// The colours the editor shows, for a talvo-cli run: the user's TALVO.cfg (read, never
// written) or else the library's, and the library's LDConfig.ldr colours unless the user
// turned "Colours from the library" off in the editor's settings.
#pragma once

#include <string>
#include <string_view>

namespace talvo {
struct AppSettings;
}

namespace talvo::cli {

// Loads the colours into the run's default table and library colours, for the settings' base
// folder (which may be no library: then the user's or the built-in table alone).
void useEditorColors(AppSettings& settings);

// A flag of the editor's settings file (the INI text QSettings keeps: "[Section]" lines and
// "Key=value" lines): 1 for a whole number other than 0, 0 for 0, absent when the file, the
// section or the key is missing or the value is no whole number.
int storedFlag(const std::string& iniFile, std::string_view section, std::string_view key, int absent);
// A whole number of the editor's settings file, absent as for storedFlag.
int storedNumber(const std::string& iniFile, std::string_view section, std::string_view key, int absent);

}  // namespace talvo::cli
