/*
 * Keeps one export file handle that opening replaces and closing resets to null, and adds helpers
 * for buffer file paths, flattened colours and file copies.
 */
#include "geometry/export_context.h"

#include <filesystem>

#include "color/color_table.h"

namespace talvo {

bool ExportContext::openForWriting() {
    close();
    file = std::fopen(outputPath.c_str(), "wb");
    return file != nullptr;
}

bool ExportContext::openForAppending() {
    close();
    file = std::fopen(outputPath.c_str(), "ab");
    return file != nullptr;
}

void ExportContext::close() {
    if (file) std::fclose(file);
    file = nullptr;
}

bool ExportContext::put(const std::string& text) {
    // False with no open file or after a short write. An empty text on an open file succeeds,
    // since 0 bytes written equals its size.
    return file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

std::string ExportContext::bufferFilePath(char letter) const {
    return (std::filesystem::path(basePath) / (std::string("TALVOTMP.") + letter)).string();
}

int32_t flatColour(int32_t colour, int32_t inheritedColour, const ColorTable& table) {
    return inheritedColour == 16 ? colour : resolveColor(colour, inheritedColour, table);
}

bool copyFileReplacing(const std::string& from, const std::string& to) {
    std::error_code ec;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    return !ec;
}

}  // namespace talvo
