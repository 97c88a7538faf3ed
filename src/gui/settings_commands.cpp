/*
 * Carries out the two settings commands, one through the options sheet and one through a reset.
 * Both work on the shared settings() object and then send HintSettings to the document's views; a
 * cancelled sheet or a declined reset returns before that.
 */
#include "settings_commands.h"

#include "color_bar.h"
#include "common/context.h"
#include "edit/document.h"
#include "main_frame.h"
#include "options_sheet.h"

namespace talvo {

SettingsCommands::SettingsCommands(CVornCADDoc& doc, CMainFrame& frame) : doc_(doc), frame_(frame) {}

std::optional<CommandState> SettingsCommands::state(int id) {
    if (id == cmd::SettingsChange || id == cmd::SettingsDefault) return CommandState{true, false};
    return std::nullopt;
}

bool SettingsCommands::execute(int id) {
    if (id == cmd::SettingsChange) {
        changeSettings();
        return true;
    }
    if (id == cmd::SettingsDefault) {
        resetSettings();
        return true;
    }
    return false;
}

bool SettingsCommands::run(CMyPropertySheet& sheet) {
    if (runSheet_) return runSheet_(sheet);
    return sheet.exec() == QDialog::Accepted;
}

OptionsResult SettingsCommands::changeSettings() {
    AppSettings& s = settings();
    // s refers to the live settings, so both paths are copied before takeOverOptions gets it;
    // restoreBaseFolder needs the earlier values.
    const std::string oldBase = s.vornPath, oldSavePath = s.savePath;
    CMyPropertySheet sheet(s, &frame_);
    if (!run(sheet)) return OptionsResult::Cancelled;
    const OptionsChange change = takeOverOptions(s, sheet.settings());
    // The document is asked to restart only when the library changed. If it declines, the old
    // folders must be back before the views are told.
    if (change.result == OptionsResult::LibraryChanged && !doc_.restartOnLibrary())
        restoreBaseFolder(s, oldBase, oldSavePath);
    doc_.notifyViews(HintSettings);
    return change.result;
}

bool SettingsCommands::resetSettings() {
    if (!resetSettingsAsked(settings())) return false;
    frame_.colorBar()->refresh();
    doc_.notifyViews(HintSettings);
    return true;
}

}  // namespace talvo
