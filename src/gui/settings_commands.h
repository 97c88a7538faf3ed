// Settings > "&Change..." and "&Default": the options sheet with what follows its OK (the
// views drawn again; after a new base folder a new document on the new library, or the old
// folder back when the user keeps the document), and the reset after a question.
#pragma once

#include <functional>

#include "app/settings_change.h"
#include "edit/command_table.h"

class QDialog;

namespace talvo {

class CMainFrame;
class CMyPropertySheet;
class CVornCADDoc;

class SettingsCommands : public CommandTarget {
public:
    SettingsCommands(CVornCADDoc& doc, CMainFrame& frame);

    std::optional<CommandState> state(int id) override;
    bool execute(int id) override;

    // "&Change...": how the sheet ended (Cancelled also when the dialog was cancelled).
    OptionsResult changeSettings();
    // "&Default": false when the user said No.
    bool resetSettings();

    // How the sheet is shown: modally, true for OK (tests fill in the pages and accept).
    void setSheetRunner(std::function<bool(CMyPropertySheet&)> run) { runSheet_ = std::move(run); }

private:
    bool run(CMyPropertySheet& sheet);

    CVornCADDoc& doc_;
    CMainFrame& frame_;
    std::function<bool(CMyPropertySheet&)> runSheet_;
};

}  // namespace talvo
