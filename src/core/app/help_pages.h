// The help pages and the table that turns a help request into a page: a request for a command
// carries kCommandContext + the command number, one for a dialog, a settings page or a window
// kDialogContext + its number. The pages are HTML files of the program's help folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvo {

inline constexpr uint32_t kCommandContext = 0x10000;
inline constexpr uint32_t kDialogContext = 0x20000;

inline constexpr const char* kHelpMainPage = "Talvo.htm";
inline constexpr const char* kHelpIndexPage = "MainIndex.htm";

// Numbers of the windows and dialogs that have help of their own.
namespace dlg {
inline constexpr int About = 100;
inline constexpr int Progress = 103;
inline constexpr int OptionsDocument = 106;
inline constexpr int OptionsGeneral = 110;
inline constexpr int OptionsRendering = 111;
inline constexpr int OptionsPrinting = 112;
inline constexpr int ExportConfiguration = 119;
inline constexpr int ExportPostProcessors = 120;
inline constexpr int MainWindow = 128;
inline constexpr int SelectColor = 136;
inline constexpr int Comments = 138;
inline constexpr int Pieces = 143;
inline constexpr int Dimensions = 144;
inline constexpr int Comment = 145;
inline constexpr int SelectPart = 146;
inline constexpr int SavePictures = 148;
inline constexpr int SearchPart = 152;
inline constexpr int RotationAngles = 160;
inline constexpr int SubModel = 162;
inline constexpr int SelectModel = 163;
inline constexpr int OptionsStepGrid = 166;
inline constexpr int HelpWindow = 168;
inline constexpr int Fractal = 169;
inline constexpr int PictureModel = 171;
inline constexpr int CustomColor = 180;
inline constexpr int Background = 183;
inline constexpr int BasePath = 184;
inline constexpr int Primitive = 185;
inline constexpr int Bfc = 186;
inline constexpr int BufferExchange = 200;
inline constexpr int Group = 202;
inline constexpr int PositionOrientation = 206;
}  // namespace dlg

inline constexpr uint32_t commandContext(int command) { return kCommandContext + static_cast<uint32_t>(command); }
inline constexpr uint32_t dialogContext(int dialog) { return kDialogContext + static_cast<uint32_t>(dialog); }

struct HelpPageRow {
    uint32_t context = 0;
    std::string page;  // file name, with "#anchor" where the page has one
};

// Every row, in the order they are searched; each context number occurs once.
const std::vector<HelpPageRow>& helpPageTable();
// The page of a context number (the first row with it), or nothing.
std::optional<std::string> helpPageFor(uint32_t context);

// A page reference split at its "#": the file and the anchor (empty when there is none).
struct HelpTarget {
    std::string file;
    std::string anchor;
};
HelpTarget splitHelpPage(std::string_view page);

// "Entry %08X not found!" for a context number without a row.
std::string missingHelpEntryText(uint32_t context);

}  // namespace talvo
