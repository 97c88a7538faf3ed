// The step language of talvo-cli edit: selection steps, and command numbers (or their readable
// names) followed by the values their dialogs would ask for.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/math.h"
#include "common/ui.h"

namespace talvo::cli {

// What a command's dialog asks for.
enum class ValueKind {
    None,          // no dialog
    Text,          // a text, required (a file name, a picture name)
    OptionalText,  // a text, the dialog's preset when none is given
    Colour,        // a colour number
    Points,        // 3 numbers per point
    Angles,        // three angles and a mode word
    Bfc,           // the words of a BFC statement
    Buffer,        // a buffer letter and STORE or RETRIEVE
    Position,      // the fields of Enter Position & Orientation
    Modify,        // as the first selected element asks, known only when the step runs
};

struct EditCommandInfo {
    int id;
    const char* name;  // readable name; the menu text is in the command table
    ValueKind kind;
    int points;          // for ValueKind::Points
    const char* preset;  // for ValueKind::OptionalText
};

// Every command the step language offers, in the order of the README.
const std::vector<EditCommandInfo>& editCommands();
// By number or readable name (case counts for names); none when unknown.
const EditCommandInfo* findEditCommand(std::string_view word);

// The fields of Enter Position & Orientation a step sets; what it leaves out keeps the dialog's
// starting value, except "Use position values", which is checked only with "pos".
struct PositionValues {
    std::optional<Vec3> position;
    std::optional<Vec3> vector;
    double angle = 0;
    std::optional<std::string> matrixText;
    std::optional<bool> absolute;
};

// The answers of the dialogs for one step.
struct DialogAnswers {
    std::optional<std::string> text;
    std::optional<std::array<Vec3, 4>> points;
    std::optional<int32_t> colour;
    std::optional<BfcChoice> bfc;
    std::optional<ScriptedUi::RotationAnswer> rotation;
    std::optional<ScriptedUi::BufferAnswer> buffer;
    std::optional<PartChoice> part;
    std::optional<PositionValues> position;
};

// Reads the values of a step for a kind of dialog (not Modify); false with a message.
bool parseValues(ValueKind kind, int points, std::string_view values, DialogAnswers& out, std::string& error);

// attach PART COLOR on P [stud K] [turn Q]: the part, its colour, the 0-based position of the
// part it goes on, that part's stud from 0, and the quarter turns about the stud's axis.
struct AttachValues {
    std::string part;
    int32_t colour = 0;
    int target = 0;
    int stud = 0;
    int quarterTurns = 0;
};

struct Step {
    enum class Kind { Select, SelectAdd, SelectNone, Model, Attach, Command };
    Kind kind = Kind::Command;
    std::vector<int> positions;  // Select, SelectAdd; the 1-based model for Model
    const EditCommandInfo* command = nullptr;
    std::string values;  // the text after the command word
    DialogAnswers answers;
    AttachValues attach;  // Attach
};

// Reads one step; false with a message.
bool parseStep(std::string_view text, Step& step, std::string& error);

}  // namespace talvo::cli
