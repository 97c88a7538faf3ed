// Whole-file reading and crash-safe writing of text files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace talvo {

// Reads a regular file whole. Fails, with a message naming the file, for a missing or
// unreadable file, a folder or other non-regular file, and binary data (NUL bytes).
bool readTextFile(const std::filesystem::path& path, std::string& text, std::string& error);

// Where a write failed: the file could not be created (the temporary file beside the target,
// or the target is a folder), or it could not be written, flushed or renamed into place.
enum class WriteFailure { None, Create, Write };

// Writes text to path through a temporary file in the same folder that is flushed to disk
// and then renamed over the target, so the target is either the old file or the new one.
// With crlf set every '\n' is written as CR LF. An existing target keeps its permissions; a
// symbolic link is followed. On failure the temporary file is removed, error says why and
// failure, when given, tells the step.
bool writeTextFileAtomic(const std::filesystem::path& path, std::string_view text, bool crlf, std::string& error,
                         WriteFailure* failure = nullptr);

}  // namespace talvo
