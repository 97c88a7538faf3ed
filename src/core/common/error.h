// The system's one exception type: a code (always 1) and a message text.
#pragma once

#include <stdexcept>
#include <string>

namespace talvo {

class CVCError : public std::runtime_error {
public:
    explicit CVCError(const std::string& message, int code = 1) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }
    std::string message() const { return what(); }

private:
    int code_;
};

inline constexpr const char* kMemoryProblems = "Memory problems!";
inline constexpr const char* kInternalDataError = "Internal data error!";
inline constexpr const char* kInvalidFileFormat = "Invalid file format!";
// What follows "FILE: " when the work on a file that was read (drawing, printing, writing)
// ran out of memory.
inline constexpr const char* kNotEnoughMemoryForWork = "there is not enough memory to finish the work on it";

}  // namespace talvo
