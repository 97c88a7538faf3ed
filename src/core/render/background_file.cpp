/*
 * Finds a picture by trying places in a fixed order and stopping at the first regular file. The
 * preview and the naming of a chosen file both go through findBackgroundFile, so they agree on
 * which file a name means.
 */
#include "render/background_file.h"

#include <system_error>

#include "library/library_files.h"

namespace talvo {

namespace {

bool isFile(const std::optional<std::filesystem::path>& p) {
    // The error code overload reports a failed file query as false instead of throwing.
    std::error_code ec;
    return p && std::filesystem::is_regular_file(*p, ec);
}

}  // namespace

std::string bareFileName(const std::string& name) {
    const size_t cut = name.find_last_of("\\/");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

std::optional<BackgroundFile> findBackgroundFile(const std::string& name, const std::filesystem::path& folder,
                                                 const std::filesystem::path& libraryBase) {
    if (name.empty()) return std::nullopt;
    if (auto p = findPathNoCase(folder, name); isFile(p)) return BackgroundFile{*p, BackgroundFound::AsWritten};
    const std::string bare = bareFileName(name);
    // A name ending in a separator, such as "sky/", has no last part to look for.
    if (bare.empty()) return std::nullopt;
    if (auto p = findEntryNoCase(folder, bare); isFile(p)) return BackgroundFile{*p, BackgroundFound::BareName};
    if (libraryBase.empty()) return std::nullopt;
    if (auto p = findPathNoCase(libraryBase, "Bitmap/" + bare); isFile(p))
        return BackgroundFile{*p, BackgroundFound::LibraryBitmap};
    return std::nullopt;
}

BackgroundPreview loadBackgroundPreview(const std::string& name, const std::filesystem::path& folder,
                                        const std::filesystem::path& libraryBase) {
    BackgroundPreview out;
    out.name = name;
    if (name.empty()) return out;
    const std::optional<BackgroundFile> file = findBackgroundFile(name, folder, libraryBase);
    if (!file) {
        out.warning = kCantOpenPicture;
        return out;
    }
    // Set before the picture is read, so a file that is found but is no BMP still shows its bare
    // name.
    if (file->found != BackgroundFound::AsWritten) out.name = bareFileName(name);
    if (!out.picture.readBmp(file->path)) out.warning = kNotABmpFile;
    return out;
}

std::string backgroundNameFor(const std::filesystem::path& chosen, const std::filesystem::path& folder,
                              const std::filesystem::path& libraryBase) {
    const std::string bare = chosen.filename().string();
    const std::optional<BackgroundFile> found = findBackgroundFile(bare, folder, libraryBase);
    std::error_code ec;
    // Another file of the same name may be found first, for example one beside the model when the
    // chosen one is in the Bitmap folder. The bare name would then mean the wrong picture, so the
    // path is kept. A failed comparison counts as different too.
    if (found && std::filesystem::equivalent(found->path, chosen, ec)) return bare;
    return chosen.string();
}

}  // namespace talvo
