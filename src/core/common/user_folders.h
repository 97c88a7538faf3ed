// Folders of the user's desktop that the program writes into when asked.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace talvo {

// The user's documents folder: XDG_DOCUMENTS_DIR of the user-dirs.dirs file in the
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), else ~/Documents.
std::filesystem::path documentsFolder();

// Whether `path` is the folder `base` or lies below it (both taken as absolute, with links
// resolved as far as they exist). An empty base holds nothing.
bool isInsideFolder(const std::filesystem::path& path, const std::filesystem::path& base);

// The folder a file dialog starts in: the first of `candidates` that is a folder and not inside
// `library` (the library base folder, which is never written unasked), else the documents
// folder when it exists, else the home folder.
std::filesystem::path dialogStartFolder(const std::vector<std::string>& candidates, const std::filesystem::path& library);

}  // namespace talvo
