/*
 * Both overloads hand the bytes to writeTextFileAtomic, which does the writing; the shorter one
 * drops the error text and returns only success.
 */
#include "common/atomic_file.h"

#include <string>

#include "common/text_file.h"

namespace talvo {

bool replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    std::string error;
    return replaceFileAtomically(target, bytes, error);
}

bool replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error) {
    return writeTextFileAtomic(target, bytes, false, error);
}

}  // namespace talvo
