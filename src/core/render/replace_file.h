// Writing a whole file so that a failed write keeps the file that was there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace talvo {

// Writes the bytes as replaceFileAtomically does (common/atomic_file.h).
bool replaceFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
// The same, with error naming the file and the reason when it fails.
bool replaceFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace talvo
