// The output commands of the editor: File > Export, "Save Pi&cture(s)...", "Save Part&list..."
// and the reports of Extras > Report (Pieces, Dimensions, Comments). The work is the core's;
// these show its dialogs, the progress and the closing message.
#pragma once

#include <QString>
#include <string>

#include "dialog_commands.h"

namespace talvo {

// The document's title without its extension: the name a save dialog proposes.
std::string titleWithoutExtension(const CVornCADDoc& doc);

class OutputCommands : public DialogCommands {
public:
    OutputCommands(CVornCADDoc& doc, QWidget* dialogParent);

    std::optional<CommandState> state(int id) override;
    bool execute(int id) override;

    void exportSession();
    void savePictures();
    void savePartList();
};

}  // namespace talvo
