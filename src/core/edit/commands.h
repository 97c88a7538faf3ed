// Menu and toolbar commands as the document sees them: numbers, the state of a command for
// its menu item, and the interface that answers for it.
#pragma once

#include <optional>

namespace talvo {

// Whether a command can be chosen and whether its menu item carries a check mark.
struct CommandState {
    bool enabled = false;
    bool checked = false;
};

// Something that handles commands by number: state gives nothing for a command it does not
// handle (the menu then shows it disabled), execute reports whether it handled it.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    virtual std::optional<CommandState> state(int id) = 0;
    virtual bool execute(int id) = 0;
};

// The command numbers the document handles so far.
namespace cmd {
// File
inline constexpr int FileNew = 57600;
inline constexpr int FileOpen = 57601;
inline constexpr int FileSave = 57603;
inline constexpr int FileSaveAs = 57604;
inline constexpr int ScanParts = 32865;
inline constexpr int ScanModels = 32910;
// Edit
inline constexpr int EditUndo = 57643;  // no handler: always disabled
// Navigate
inline constexpr int NavigateFirst = 32856;
inline constexpr int NavigatePrev = 32857;
inline constexpr int NavigateNext = 32858;
inline constexpr int NavigateLast = 32859;
// Display modes
inline constexpr int ViewMode = 32808;
inline constexpr int PlaceMode = 32922;
inline constexpr int MoveMode = 32916;
inline constexpr int RotateMode = 32923;
inline constexpr int SizeMode = 32926;
// Settings > Zoom: 300%, 200%, 150%, 100%, 75%, 50%, 25%, 12%, 6%, then Fit
inline constexpr int Zoom300 = 32885;
inline constexpr int ZoomFit = 32894;
inline constexpr int Refresh = 32915;
// Multipart
inline constexpr int NewModel = 32872;
inline constexpr int SelectModel = 32873;
inline constexpr int ImportModel = 32874;
inline constexpr int RemoveModel = 32875;
inline constexpr int ExportModels = 32876;
inline constexpr int ChangeModelInfo = 32877;
}  // namespace cmd

}  // namespace talvo
