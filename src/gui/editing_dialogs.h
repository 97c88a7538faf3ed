// The dialogs of the editing commands, kept small: the BFC statement data, rotation angles,
// the buffer exchange and the position and orientation entry. Each shows the values it is
// given and stores the entered ones back on OK only.
#pragma once

#include <cstdint>

#include "common/ui.h"

class QWidget;

namespace talvo {

struct PositionEntry;

bool askBfc(QWidget* parent, BfcChoice& choice);
bool askRotationAngles(QWidget* parent, Vec3& angles, int& mode);
bool askBufferExchange(QWidget* parent, int& letter, bool& retrieve);
bool askPositionEntry(QWidget* parent, PositionEntry& entry);

// A colour number as the colour dialog reads it: "0x" and hex digits, or decimal digits; at
// most 0x7FFFFFF. Nothing for other text.
std::optional<int32_t> parseColorNumber(const std::string& text);

}  // namespace talvo
