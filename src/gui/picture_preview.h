// A plain picture in a dialog: grey while it has none, else the picture stretched to the
// largest size that keeps its proportions, centred on white.
#pragma once

#include <QWidget>

namespace talvo {

class DibImage;

class PicturePreview : public QWidget {
public:
    explicit PicturePreview(QWidget* parent = nullptr);

    // The picture to show (not owned; null: none).
    void setPicture(const DibImage* picture);
    const DibImage* picture() const { return picture_; }

    QSize sizeHint() const override { return {200, 150}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    const DibImage* picture_ = nullptr;
};

}  // namespace talvo
