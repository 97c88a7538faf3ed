// Every user option of the program, kept in the registry section "Settings", and the binary
// file TALVO.cfg with the default colour table and the colour bar. TALVO.cfg is the user's own,
// kept in the user's configuration folder beside the settings store; a library that brings one
// hands it over at a first start, but the library folder itself is never written to.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/math.h"

namespace talvo {

class Registry;

inline constexpr int kViewCount = 7;      // view angle codes 0 Top .. 6 3D
inline constexpr int kColorBarSize = 16;  // buttons of the colour bar

// Asked during load when the stored base folder does not validate: given the stored path, the
// path the user confirmed, or nothing when the user cancelled (the program then ends).
using BasePathPrompt = std::function<std::optional<std::string>(const std::string& storedPath)>;

struct AppSettings {
    AppSettings();

    // Stored in the registry, in the order of the load.
    std::string vornPath;  // library base folder
    std::string savePath;  // folder the model file dialogs start in
    std::string author = "Talvo";
    int screenSelection = 1;
    int regFileTypes = 1;
    std::string favorites;  // comma-separated file names
    int showWarnings = 1;
    int editOnLoad = 0;
    int smallPreview = 1;
    int studMode = 2;  // 0 None, 1 Lines, 2 Coarse, 3 Normal
    int viewLT = 4, viewRT = 2, viewLB = 0, viewRB = 6;
    int drawToSelection = 0;
    int apvt = 1;             // added parts: 0 Off, 1 Highlight, 2 Grayed old, 3 Transparent old
    int autoPartUpgrade = 1;  // 0 Off, 1 Ask, 2 On
    double devRotX = 23, devRotY = 45, devRotZ = 0;  // stored as whole degrees
    int gridType = 0;                                // 0 coarse, 1 medium, 2 fine
    Vec3 defStep{10, 8, 10};
    Vec3 midStep{5, 4, 5};
    Vec3 offStep{1, 1, 1};
    double defRotAngle = 90, midRotAngle = 45, offRotAngle = 15;
    int defaultColor = 0;
    int previewColor = 7;
    int usePrevColor = 1;
    int usePrevPos = 0;
    int useDefMatrix = 0;
    int printModel = 1, printSteps = 1, multiSteps = 1, printPL = 1, printPLPP = 1, printHQ = 1;
    int printSubModel = 1, printSubList = 1, printHeader = 1, printFooter = 1;
    int shading = 1;
    int enableBFC = 0;
    int backgroundColor = 15;  // 0..31
    int libraryColors = 1;     // "Colours from the library": the library's LDConfig.ldr colours
    // Building instructions: the parts of earlier steps drawn faded behind the parts a step adds.
    int instructionsFade = 1;
    // Edges of dark parts in the model panes drawn lighter than their colour's edge colour when
    // that lies too close to the part's colour.
    int visibleEdges = 1;
    int undoMemory = 256;      // megabytes the undo history may hold (at least 1 is used)
    // A drawing of more primitives than this (counted through every part reference) draws the
    // parts as boxes instead, so that no picture takes without end.
    int primitiveBudget = 200000000;
    // "Place parts on studs": dropped and dragged parts land on the studs of the part under the
    // cursor (0: on the grid, as before).
    int placeOnStuds = 1;

    // Held, not stored in the registry.
    bool rotateViaOrigin = true;
    // Colour numbers of the colour-bar buttons, kept in TALVO.cfg with the default colours.
    std::array<int32_t, kColorBarSize> colorBar{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

    // The step vector of the active grid.
    Vec3 currentGridStep() const;
    double currentRotAngle() const;

    // The store load and save use; without one they read only absent values and write no keys.
    void setRegistry(Registry* registry) { registry_ = registry; }
    Registry* registry() const { return registry_; }

    // Where TALVO.cfg is kept: the user's configuration folder (none: no file of the user's is
    // read or written). Not writable: the file is read but never written (a run that leaves the
    // stored settings alone). Kept by resetDefaults.
    void setColorFolder(std::string folder, bool writable);
    // The user's TALVO.cfg, or empty without a colour folder.
    std::string userColorFile() const;

    // Reads every key, checks the base folder (asking the prompt when it does not validate),
    // loads the colours (loadColors) and saves. False only when the prompt was cancelled: the
    // caller ends the program. Without a prompt an invalid folder is kept.
    bool load(const BasePathPrompt& askBasePath = {});
    // The default colour table and the colour bar from the user's TALVO.cfg or, when the user
    // has none, from the library's (the built-in ones when neither can be read whole), and the
    // library colours (applyLibraryColors). Writes nothing.
    void loadColors();
    // The context's library colours from LDConfig.ldr of the base folder while "Colours from
    // the library" is on, none while it is off.
    void applyLibraryColors() const;
    // Writes every key, then the user's TALVO.cfg (its folder made when missing), each replaced
    // whole or not at all; a TALVO.cfg that the user made read-only is left alone. Shows
    // nothing; false when the registry or TALVO.cfg could not be written.
    bool save();
    // The Default command: every field to its default, SavePath rebuilt from the unchanged base
    // folder, the built-in colours into the default colour table, the library colours back on;
    // saves when asked.
    void resetDefaults(bool saveAfterwards);

    // One number as a "%g" text under "Settings"; text that is no number reads as 0.
    double readNumber(const std::string& key, double absent) const;
    void writeNumber(const std::string& key, double value);
    // Three numbers under key + "X", "Y" and "Z".
    Vec3 readVector(const std::string& prefix, const Vec3& absent) const;
    void writeVector(const std::string& prefix, const Vec3& value);

    // The view matrix of a view angle code; the identity for codes outside 0..6.
    Mat3 orientation(int viewCode) const;
    // Rebuilds the 3D view (code 6) from devRotX, devRotY and devRotZ.
    void recomputeOrientation();

    // base + separator + the base's models folder ("Models" when there is none).
    static std::string modelsFolder(const std::string& base);
    // The TALVO.cfg of a base folder (an existing one in any case of its name).
    static std::string colorFile(const std::string& base);
    // The user's configuration folder of the program: $XDG_CONFIG_HOME/Kestrand, else
    // $HOME/.config/Kestrand; empty when neither variable gives an absolute folder.
    static std::string userConfigFolder();

    // Stands in for the base folder before the settings are loaded.
    static constexpr const char* kInitialBasePath = "/usr/share/ldraw";

private:
    struct FieldDefaults {};
    explicit AppSettings(FieldDefaults) {}  // the member initialisers alone

    void resetFields();
    void readKeys();
    bool writeKeys();
    void loadColorFile();
    bool saveColorFile() const;

    Registry* registry_ = nullptr;
    std::string colorFolder_;
    bool colorFileWritable_ = false;
    Mat3 view3D_ = fromAngles(23, 45, 0);
};

// The settings of the current context; without any installed, default settings that live as
// long as the process. Below edit/ only the settings layer itself calls this.
AppSettings& settings();

}  // namespace talvo
