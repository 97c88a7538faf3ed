/*
 * Carries confirmed option values into the live settings, or puts earlier ones back, and then
 * saves through saveOrWarn. The fields are set first, the library colours are applied next because
 * they depend on the base folder in those fields, and the save comes last. A failed save is
 * reported but not undone: the new values stay in force in memory.
 */
#include "app/settings_change.h"

#include <filesystem>
#include <system_error>

#include "common/context.h"
#include "common/ui.h"

namespace talvo {

namespace fs = std::filesystem;

namespace {

// Links and dots are resolved as far as the path exists, so a missing folder can still be
// compared; on an error the form is purely textual.
fs::path comparable(const std::string& folder) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(folder), ec);
    if (ec) p = fs::path(folder).lexically_normal();
    // "/a/b/" and "/a/b" are one folder.
    while (p.has_relative_path() && p.filename().empty()) p = p.parent_path();
    return p;
}

// What the sheet does not show keeps its value from the settings.
void keepUnshownFields(AppSettings& next, const AppSettings& current) {
    next.savePath = current.savePath;
    next.favorites = current.favorites;
    next.viewLT = current.viewLT;
    next.viewRT = current.viewRT;
    next.viewLB = current.viewLB;
    next.viewRB = current.viewRB;
    next.gridType = current.gridType;
    next.rotateViaOrigin = current.rotateViaOrigin;
    next.colorBar = current.colorBar;
}

}  // namespace

bool sameFolder(const std::string& a, const std::string& b) { return comparable(a) == comparable(b); }

OptionsChange takeOverOptions(AppSettings& settings, const AppSettings& edited) {
    OptionsChange change;
    AppSettings next = edited;
    keepUnshownFields(next, settings);
    const bool newFolder = !sameFolder(next.vornPath, settings.vornPath);
    if (newFolder) {
        next.savePath = AppSettings::modelsFolder(next.vornPath);
        change.result = OptionsResult::LibraryChanged;
    } else {
        next.vornPath = settings.vornPath;  // the same folder keeps the way it was written
    }
    // Must be worked out before the assignment below, which overwrites the old values it compares
    // with.
    const bool colorsChanged = newFolder || next.libraryColors != settings.libraryColors;
    // This also assigns the store pointer and the colour folder, so edited must have started as a
    // copy of the live settings for the save to reach the same places.
    settings = std::move(next);
    settings.recomputeOrientation();
    if (colorsChanged) settings.applyLibraryColors();
    change.saved = saveOrWarn(settings);
    return change;
}

bool restoreBaseFolder(AppSettings& settings, const std::string& vornPath, const std::string& savePath) {
    settings.vornPath = vornPath;
    settings.savePath = savePath;
    settings.applyLibraryColors();
    return saveOrWarn(settings);
}

bool resetSettingsAsked(AppSettings& settings) {
    if (!ui().askQuestion(kResetSettingsQuestion)) return false;
    settings.resetDefaults(false);
    // resetDefaults was told not to save, so the only save is this one and its failure reaches the
    // user.
    saveOrWarn(settings);
    return true;
}

bool saveOrWarn(AppSettings& settings) {
    if (settings.save()) return true;
    std::string text = kSettingsNotSaved;
    const std::string file = settings.userColorFile();
    if (!file.empty()) text += "\nCheck that the folder " + fs::path(file).parent_path().string() + " can be written.";
    ui().message(text, MessageIcon::Warning);
    return false;
}

}  // namespace talvo
