// Whole-file reading and crash-safe writing of text files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/temporary_files.h"

namespace talvo {

// The largest model or library file read (a model of ten million statements is about 70 MB).
inline constexpr std::uintmax_t kMaxTextFileSize = std::uintmax_t{1} << 30;

// Opens a file for reading only when it is a regular file (a symbolic link is followed): that is
// checked before opening, so that a pipe or a device is never opened, and again on the open
// descriptor, which is opened without blocking. The descriptor, or -1 with error naming the file
// and the reason (not found, a folder, not a regular file, no permission).
int openRegularFile(const std::filesystem::path& path, std::string& error);

// Where a read failed: the file could not be opened (see openRegularFile), it is larger than
// the limit, or reading it failed.
enum class ReadFailure { None, Open, TooLarge, Read };

// Reads the first `count` bytes of a regular file, or all of it when it is shorter.
bool readFileStart(const std::filesystem::path& path, std::uintmax_t count, std::string& bytes, std::string& error,
                   ReadFailure* failure = nullptr);

// Reads a regular file whole; a file of more than `limit` bytes is not read ("is too large").
bool readRegularFile(const std::filesystem::path& path, std::uintmax_t limit, std::string& bytes, std::string& error,
                     ReadFailure* failure = nullptr);

// Reads a regular file of at most kMaxTextFileSize bytes whole. Fails, with a message naming
// the file, as readRegularFile does, and for binary data (a file holding a NUL byte).
bool readTextFile(const std::filesystem::path& path, std::string& text, std::string& error);

// Where a write failed: the file could not be created (the temporary file beside the target,
// or the target is a folder), or it could not be written, flushed or renamed into place.
enum class WriteFailure { None, Create, Write };

// A new file that takes the place of a target only once it is whole. start() refuses a target
// that exists and is not a regular file (a folder, a device, a pipe: none is opened) and creates
// an empty temporary file in the target's folder; a symbolic link is followed. The caller fills
// the temporary file through descriptor() or by its path. commit() flushes it to disk, gives it
// the permissions of the file it replaces and renames it over the target. Until a commit
// succeeds the target is as it was, and the temporary file is removed when the object goes or a
// signal ends the program. Error messages name the target.
class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool start(const std::filesystem::path& target, std::string& error);
    int descriptor() const { return fd_; }
    const std::filesystem::path& temporaryPath() const { return tmp_; }
    bool commit(std::string& error);

private:
    void discard();

    std::filesystem::path given_;   // the target as named, for messages
    std::filesystem::path target_;  // the target with a symbolic link resolved
    std::filesystem::path tmp_;
    bool replacing_ = false;  // the target exists; its permissions are in mode_
    unsigned mode_ = 0;
    int fd_ = -1;
    TemporaryFileGuard guard_;
};

// The reason of an error message that names the file first ("PATH: reason"): the text after
// the name, or the whole message when it does not start with it.
std::string errorReason(const std::string& error, const std::filesystem::path& path);

// Opens a file for appending, created when missing and emptied when it exists. A target that
// exists and is not a regular file is refused without opening it, so a pipe never blocks and a
// device is never written. The descriptor, or -1 with error naming the file and the reason.
int openEmptiedForAppending(const std::filesystem::path& path, std::string& error);

// Writes text to path through a temporary file in the same folder that is flushed to disk
// and then renamed over the target, so the target is either the old file or the new one.
// With crlf set every '\n' is written as CR LF. An existing target keeps its permissions; a
// symbolic link is followed. On failure the temporary file is removed, error says why and
// failure, when given, tells the step.
bool writeTextFileAtomic(const std::filesystem::path& path, std::string_view text, bool crlf, std::string& error,
                         WriteFailure* failure = nullptr);

}  // namespace talvo
