// Numbers as LDraw lines write them: "%g" for coordinates and "%lu" for colour numbers, in
// the C locale whatever locale the program runs in.
#pragma once

#include <cstdint>
#include <string>

namespace talvo {

// Appends v as "%g" would print it (six significant digits, no trailing zeros).
void appendNumber(std::string& out, double v);
// v as "%g" would print it.
std::string formatNumber(double v);
// Appends the colour's 32 bits as an unsigned decimal ("%lu" of a 32-bit value).
void appendColour(std::string& out, int32_t colour);

}  // namespace talvo
