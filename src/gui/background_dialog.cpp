/*
 * Lets the user pick a background picture by name and see it before accepting. Opening the dialog
 * and browsing both end in loadPicture, which looks the name up, writes back the name it was found
 * under and shows the result. The dialog owns the picture and the preview only points to it, so
 * the two must be changed in a fixed order.
 */
#include "background_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "common/context.h"
#include "common/ui.h"
#include "app/settings.h"
#include "ldraw/part_cache.h"
#include "render/background_file.h"
#include "simple_dialogs.h"

namespace talvo {

namespace {

// Pictures are looked for beside the open model, as its drawing looks for them (the working
// folder while it has none).
std::filesystem::path modelFolder() {
    const std::filesystem::path& folder = partCache().documentFolder();
    return folder.empty() ? std::filesystem::path(QDir::currentPath().toStdString()) : folder;
}

}  // namespace

PicturePreview::PicturePreview(QWidget* parent) : QWidget(parent) { setMinimumSize(60, 45); }

void PicturePreview::setPicture(const DibImage* picture) {
    // Null and empty pictures both become null, so painting has a single case to test. The pointer
    // is kept, not copied: the picture must outlive its use here.
    picture_ = picture && !picture->empty() ? picture : nullptr;
    update();
}

void PicturePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!picture_) {
        p.fillRect(rect(), QColor(100, 100, 100));
        return;
    }
    p.fillRect(rect(), Qt::white);
    const PictureRect r = fitPicture(picture_->width(), picture_->height(), width(), height());
    // The QImage wraps the pixels without copying them, which is enough for this one draw. The
    // stride is passed because rows may be longer than width x 3 bytes.
    const QImage image(picture_->pixels(), picture_->width(), picture_->height(), picture_->stride(),
                       QImage::Format_BGR888);
    p.drawImage(QRect(r.x, r.y, r.width, r.height), image);
}

BackgroundDialog::BackgroundDialog(const std::string& name, QWidget* parent, std::function<void(const QString&)> warn)
    : QDialog(parent), warn_(std::move(warn)) {
    setWindowTitle("Background Image");
    // With a default in place, loadPicture can call warn_ without testing it.
    if (!warn_) warn_ = [](const QString& text) { ui().message(text.toStdString(), MessageIcon::Warning); };
    name_ = new QLineEdit(QString::fromStdString(name), this);
    name_->setObjectName("fileName");
    auto* browseButton = new QPushButton("Browse...", this);
    preview_ = new PicturePreview(this);
    QDialogButtonBox* buttons = okCancel(*this);
    connect(browseButton, &QPushButton::clicked, this, [this] { browse(); });

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("File name:", this), 0, 0);
    grid->addWidget(name_, 0, 1);
    grid->addWidget(browseButton, 0, 2);
    grid->addWidget(new QLabel("Preview:", this), 1, 0, Qt::AlignTop);
    grid->addWidget(preview_, 1, 1, 1, 2);
    grid->addWidget(buttons, 2, 0, 1, 3);
    // Spare space goes to the preview's row and column, so enlarging the dialog enlarges the
    // picture.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    resize(420, 320);
}

std::string BackgroundDialog::name() const { return name_->text().toStdString(); }

void BackgroundDialog::loadPicture() {
    // The preview is detached before picture_ is replaced, as it points into this object; it is
    // attached again once the new picture is in place. A failed load leaves it grey.
    preview_->setPicture(nullptr);
    BackgroundPreview found = loadBackgroundPreview(name(), modelFolder(), settings().vornPath);
    picture_ = std::move(found.picture);
    // The field is set only when the name differs, since setText clears its undo history and
    // selection.
    if (found.name != name()) name_->setText(QString::fromStdString(found.name));
    preview_->setPicture(&picture_);
    if (!found.warning.empty()) warn_(QString::fromStdString(found.warning));
}

void BackgroundDialog::browse() {
    FileDialogRequest request;
    request.title = "Open Picture";
    request.filter = "Bitmap Files (*.bmp)|*.bmp||";
    request.folder = modelFolder().string();
    const std::optional<std::string> chosen = ui().chooseFile(request);
    if (!chosen) return;
    name_->setText(QString::fromStdString(backgroundNameFor(*chosen, modelFolder(), settings().vornPath)));
    loadPicture();
}

bool askBackground(QWidget* parent, std::string& name) {
    BackgroundDialog dlg(name, parent);
    dlg.show();
    // The dialog is shown first so that a warning about a missing picture appears with the dialog
    // already open. On Cancel the caller's name stays as it was.
    dlg.loadPicture();
    if (dlg.exec() != QDialog::Accepted) return false;
    name = dlg.name();
    return true;
}

}  // namespace talvo
