// TALVO.cfg: the default colour table and the colour-bar assignment, 14 400 bytes, no header.
// Offset 0: 256 colour records of 56 bytes in colour-number order; offset 14 336: 16 signed
// 32-bit little-endian colour numbers, one per colour-bar button.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "color/color_table.h"

namespace talvo {

inline constexpr const char* kColorFileName = "TALVO.cfg";
inline constexpr size_t kColorRecordBytes = 56;
inline constexpr size_t kColorTableBytes = kColorRecordBytes * kColorCount;  // 14 336
inline constexpr size_t kColorBarBytes = 16 * 4;                              // 64
inline constexpr size_t kColorFileSize = kColorTableBytes + kColorBarBytes;   // 14 400

using ColorBarSlots = std::array<int32_t, 16>;

// The colour bar of a first start: the colours 0 .. 15.
ColorBarSlots defaultColorBar();

std::string encodeColorFile(const ColorTable& table, const ColorBarSlots& bar);
// False, changing nothing, when fewer than 14 400 bytes are given; bytes after them are
// ignored. Each record's name is ended at byte 40 whatever the file holds there.
bool decodeColorFile(std::string_view bytes, ColorTable& table, ColorBarSlots& bar);

// Reads only the first 14 400 bytes, however large the file. False, changing nothing, when the
// file cannot be opened or either block cannot be read whole.
bool readColorFile(const std::filesystem::path& file, ColorTable& table, ColorBarSlots& bar);
// Replaces the file atomically; false when it cannot be written (the old file is kept).
bool writeColorFile(const std::filesystem::path& file, const ColorTable& table, const ColorBarSlots& bar);

}  // namespace talvo
