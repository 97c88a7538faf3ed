// Writing a whole file so that a failed write keeps the file that was there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace talvo {

// Writes the bytes as replaceFileAtomically does (common/atomic_file.h).
bool replaceFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace talvo
