/*
 * Loads a picture file into a 24-bit DibImage and pairs the outcome with a text for the user.
 * readEditorPicture looks at the first two bytes and hands the path to the BMP reader or to
 * readThroughQt, which loads the file, decodes it from memory and copies the pixels over. The
 * picture is emptied before anything is read, so an early return leaves nothing of an earlier one.
 */
#include "picture_files.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cstring>

#include "common/text_file.h"
#include "render/dib_image.h"

namespace talvo {

namespace {

// Compressed pictures larger than this are not read (a JPEG of 1024 x 1024 pixels is far less).
constexpr std::uintmax_t kMaxPictureFileBytes = 64u << 20;

EditorPictureRead failed(PictureRead status, int width = 0, int height = 0) {
    EditorPictureRead r{{status, width, height}, {}};
    r.message = r.result.message();
    return r;
}

// The picture as 24 bits a pixel, blue, green, red; false without memory.
bool toDibImage(const QImage& image, DibImage& picture) {
    const QImage rgb = image.convertToFormat(QImage::Format_BGR888);
    if (rgb.isNull() || !picture.create(rgb.width(), rgb.height(), 24)) return false;
    // Copied row by row because QImage pads its rows to 4 bytes: at 5 pixels, 15 bytes are taken
    // from a row of 16.
    for (int y = 0; y < rgb.height(); ++y) std::memcpy(picture.row(y), rgb.constScanLine(y), 3 * static_cast<size_t>(rgb.width()));
    return true;
}

EditorPictureRead readThroughQt(const std::string& path, DibImage& picture) {
    std::string bytes, error;
    ReadFailure failure = ReadFailure::None;
    if (!readRegularFile(path, kMaxPictureFileBytes, bytes, error, &failure))
        return failure == ReadFailure::TooLarge ? failed(PictureRead::TooLarge) : failed(PictureRead::OpenFailed);
    QByteArray data = QByteArray::fromStdString(bytes);
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // A size not known before decoding passes here and is checked after the read instead.
    if (size.isValid() && !pictureSizeAllowed(size.width(), size.height()))
        return failed(PictureRead::TooLarge, size.width(), size.height());
    const QImage image = reader.read();
    // NotBmp stands for any failed decode here, so the text is given directly instead of through
    // failed().
    if (image.isNull()) return {{PictureRead::NotBmp}, kPictureNotReadable};
    if (!pictureSizeAllowed(image.width(), image.height()))
        return failed(PictureRead::TooLarge, image.width(), image.height());
    if (!toDibImage(image, picture)) return {{PictureRead::NotBmp}, kPictureOutOfMemory};
    return {};
}

}  // namespace

EditorPictureRead readEditorPicture(const std::string& path, DibImage& picture) {
    picture.free();
    std::string head, error;
    ReadFailure failure = ReadFailure::None;
    if (!readFileStart(path, 2, head, error, &failure)) return failed(PictureRead::OpenFailed);
    // These two bytes alone decide: a BMP that the core's reader refuses is not tried again
    // through Qt.
    if (head == "BM") {
        const PictureReadResult r = readPictureBmp(path, picture);
        return {r, r.message()};
    }
    return readThroughQt(path, picture);
}

}  // namespace talvo
