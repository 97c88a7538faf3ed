// The dialogs of the editing commands, kept small: the BFC statement data, the buffer exchange
// and the position and orientation entry (rotation angles: rotation_angles_dialog.h). Each
// shows the values it is given and stores the entered ones back on OK only.
#pragma once

#include <cstdint>

#include "common/ui.h"

class QWidget;

namespace talvo {

struct PositionEntry;

bool askBfc(QWidget* parent, BfcChoice& choice);
bool askBufferExchange(QWidget* parent, int& letter, bool& retrieve);
// Unchecking "Absolute" shows the origin and the identity (what is typed is then an offset and
// a turn), checking it the part's own values again; a matrix that is no rotation is said so.
bool askPositionEntry(QWidget* parent, PositionEntry& entry);

// A colour number as the colour dialog reads it: "0x" and hex digits, or decimal digits; at
// most 0x7FFFFFF. Nothing for other text.
std::optional<int32_t> parseColorNumber(const std::string& text);

}  // namespace talvo
