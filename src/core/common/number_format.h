// Numbers as TALVO writes them: in LDraw files the shortest text that reads back as the same
// single-precision value, in lists and messages "%g", and colour numbers as "%lu", all in the
// C locale whatever locale the program runs in.
#pragma once

#include <cstdint>
#include <string>

namespace talvo {

// Appends v as "%g" would print it (six significant digits, no trailing zeros). For texts that
// people read (lists, messages); files use appendFileNumber.
void appendNumber(std::string& out, double v);
// v as "%g" would print it.
std::string formatNumber(double v);

// Appends v for an LDraw line: the fewest significant digits that read back as the same
// single-precision value, in the look of "%g" (no trailing zeros; exponent form, with at least
// two exponent digits, when the decimal exponent is below -4 or above 5). A value in the
// normal float range that "%g" already prints exactly comes out byte for byte as "%g" prints
// it. A value beyond the float range (not produced by reading) is written as "%g" writes it.
void appendFileNumber(std::string& out, double v);

// The near-zero rule of a matrix row: an entry whose magnitude is below this fraction of the
// largest magnitude in its row is written as 0. Single precision cannot tell such an entry from
// 0 in the sums a reader forms with the row, and the rounding left over when matrices are
// turned (2.22045e-16 where a 0 belongs) stays out of the file.
inline constexpr double kMatrixRowZero = 1e-6;

// Appends the nine entries of a row-order 3x3 matrix, each after a blank, with
// appendFileNumber and the near-zero rule above; a zeroed entry is written "0".
void appendFileMatrix(std::string& out, const double (&m)[9]);

// Appends the colour's 32 bits as an unsigned decimal ("%lu" of a 32-bit value).
void appendColour(std::string& out, int32_t colour);

}  // namespace talvo
