// The part list file of the File menu's "Save Part&list...": for each model of the document a
// section with one line per step, part and colour.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "output/part_count.h"

namespace talvo {

class ElementList;
class PartIndex;

inline constexpr const char* kPartListHeader = " Step Numb. Color            Part                 Description\n";

// The colour name a part list gives a colour number: the name in the model's colour table.
std::string partListColourName(const ElementList& model, int32_t colour);

// The widths of the colour and part columns: 16 and 20 characters, or the longest colour name
// and part name of the file where those are longer.
struct PartListWidths {
    size_t colour = 16, part = 20;
};

// One line of the file: "%5lu %5lu %-16s %-20s %s\n" with the step, the count, the colour name,
// the part's name and its description, the colour and part columns as wide as given.
std::string partListLine(int step, const PartCount& count, const std::string& colourName,
                         const PartListWidths& widths = {});

// The header line over columns of those widths (kPartListHeader for the narrowest).
std::string partListHeader(const PartListWidths& widths = {});

// The file's text. One model: the header line and a rule of 79 '-' (longer by what the columns
// were widened), then its lines step by step. Several: a section per model in order, each headed
// "Parts of sub-model: DESCRIPTION (NAME)", the header and the rule, the sections separated by
// an empty line. The columns are as wide as the longest colour and part names of the file.
std::string partListText(const std::vector<const ElementList*>& models, const PartIndex& index);

// A field of a CSV file as RFC 4180 quotes it: in double quotes, each inner quote doubled, when
// it holds a comma, a double quote or a line end; else as it is.
std::string csvField(const std::string& text);

// The part number a CSV gives a part: its name without a library folder and without ".dat"
// (any case): "parts/3001.dat" gives "3001", "3626bpr0001.DAT" "3626bpr0001".
std::string csvPartNumber(const std::string& name);

// The part list as CSV for parts-list imports: the header "Part,Color,Quantity,Color Name", then
// one line per part and colour of the model with its sub-models taken apart (part sections stay
// parts), in list order: the part number, the LDraw colour number, the count and the colour's
// name. Colour 16 at the top of the model is counted as topColour, the colour it is drawn in.
std::string partListCsv(const ElementList& model, const PartIndex& index, int32_t topColour);

// The path a name chosen in the save dialog is written to: ".txt" added when the file name
// (not the folders before it) has no '.'.
std::filesystem::path partListPath(const std::string& chosen);

}  // namespace talvo
