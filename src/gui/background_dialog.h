// The Background Image dialog of a BACKGROUND statement: the picture's file name, "Browse..."
// and a preview of the picture, looked for as the drawing looks for it.
#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>
#include <string>

#include "render/dib_image.h"

class QLineEdit;

namespace talvo {

// Paints a picture it does not own, as large as the area allows with its proportions kept and
// centred on white; grey without one.
class PicturePreview : public QWidget {
public:
    explicit PicturePreview(QWidget* parent = nullptr);
    void setPicture(const DibImage* picture);
    const DibImage* picture() const { return picture_; }
    QSize sizeHint() const override { return {200, 150}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    const DibImage* picture_ = nullptr;
};

class BackgroundDialog : public QDialog {
public:
    // Warnings go to `warn` (the Ui's warning when none is given); the picture is looked for beside
    // the open model and in the library's Bitmap folder.
    explicit BackgroundDialog(const std::string& name, QWidget* parent = nullptr,
                              std::function<void(const QString&)> warn = {});

    std::string name() const;
    QLineEdit* nameField() const { return name_; }
    PicturePreview* preview() const { return preview_; }
    // Loads the picture of the name in the field into the preview (when the dialog opens and
    // after Browse...), correcting the field to where it was found.
    void loadPicture();
    // Browse...: a chosen file goes into the field and is loaded.
    void browse();

private:
    QLineEdit* name_ = nullptr;
    PicturePreview* preview_ = nullptr;
    DibImage picture_;
    std::function<void(const QString&)> warn_;
};

// The dialog for the name; true with the name on OK.
bool askBackground(QWidget* parent, std::string& name);

}  // namespace talvo
