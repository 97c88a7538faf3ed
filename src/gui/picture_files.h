// Reading the picture of a picture model in the editor: uncompressed 24-bit BMP files through
// the core's reader, PNG and JPEG pictures through Qt, each as a 24-bit picture of at most
// 1024 x 1024 pixels.
#pragma once

#include <string>

#include "generators/picture_model.h"

namespace talvo {

class DibImage;

// The pictures the "Open Picture" dialog offers.
inline constexpr const char* kPictureFilter =
    "Pictures (*.bmp, *.png, *.jpg)|*.bmp;*.png;*.jpg;*.jpeg|Bitmap Files (*.bmp)|*.bmp|All Files (*.*)|*.*||";
// What a file that no reader takes is told.
inline constexpr const char* kPictureNotReadable = "This is not a valid BMP, PNG or JPEG file!";

struct EditorPictureRead {
    PictureReadResult result;
    std::string message;  // empty on success
    bool ok() const { return result.ok(); }
};

// Reads the picture at path (a regular file only). A file beginning with "BM" is read as a
// BMP; any other through Qt, its size checked before it is decoded. On failure the picture is
// empty.
EditorPictureRead readEditorPicture(const std::string& path, DibImage& picture);

}  // namespace talvo
