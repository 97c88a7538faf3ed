/*
 * Holds the program's commands as data, with the menus and toolbars built around them, and finds
 * who answers a command id. Builder functions produce each table, and a function-local static
 * keeps it from the first request on, so returned references and pointers stay valid. Wording
 * lives in the command table; menu items carry the id, and findCommand joins the two. Status lines
 * and tool tips are cut from one prompt string. At run time CommandChain asks its targets in
 * order, and the first that knows an id decides its state and whether it runs.
 */
#include "edit/command_table.h"

#include <algorithm>
#include <unordered_map>

namespace talvo {

namespace {

// The text may hold an & before the mnemonic letter and, after a tab, the shortcut as the user
// reads it. keys lists the shortcuts themselves, and prompt is a status line and a tool tip joined
// by a newline.
CommandInfo command(int id, std::string text, std::vector<std::string> keys, std::string prompt,
                    bool checkable = false) {
    return CommandInfo{id, std::move(text), std::move(keys), std::move(prompt), checkable};
}

// Takes no keys, so a checkable command with a shortcut, such as ViewMode, goes through command()
// with the last argument true.
CommandInfo toggle(int id, std::string text, std::string prompt) {
    return command(id, std::move(text), {}, std::move(prompt), true);
}

std::vector<CommandInfo> fileCommands() {
    using namespace cmd;
    std::vector<CommandInfo> v = {
        command(FileNew, "&New\tCtrl+N", {"Ctrl+N"}, "Create a new model\nNew"),
        command(FileOpen, "&Open...\tCtrl+O", {"Ctrl+O"}, "Open an existing model\nOpen"),
        command(FileSave, "&Save\tCtrl+S", {"Ctrl+S"}, "Save the model\nSave"),
        command(FileSaveAs, "Save &As...", {}, "Save the model under a new name\nSave As"),
        command(Export, "Export", {}, "Write building steps as files and run the post processors\nExport"),
        command(SavePictures, "Save Pi&cture(s)...", {}, "Save pictures of the model as bitmap files\nSave Pictures"),
        command(SavePartList, "Save Part&list...", {}, "Save the part list of the model as a text file\nSave Part List"),
        command(ScanParts, "S&can Parts", {}, "Search the library for new parts and models\nScan Parts"),
        command(ScanModels, "Scan &Models", {}, "Search the library for new models\nScan Models"),
        command(FilePrint, "&Print...\tCtrl+P", {"Ctrl+P"}, "Print the building instructions\nPrint"),
        command(FilePrintPreview, "Print Pre&view", {}, "Show the printed pages on screen\nPrint Preview"),
        command(FilePrintSetup, "P&rint Setup...", {}, "Choose the printer and its options\nPrint Setup"),
        command(ExportPdf, "Export P&DF...", {}, "Write the building instructions as a PDF file\nExport PDF"),
        command(ExportMesh, "Export 3D Model...", {},
                "Write the model as a glTF, STL or OBJ file for renderers, web viewers and 3D printers\nExport 3D Model"),
        command(ExportInstructions, "Export &Instructions...", {},
                "Write building instructions with the parts of every step as a PDF file\nExport Instructions"),
        command(AppExit, "E&xit", {}, "Quit the program\nExit"),
    };
    // The recent files take RecentFileCount consecutive ids from RecentFile1 and share one text
    // here. collectCommands walks the same range, so both follow a change of the count.
    for (int k = 0; k < RecentFileCount; ++k)
        v.push_back(command(RecentFile1 + k, "Recent File", {}, "Open this model again\nRecent File"));
    return v;
}

// The shortcut after the tab is display text and is not parsed here, so a changed key must be
// changed in both places. The key list may hold more than is shown: Undo shows Ctrl+Z and also
// lists Alt+Backspace.
std::vector<CommandInfo> editCommands() {
    using namespace cmd;
    // Moving and rotating reuse short texts such as "X ->", and the prompt tells them apart. The
    // direction words differ by axis: RotateXLeft turns by the grid angle and RotateXRight turns
    // back, while for Y and Z the Right command turns by the angle and the Left one back.
    return {
        command(Undo, "&Undo\tCtrl+Z", {"Ctrl+Z", "Alt+Backspace"}, "Undo the last change\nUndo"),
        command(Redo, "&Redo\tCtrl+Y", {"Ctrl+Y", "Ctrl+Shift+Z"}, "Do the last undone change again\nRedo"),
        command(Cut, "Cu&t\tCtrl+X", {"Ctrl+X", "Shift+Del"}, "Move the selection into the copy buffer\nCut"),
        command(Copy, "&Copy\tCtrl+C", {"Ctrl+C", "Ctrl+Ins"}, "Copy the selection into the copy buffer\nCopy"),
        command(Paste, "&Paste\tCtrl+V", {"Ctrl+V", "Shift+Ins"}, "Insert the copy buffer after the selection\nPaste"),
        command(Erase, "&Erase\tDel", {"Del"}, "Delete the selected elements\nErase"),
        command(Duplicate, "&Duplicate\tCtrl+D", {"Ctrl+D"}, "Copy the selection and insert the copy after it\nDuplicate"),
        command(AddPart, "&Part...", {"I"}, "Add a part from the library\nAdd Part"),
        command(AddStep, "&Step", {}, "Add a STEP statement\nAdd Step"),
        command(AddComment, "&Comment...", {}, "Add a comment\nAdd Comment"),
        command(AddRotationStep, "&Rotation Step...", {}, "Add a rotation step\nAdd Rotation Step"),
        command(AddRotationEnd, "Rotation &End Step", {}, "End the rotation steps\nAdd Rotation End Step"),
        command(AddBackground, "&Background", {}, "Add a background picture statement\nAdd Background"),
        command(AddClear, "Cle&ar Statement", {}, "Add a CLEAR statement\nAdd Clear Statement"),
        command(BufferExchange, "Buffer E&xchange", {}, "Store or retrieve the picture drawn so far\nBuffer Exchange"),
        command(AddLine, "&Line...", {}, "Add a line\nAdd Line"),
        command(AddTriangle, "&Triangle...", {}, "Add a triangle\nAdd Triangle"),
        command(AddQuad, "&Quad...", {}, "Add a quadrilateral\nAdd Quad"),
        command(AddOptionalLine, "&Optional Line...", {}, "Add an optional line\nAdd Optional Line"),
        command(AddBfc, "B&FC Statement...", {}, "Add a back-face culling statement\nAdd BFC Statement"),
        command(Modify, "Modif&y...\tCtrl+M", {"Ctrl+M", "P"}, "Change the selected element\nModify"),
        command(PartColor, "Part C&olor...\tC", {"C"}, "Change the part color\nPart Color..."),
        command(MoveXRight, "X ->", {"Right"}, "Move the selection along X\nMove X ->"),
        command(MoveXLeft, "<- X", {"Left"}, "Move the selection against X\nMove <- X"),
        command(MoveYRight, "Y ->", {"Home"}, "Move the selection up (towards negative Y)\nMove Y ->"),
        command(MoveYLeft, "<- Y", {"End"}, "Move the selection down (towards positive Y)\nMove <- Y"),
        command(MoveZRight, "Z ->", {"Up"}, "Move the selection along Z\nMove Z ->"),
        command(MoveZLeft, "<- Z", {"Down"}, "Move the selection against Z\nMove <- Z"),
        command(RotateXLeft, "<- X", {"Ctrl+Up"}, "Turn the selection about X by the grid angle\nRotate <- X"),
        command(RotateXRight, "X ->", {"Ctrl+Down"}, "Turn the selection about X back by the grid angle\nRotate X ->"),
        command(RotateYLeft, "<- Y", {"Ctrl+Left"}, "Turn the selection about Y back by the grid angle\nRotate <- Y"),
        command(RotateYRight, "Y ->", {"Ctrl+Right", "A"}, "Turn the selection about Y by the grid angle\nRotate Y ->"),
        command(RotateZLeft, "<- Z", {"Ctrl+Home"}, "Turn the selection about Z back by the grid angle\nRotate <- Z"),
        command(RotateZRight, "Z ->", {"Ctrl+End"}, "Turn the selection about Z by the grid angle\nRotate Z ->"),
        command(EnterPosRot, "&Enter...", {}, "Type in a position and an orientation for the selection\nEnter Position and Rotation"),
        command(SnapToGrid, "&Snap to grid\tCtrl+Shift+G", {"Ctrl+Shift+G"}, "Move the selected parts onto the grid\nSnap to Grid"),
        command(Hide, "&Hide", {}, "Hide the selected elements\nHide"),
        command(Show, "&Show", {}, "Show the selected hidden elements\nShow"),
        command(ShowAll, "Show &All", {}, "Show every hidden element\nShow All"),
        command(Ghost, "&Ghost", {}, "Mark the selected elements as ghosts\nGhost"),
        command(GhostOff, "Ghost &Off", {}, "Remove the ghost mark of the selected elements\nGhost Off"),
        command(GroupCreate, "&Create\tCtrl+G", {"Ctrl+G"}, "Gather the selection into a named group\nCreate Group"),
        command(Ungroup, "&Ungroup", {}, "Dissolve the selected groups\nUngroup"),
        command(Refresh, "&Refresh\tCtrl+R", {"Ctrl+R"}, "Reload the selected parts and draw again\nRefresh"),
    };
}

// These ids appear again in barToggleItems and, except for ColorBar and StatusBar, in the rows of
// buildToolbars, so a new bar has to be entered in each place where it should show up.
std::vector<CommandInfo> barCommands() {
    using namespace cmd;
    return {
        toggle(ColorBar, "&Colorbar", "Show or hide the color bar\nColor Bar"),
        toggle(EditBar, "&Editbar", "Show or hide the bar for adding statements\nEdit Bar"),
        toggle(ElementBar, "E&lementbar", "Show or hide the bar for moving and rotating\nElement Bar"),
        toggle(ExpertBar, "E&xpertbar", "Show or hide the bar for adding primitives\nExpert Bar"),
        toggle(ModificationBar, "Mo&dificationbar", "Show or hide the bar for visibility, ghosts and groups\nModification Bar"),
        toggle(MovementBar, "&Movementbar", "Show or hide the bar for stepping through the model\nMovement Bar"),
        toggle(StatusBar, "&Statusbar", "Show or hide the status bar\nStatus Bar"),
        toggle(ToolBar, "&Toolbar", "Show or hide the main toolbar\nToolbar"),
        toggle(ViewBar, "&Viewbar", "Show or hide the bar for modes and grids\nView Bar"),
        toggle(ZoomBar, "&Zoombar", "Show or hide the zoom bar\nZoom Bar"),
    };
}

// RotateMode has an empty text and no key, and the Mode menu leaves it out; its prompt still
// supplies a status line and a tool tip.
std::vector<CommandInfo> modeAndNavigationCommands() {
    using namespace cmd;
    return {
        command(ViewMode, "&View mode\tF2", {"F2"}, "Show the model step by step\nView Mode", true),
        command(PlaceMode, "&Place mode\tF3", {"F3"}, "Select, place and drag elements\nPlace Mode", true),
        command(MoveMode, "&Move mode\tF4", {"F4"}, "Pan the views with the mouse\nMove Mode", true),
        command(RotateMode, "", {}, "Rotate with the mouse\nRotate Mode", true),
        command(SizeMode, "&Size mode\tF5", {"F5"}, "Zoom the views with the mouse\nSize Mode", true),
        command(NavFirst, "&First\tCtrl+Page Up", {"Ctrl+PgUp"}, "Go to the first step or element\nFirst"),
        command(NavPrev, "&Prev\tPage Up", {"PgUp"}, "Go to the previous step or element\nPrevious"),
        command(NavNext, "&Next\tPage Down", {"PgDown"}, "Go to the next step or element\nNext"),
        command(NavLast, "&Last\tCtrl+Page Down", {"Ctrl+PgDown"}, "Go to the last step or element\nLast"),
    };
}

std::vector<CommandInfo> multipartAndExtrasCommands() {
    using namespace cmd;
    return {
        command(NewModel, "&New Model...", {}, "Add a new sub-model\nNew Model"),
        command(SelectModel, "&Select Model...", {}, "Choose the model to work on\nSelect Model"),
        command(ImportModel, "&Import Model...", {}, "Add a model file as a sub-model\nImport Model"),
        command(RemoveModel, "&Remove Model...", {}, "Delete a sub-model\nRemove Model"),
        command(ExportModels, "E&xport Models...", {}, "Write every model into a file of its own\nExport Models"),
        command(ChangeModelInfo, "&Change Model Info...", {}, "Change the name and description of the model\nChange Model Info"),
        command(Pieces, "&Pieces...", {}, "Count the pieces of the model\nPieces"),
        command(Dimensions, "&Dimensions...", {}, "Show the size of the model\nDimensions"),
        command(Comments, "&Comments...", {}, "List the comments of the model\nComments"),
        command(FractalGenerator, "&Fractal Generator...", {}, "Build a landscape of bricks\nFractal Generator"),
        command(PictureModel, "&Picture Model...", {}, "Build a model from a picture\nPicture Model"),
    };
}

// ContextHelp, Help and DefaultHelp have empty texts and are in no menu built here. The three
// grids are separate toggles: nothing in the table makes them exclude one another.
std::vector<CommandInfo> settingsAndHelpCommands() {
    using namespace cmd;
    std::vector<CommandInfo> v = {
        command(SettingsChange, "&Change...", {}, "Change the options\nOptions"),
        command(SettingsDefault, "&Default", {}, "Reset every option to its default\nDefault Options"),
        toggle(GridCoarse, "&Coarse", "Use the coarse grid\nCoarse Grid"),
        toggle(GridMedium, "&Medium", "Use the medium grid\nMedium Grid"),
        toggle(GridFine, "&Fine", "Use the fine grid\nFine Grid"),
        toggle(RotateViaOrigin, "&Rotate via origin",
               "Turn single parts about their origin instead of their centre\nRotate via Origin"),
        toggle(PlaceOnStuds, "Place parts on &studs",
               "Place dropped and dragged parts on the studs of the part under the cursor\nPlace Parts on Studs"),
        command(ZoomAllFit, "&Fit", {}, "Fit the model into every view\nZoom All to Fit"),
        command(HelpTopics, "&Help Topics", {}, "Show the help pages\nHelp Topics"),
        command(ContextHelp, "", {"Shift+F1"}, "Show help for the next command clicked\nContext Help"),
        command(Help, "", {"F1"}, "Show help for the current window\nHelp"),
        command(DefaultHelp, "", {}, "Show the help pages\nHelp"),
        command(About, "&About Talvo...", {}, "Show the program version\nAbout"),
    };
    // Both arrays follow the ids from Zoom300 to Zoom6 and need one entry per id, as the loop
    // takes its length from the ids and not from the arrays. The menu texts cannot serve for the
    // prompts, since a mnemonic may sit inside the number: "10&0%" goes with "100".
    const char* zoomTexts[] = {"&300%", "200%", "150%", "10&0%", "&75%", "&50%", "&25%", "12%", "&6%"};
    const char* zoomValues[] = {"300", "200", "150", "100", "75", "50", "25", "12", "6"};
    for (int k = 0; k <= Zoom6 - Zoom300; ++k) {
        std::string pct = zoomValues[k];
        v.push_back(command(Zoom300 + k, zoomTexts[k], {}, "Zoom every view to " + pct + " %\nZoom " + pct + "%"));
    }
    return v;
}

// None of the menus built here lists these commands, so mainMenuCommands does not return them
// although findCommand knows them.
std::vector<CommandInfo> paneCommands() {
    using namespace cmd;
    return {
        toggle(ViewTop, "Top", "View model from top\nTop"),
        toggle(ViewBelow, "Below", "View model from below\nBelow"),
        toggle(ViewLeft, "Left", "View model from left side\nLeft"),
        toggle(ViewRight, "Right", "View model from right side\nRight"),
        toggle(ViewFront, "Front", "View model from front side\nFront"),
        toggle(ViewBack, "Back", "View model from behind\nBack"),
        toggle(View3D, "3D", "View model in all three dimensions\n3D"),
        toggle(Wireframe, "&Wireframe", "Toggle wire frame display\nWireframe"),
        toggle(Outline, "&Outline", "Toggle outline display\nOutline"),
        command(ZoomIn, "&In", {}, "View the model bigger\nZoom In"),
        command(ZoomOut, "&Out", {}, "View the model smaller\nZoom Out"),
        command(ZoomFit, "&Fit", {}, "Zoom the model to fit into the window\nZoom Fit"),
        command(ZoomSet, "&Set...", {}, "Enter a zoom factor\nZoom Set..."),
    };
}

std::vector<CommandInfo> buildTable() {
    std::vector<CommandInfo> all;
    // The elements of a braced list are const, so part is deliberately a copy: only then does the
    // std::move below really move the strings. With a const reference the code would still
    // compile, but copy them.
    for (auto part : {fileCommands(), editCommands(), barCommands(), modeAndNavigationCommands(),
                      multipartAndExtrasCommands(), settingsAndHelpCommands(), paneCommands()})
        for (auto& c : part) all.push_back(std::move(c));
    return all;
}

// A command item has an empty text; the wording is found by id in the command table, so a command
// shown in two menus has one entry to maintain.
MenuItem item(int id) { return MenuItem{MenuItem::Kind::Command, id, {}, {}}; }
MenuItem separator() { return MenuItem{MenuItem::Kind::Separator, 0, {}, {}}; }
MenuItem popup(std::string text, std::vector<MenuItem> items) {
    return MenuItem{MenuItem::Kind::Popup, 0, std::move(text), std::move(items)};
}
// One item stands for the whole range of recent files. It carries the first id, and code that
// walks the menu has to expand it, as collectCommands does.
MenuItem recentFiles() { return MenuItem{MenuItem::Kind::RecentFiles, cmd::RecentFile1, {}, {}}; }

MenuItem fileMenu() {
    using namespace cmd;
    return popup("&File", {item(FileNew), item(FileOpen), item(FileSave), item(FileSaveAs), separator(),
                           item(Export), item(ExportMesh), item(SavePictures), item(SavePartList), separator(),
                           item(ScanParts), item(ScanModels), separator(), item(FilePrint),
                           item(FilePrintPreview), item(FilePrintSetup), item(ExportPdf),
                           item(ExportInstructions), separator(), recentFiles(),
                           separator(), item(AppExit)});
}

// EnterPosRot is in both the Move and the Rotate submenu, as it sets a position and an orientation
// together. A list of the menu's commands therefore holds its id twice.
MenuItem editMenu() {
    using namespace cmd;
    return popup(
        "&Edit",
        {item(Undo), item(Redo), separator(), item(Cut), item(Copy), item(Paste), item(Erase), item(Duplicate), separator(),
         popup("&Add", {item(AddPart), item(AddStep), item(AddComment), item(AddRotationStep),
                        item(AddRotationEnd), item(AddBackground), item(AddClear), item(BufferExchange),
                        separator(), item(AddLine), item(AddTriangle), item(AddQuad), item(AddOptionalLine),
                        item(AddBfc)}),
         item(Modify), item(PartColor), separator(),
         popup("&Move", {item(MoveXRight), item(MoveXLeft), item(MoveYRight), item(MoveYLeft), item(MoveZRight),
                         item(MoveZLeft), separator(), item(EnterPosRot)}),
         popup("&Rotate", {item(RotateXLeft), item(RotateXRight), item(RotateYLeft), item(RotateYRight),
                           item(RotateZLeft), item(RotateZRight), separator(), item(EnterPosRot)}),
         item(SnapToGrid), separator(),
         popup("&Visibility", {item(Hide), item(Show), item(ShowAll), separator(), item(Ghost), item(GhostOff)}),
         popup("&Group", {item(GroupCreate), item(Ungroup)}), separator(), item(Refresh)});
}

// Serves both the View menu and the frame's context menu, so a bar added here turns up in both.
std::vector<MenuItem> barToggleItems() {
    using namespace cmd;
    return {item(ColorBar), item(EditBar), item(ElementBar), item(ExpertBar), item(ModificationBar),
            item(MovementBar), item(StatusBar), item(ToolBar), item(ViewBar), item(ZoomBar)};
}

MenuItem settingsMenu() {
    using namespace cmd;
    std::vector<MenuItem> zoom;
    // Relies on consecutive zoom ids, as settingsAndHelpCommands does; any id placed between
    // Zoom300 and Zoom6 would appear here as a zoom level.
    for (int id = Zoom300; id <= Zoom6; ++id) zoom.push_back(item(id));
    zoom.push_back(separator());
    zoom.push_back(item(ZoomAllFit));
    return popup("&Settings", {item(SettingsChange), item(SettingsDefault), separator(),
                               popup("&Grid", {item(GridCoarse), item(GridMedium), item(GridFine)}),
                               popup("&Zoom", std::move(zoom)), item(RotateViaOrigin),
                               item(PlaceOnStuds)});
}

// An id used in a menu also needs an entry in the command table, or findCommand returns null for
// it. Nothing checks this when the menu is built.
std::vector<MenuItem> buildMainMenu() {
    using namespace cmd;
    return {
        fileMenu(),
        editMenu(),
        popup("&View", barToggleItems()),
        popup("&Mode", {item(ViewMode), separator(), item(PlaceMode), item(MoveMode), item(SizeMode)}),
        popup("&Navigate", {item(NavFirst), item(NavPrev), item(NavNext), item(NavLast)}),
        popup("M&ultipart", {item(NewModel), item(SelectModel), item(ImportModel), item(RemoveModel),
                             item(ExportModels), separator(), item(ChangeModelInfo)}),
        popup("E&xtras", {popup("&Report", {item(Pieces), item(Dimensions), item(Comments)}), separator(),
                          item(FractalGenerator), item(PictureModel)}),
        settingsMenu(),
        popup("&Help", {item(HelpTopics), separator(), item(About)}),
    };
}

// Each row holds the bar's name, the id of the command that shows or hides it, and a list of
// numbers. The numbers are literals, not tied to the cmd constants, so a change in those does not
// carry over to them.
std::vector<ToolbarInfo> buildToolbars() {
    return {
        {"Toolbar", cmd::ToolBar,
         {57600, 57601, 57603, 32864, 0, 57635, 57634, 57637, 0, 57643, 57644, 0, 57607, 0, 57664, 57669}},
        {"Elementbar", cmd::ElementBar,
         {32793, 32792, 32794, 32795, 32796, 32797, 0, 32816, 32817, 32818, 32819, 32820, 32821, 0, 32953}},
        {"Editbar", cmd::EditBar, {32783, 32785, 32784, 32786, 32787, 32927, 32939, 32943}},
        {"Movementbar", cmd::MovementBar, {32856, 32857, 32858, 32859}},
        {"Viewbar", cmd::ViewBar, {32808, 32922, 32916, 32926, 0, 32881, 32882, 32883, 0, 32963, 33033}},
        {"Expertbar", cmd::ExpertBar, {32929, 32930, 32931, 32932, 32937}},
        {"Zoombar", cmd::ZoomBar, {32885, 32886, 32887, 32888, 32889, 32890, 32891, 32892, 32893, 32894}},
        {"Modificationbar", cmd::ModificationBar, {32955, 32956, 0, 32946, 32947, 0, 32866, 32867, 32868, 0, 32962}},
    };
}

// Walks depth first and appends to out, so the ids come in reading order. Separators add nothing,
// a popup adds only its contents, and an id met twice is added twice.
void collectCommands(const std::vector<MenuItem>& items, std::vector<int>& out) {
    for (const auto& i : items) {
        if (i.kind == MenuItem::Kind::Command) out.push_back(i.command);
        if (i.kind == MenuItem::Kind::RecentFiles)
            for (int k = 0; k < cmd::RecentFileCount; ++k) out.push_back(cmd::RecentFile1 + k);
        if (i.kind == MenuItem::Kind::Popup) collectCommands(i.items, out);
    }
}

}  // namespace

// Built on the first call, and only once even when threads race for it. The vector does not change
// afterwards, which findCommand depends on because it hands out pointers into it.
const std::vector<CommandInfo>& commandTable() {
    static const std::vector<CommandInfo> table = buildTable();
    return table;
}

const CommandInfo* findCommand(int id) {
    // Building the index calls commandTable first, so the table is complete before pointers into
    // it are taken, and it outlives the map.
    static const std::unordered_map<int, const CommandInfo*> byId = [] {
        std::unordered_map<int, const CommandInfo*> m;
        // emplace keeps an entry that is already there, so of two commands with the same id the
        // earlier one in the table is found.
        for (const auto& c : commandTable()) m.emplace(c.id, &c);
        return m;
    }();
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

// "&Open...\tCtrl+O" becomes "Open...", and "A && B" becomes "A & B".
std::string plainMenuText(const std::string& text) {
    std::string out;
    for (size_t k = 0; k < text.size(); ++k) {
        char ch = text[k];
        if (ch == '\t') break;
        if (ch == '&') {
            // The index moves past the second & so that it is not read as a marker of its own. A
            // single & is dropped, even as the last character.
            if (k + 1 < text.size() && text[k + 1] == '&') {
                out += '&';
                ++k;
            }
            continue;
        }
        out += ch;
    }
    return out;
}

// For the prompt "Create a new model\nNew" this gives "Create a new model". Without a newline nl
// is npos and substr takes the whole prompt; only an empty prompt falls back to the menu text.
std::string commandStatusText(const CommandInfo& c) {
    auto nl = c.prompt.find('\n');
    if (!c.prompt.empty()) return c.prompt.substr(0, nl);
    return plainMenuText(c.text);
}

// Gives "New" for the prompt "Create a new model\nNew". A prompt without a newline counts as a
// status line alone, so the tip then comes from the menu text.
std::string commandToolTip(const CommandInfo& c) {
    auto nl = c.prompt.find('\n');
    if (nl != std::string::npos) return c.prompt.substr(nl + 1);
    return plainMenuText(c.text);
}

const std::vector<MenuItem>& mainMenu() {
    static const std::vector<MenuItem> menu = buildMainMenu();
    return menu;
}

const std::vector<MenuItem>& frameContextMenu() {
    static const std::vector<MenuItem> menu = barToggleItems();
    return menu;
}

const std::vector<ToolbarInfo>& toolbars() {
    static const std::vector<ToolbarInfo> bars = buildToolbars();
    return bars;
}

std::vector<int> mainMenuCommands() {
    std::vector<int> out;
    collectCommands(mainMenu(), out);
    return out;
}

// Adds a target as the last to be asked. Null and a target already present are ignored, so state
// and execute can call through each pointer without testing it, and no target is asked twice.
void CommandChain::append(CommandTarget* t) {
    if (t && std::find(targets_.begin(), targets_.end(), t) == targets_.end()) targets_.push_back(t);
}

// A target already in the chain stays where it is and is not moved to the front; remove it first
// to change its place.
void CommandChain::prepend(CommandTarget* t) {
    if (!t || std::find(targets_.begin(), targets_.end(), t) != targets_.end()) return;
    targets_.push_back(t);
    // The reverse iterators turn the vector right by one: with A and B in the chain and T just
    // added, A B T becomes T A B, and the others keep their order.
    std::rotate(targets_.rbegin(), targets_.rbegin() + 1, targets_.rend());
}

// Removing a target that is not in the chain does nothing. The chain calls through plain pointers,
// so a target must be removed before it is destroyed.
void CommandChain::remove(CommandTarget* t) { targets_.erase(std::remove(targets_.begin(), targets_.end(), t), targets_.end()); }

// An empty optional means that the target does not know the command, and the search goes on. Any
// state ends it, even a disabled one, so a target near the front hides those behind it.
std::optional<CommandState> CommandChain::state(int id) {
    for (CommandTarget* t : targets_)
        if (auto s = t->state(id)) return s;
    return std::nullopt;
}

// The state is asked for again at the moment of the call, so a command disabled since it was last
// shown does not run. If the first target that knows the id has it disabled, the result is false
// and later targets are not tried, in line with state().
bool CommandChain::execute(int id) {
    for (CommandTarget* t : targets_) {
        auto s = t->state(id);
        if (!s) continue;
        // The loop ends with this call, so the target list is not walked further after a command
        // that changes the chain while it runs.
        return s->enabled && t->execute(id);
    }
    return false;
}

// An id that no target knows gives a default-constructed CommandState, so the caller has no
// missing value to handle.
CommandState CommandChain::shownState(int id) { return state(id).value_or(CommandState{}); }

}  // namespace talvo
