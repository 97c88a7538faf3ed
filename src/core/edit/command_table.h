// The commands of the main menu, the toolbars and the model panes: their numbers, menu texts,
// accelerator keys and prompts, the structure of the main menu and the frame's context menu,
// and the toolbars. Plain data, read by the window layer to build its menus and by whoever
// handles the commands. Also the small interface through which a command handler tells the
// window layer whether a command is enabled and checked.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace talvo {

namespace cmd {
// File
inline constexpr int FileNew = 57600;
inline constexpr int FileOpen = 57601;
inline constexpr int FileSave = 57603;
inline constexpr int FileSaveAs = 57604;
inline constexpr int FilePrintSetup = 57606;
inline constexpr int FilePrint = 57607;
inline constexpr int FilePrintPreview = 57609;
inline constexpr int RecentFile1 = 57616;  // the recent-file slots run from here
inline constexpr int RecentFileCount = 4;
inline constexpr int AppExit = 57665;
inline constexpr int SavePictures = 32864;
inline constexpr int ScanParts = 32865;
inline constexpr int SavePartList = 32869;
inline constexpr int ScanModels = 32910;
inline constexpr int Export = 32919;
inline constexpr int ExportPdf = 32971;
inline constexpr int ExportMesh = 32990;
inline constexpr int ExportInstructions = 32972;
// Edit
inline constexpr int Erase = 57632;
inline constexpr int Copy = 57634;
inline constexpr int Cut = 57635;
inline constexpr int Paste = 57637;
inline constexpr int Undo = 57643;
inline constexpr int Redo = 57644;
inline constexpr int AddPart = 32783;
inline constexpr int AddStep = 32784;
inline constexpr int AddComment = 32785;
inline constexpr int AddRotationStep = 32786;
inline constexpr int AddRotationEnd = 32787;
inline constexpr int MoveXRight = 32792;  // "X ->"
inline constexpr int MoveXLeft = 32793;   // "<- X"
inline constexpr int MoveYRight = 32794;
inline constexpr int MoveYLeft = 32795;
inline constexpr int MoveZRight = 32796;
inline constexpr int MoveZLeft = 32797;
inline constexpr int RotateXLeft = 32816;  // "<- X"
inline constexpr int RotateXRight = 32817;  // "X ->"
inline constexpr int RotateYLeft = 32818;
inline constexpr int RotateYRight = 32819;
inline constexpr int RotateZLeft = 32820;
inline constexpr int RotateZRight = 32821;
inline constexpr int Hide = 32866;
inline constexpr int Show = 32867;
inline constexpr int ShowAll = 32868;
inline constexpr int Modify = 32878;
inline constexpr int PartColor = 32879;
inline constexpr int Duplicate = 32880;
inline constexpr int Refresh = 32915;
inline constexpr int AddBackground = 32927;
inline constexpr int AddLine = 32929;
inline constexpr int AddTriangle = 32930;
inline constexpr int AddQuad = 32931;
inline constexpr int AddOptionalLine = 32932;
inline constexpr int AddBfc = 32937;
inline constexpr int AddClear = 32939;
inline constexpr int BufferExchange = 32943;
inline constexpr int GroupCreate = 32946;
inline constexpr int Ungroup = 32947;
inline constexpr int EnterPosRot = 32953;
inline constexpr int Ghost = 32955;
inline constexpr int GhostOff = 32956;
inline constexpr int SnapToGrid = 32962;
// Bars (View menu)
inline constexpr int EditBar = 32804;
inline constexpr int ElementBar = 32805;
inline constexpr int MovementBar = 32806;
inline constexpr int ViewBar = 32884;
inline constexpr int ColorBar = 32914;
inline constexpr int ZoomBar = 32940;
inline constexpr int ExpertBar = 32941;
inline constexpr int ModificationBar = 32966;
inline constexpr int ToolBar = 59392;
inline constexpr int StatusBar = 59393;
// Modes
inline constexpr int ViewMode = 32808;
inline constexpr int MoveMode = 32916;
inline constexpr int PlaceMode = 32922;
inline constexpr int RotateMode = 32923;  // no menu entry and no key
inline constexpr int SizeMode = 32926;
// Navigate
inline constexpr int NavFirst = 32856;
inline constexpr int NavPrev = 32857;
inline constexpr int NavNext = 32858;
inline constexpr int NavLast = 32859;
// Multipart
inline constexpr int NewModel = 32872;
inline constexpr int SelectModel = 32873;
inline constexpr int ImportModel = 32874;
inline constexpr int RemoveModel = 32875;
inline constexpr int ExportModels = 32876;
inline constexpr int ChangeModelInfo = 32877;
// Extras
inline constexpr int Pieces = 32829;
inline constexpr int Dimensions = 32830;
inline constexpr int Comments = 32831;
inline constexpr int FractalGenerator = 32911;
inline constexpr int PictureModel = 32913;
// Settings
inline constexpr int SettingsChange = 32807;
inline constexpr int SettingsDefault = 32870;
inline constexpr int GridCoarse = 32881;
inline constexpr int GridMedium = 32882;
inline constexpr int GridFine = 32883;
inline constexpr int Zoom300 = 32885;  // 32885 .. 32893: 300 % down to 6 %
inline constexpr int Zoom6 = 32893;
inline constexpr int ZoomAllFit = 32894;
inline constexpr int RotateViaOrigin = 32963;
inline constexpr int PlaceOnStuds = 33033;
// Help
inline constexpr int About = 57664;
inline constexpr int HelpTopics = 57667;
inline constexpr int ContextHelp = 57669;
inline constexpr int Help = 57670;
inline constexpr int DefaultHelp = 57671;
// Commands of a model pane (its context menu)
inline constexpr int ViewTop = 32773;
inline constexpr int ViewBelow = 32775;
inline constexpr int ViewLeft = 32776;
inline constexpr int ViewRight = 32777;
inline constexpr int ViewFront = 32778;
inline constexpr int ViewBack = 32779;
inline constexpr int View3D = 32788;
inline constexpr int Wireframe = 32828;
inline constexpr int Outline = 32921;
inline constexpr int ZoomIn = 32896;
inline constexpr int ZoomOut = 32897;
inline constexpr int ZoomFit = 32898;
inline constexpr int ZoomSet = 32899;
}  // namespace cmd

