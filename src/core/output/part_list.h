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

// One line of the file: "%5lu %5lu %-16s %-20s %s\n" with the step, the count, the colour name
// cut to 16 characters, the part's name and its description.
std::string partListLine(int step, const PartCount& count, const std::string& colourName);

// The file's text. One model: the header line and a rule of 79 '-', then its lines step by
// step. Several: a section per model in order, each headed "Parts of sub-model: DESCRIPTION
// (NAME)", the header and the rule, the sections separated by an empty line.
std::string partListText(const std::vector<const ElementList*>& models, const PartIndex& index);

// The path a name chosen in the save dialog is written to: ".txt" added when the file name
// (not the folders before it) has no '.'.
std::filesystem::path partListPath(const std::string& chosen);

}  // namespace talvo
