// Replacing a file so that a failure never leaves it half written.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace talvo {

// Writes the bytes to a new temporary file in the target's folder, flushes it to disk and
// renames it over the target. False when any step fails (errno tells why); the target is then
// as it was and no temporary file is left behind.
bool replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes);
// The same, with error naming the target and the system's reason when it fails.
bool replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error);

}  // namespace talvo