// One command. Keys are written as modifiers ("Ctrl", "Shift", "Alt") and a key name joined
// by "+": a letter, "F1".."F12", "Left", "Right", "Up", "Down", "Home", "End", "PgUp",
// "PgDown", "Del", "Ins" or "Backspace".
struct CommandInfo {
    int id = 0;
    std::string text;               // menu text with "&" mnemonics and "\t" key text; may be empty
    std::vector<std::string> keys;  // accelerators
    std::string prompt;             // status-bar text, "\n", tool tip
    bool checkable = false;         // the command shows a check mark while its state says so
};

// Every command, in no particular order; numbers are unique.
const std::vector<CommandInfo>& commandTable();
// The command with this number, or null.
const CommandInfo* findCommand(int id);
// The status-bar text and the tool tip of a command (from its prompt, else from its text
// without mnemonics and key text).
std::string commandStatusText(const CommandInfo& c);
std::string commandToolTip(const CommandInfo& c);
// The menu text without "&" (a doubled "&&" stays one "&") and without the "\t" key text.
std::string plainMenuText(const std::string& text);

struct MenuItem {
    enum class Kind { Command, Separator, Popup, RecentFiles };
    Kind kind = Kind::Command;
    int command = 0;                // Kind::Command
    std::string text;               // Kind::Popup: its caption
    std::vector<MenuItem> items;    // Kind::Popup: its entries
};

// The main menu (resource 128): its top-level popups in order.
const std::vector<MenuItem>& mainMenu();
// The frame's context menu (resource 122): the bar toggles.
const std::vector<MenuItem>& frameContextMenu();

struct ToolbarInfo {
    std::string title;
    int toggle = 0;             // the command that shows and hides it
    std::vector<int> buttons;   // command numbers, 0 for a separator
};

// The eight toolbars in the order they are created.
const std::vector<ToolbarInfo>& toolbars();

// Every command number that appears in a menu of mainMenu(), depth first.
std::vector<int> mainMenuCommands();

struct CommandState {
    CommandState() = default;
    CommandState(bool on, bool check, std::string menuText = {})
        : enabled(on), checked(check), text(std::move(menuText)) {}
    bool enabled = false;
    bool checked = false;
    std::string text;  // when not empty, the menu text to show instead of the table's
};

// Something that handles commands: the document, a view, the frame or the application.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // The state of a command, or nullopt when the command is not handled here.
    virtual std::optional<CommandState> state(int id) = 0;
    // Carries the command out; false when it is not handled here.
    virtual bool execute(int id) = 0;
};

// Asks its targets in order; the first that handles a command decides its state and runs it.
// A command that no target handles is disabled.
class CommandChain : public CommandTarget {
public:
    void append(CommandTarget* t);
    void prepend(CommandTarget* t);
    void remove(CommandTarget* t);

    std::optional<CommandState> state(int id) override;
    // Runs the command through the first target that handles it, only when it is enabled.
    bool execute(int id) override;
    // The state to show: disabled and unchecked when nobody handles the command.
    CommandState shownState(int id);

private:
    std::vector<CommandTarget*> targets_;
};

}  // namespace talvo
