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

// Edit > Move and Edit > Rotate, Snap to grid, the grid levels and Rotate via origin
inline constexpr int MoveXPlus = 32792;   // "X ->"
inline constexpr int MoveXMinus = 32793;  // "<- X"
inline constexpr int MoveYMinus = 32794;  // "Y ->" (towards negative Y: the Y axis points down)
inline constexpr int MoveYPlus = 32795;   // "<- Y"
inline constexpr int MoveZPlus = 32796;   // "Z ->"
inline constexpr int MoveZMinus = 32797;  // "<- Z"
inline constexpr int RotateXPlus = 32816;   // "<- X"
inline constexpr int RotateXMinus = 32817;  // "X ->"
inline constexpr int RotateYMinus = 32818;  // "<- Y"
inline constexpr int RotateYPlus = 32819;   // "Y ->"
inline constexpr int RotateZMinus = 32820;  // "<- Z"
inline constexpr int RotateZPlus = 32821;   // "Z ->"
inline constexpr int SnapToGrid = 32962;
inline constexpr int RotateViaOrigin = 32963;
inline constexpr int GridCoarse = 32881;
inline constexpr int GridMedium = 32882;
inline constexpr int GridFine = 32883;
inline constexpr int EnterPosition = 32953;
// Element commands
inline constexpr int AddPart = 32783;
inline constexpr int AddStep = 32784;
inline constexpr int AddComment = 32785;
inline constexpr int AddRotationStep = 32786;
inline constexpr int AddRotationEnd = 32787;
inline constexpr int AddBackground = 32927;
inline constexpr int AddClear = 32939;
inline constexpr int AddLine = 32929;
inline constexpr int AddTriangle = 32930;
inline constexpr int AddQuad = 32931;
inline constexpr int AddOptionalLine = 32932;
inline constexpr int AddBfc = 32937;
inline constexpr int Modify = 32878;
inline constexpr int PartColor = 32879;
inline constexpr int Erase = 57632;
inline constexpr int Copy = 57634;
inline constexpr int Cut = 57635;
inline constexpr int Paste = 57637;
inline constexpr int Duplicate = 32880;
// Edit > Visibility, ghosts, groups and buffer exchange
inline constexpr int Hide = 32866;
inline constexpr int Show = 32867;
inline constexpr int ShowAll = 32868;
inline constexpr int Ghost = 32955;
inline constexpr int GhostOff = 32956;
inline constexpr int GroupCreate = 32946;
inline constexpr int Ungroup = 32947;
inline constexpr int BufferExchange = 32943;
}  // namespace cmd

}  // namespace talvo
