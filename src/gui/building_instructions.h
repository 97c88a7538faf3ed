// Building instructions as a PDF, laid out as published instructions are: a cover with the
// finished model, its name and its number of pieces; the models' steps in building order, each
// a panel with a large step number, a parts box with a picture and the count of each part the
// step adds, and the step picture; at the end the bill of materials grouped by colour. The
// layout and the pictures are the core's (instruction_book.h, instruction_layout.h,
// instruction_pictures.h); this paints them.
#pragma once

#include <QPageLayout>
#include <QString>

namespace talvo {

class CVornCADDoc;
class PartIndex;
class Progress;
struct AppSettings;

// The pictures' resolution on the page.
inline constexpr int kInstructionPictureDpi = 150;

struct InstructionsResult {
    bool written = false;
    bool cancelled = false;  // the progress's Cancel stopped it: nothing written
    int pages = 0;
    QString error;  // why it was not written
};

// Writes the building instructions of the document's main model (its first) to path, through a
// temporary file that replaces it only when every page was written (a failure or a Cancel
// leaves an earlier file as it was). The progress advances as the pictures are drawn.
InstructionsResult writeBuildingInstructions(CVornCADDoc& doc, const PartIndex& index, const AppSettings& settings,
                                             const QString& path, const QPageLayout& layout, Progress& progress);

}  // namespace talvo
