/*
 * Passes a byte vector to the atomic file writer as a character view, without copying it; the
 * shorter overload drops the error text.
 */
#include "render/replace_file.h"

#include <string_view>

#include "common/atomic_file.h"

namespace talvo {

bool replaceFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::string error;
    return replaceFile(path, bytes, error);
}

bool replaceFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    return replaceFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

}  // namespace talvo
