// Folders of the user's desktop that the program writes into when asked.
#pragma once

#include <filesystem>

namespace talvo {

// The user's documents folder: XDG_DOCUMENTS_DIR of the user-dirs.dirs file in the
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), else ~/Documents.
std::filesystem::path documentsFolder();

}  // namespace talvo
