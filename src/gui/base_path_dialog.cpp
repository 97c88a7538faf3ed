/*
 * Asks for the library folder and closes with OK only when the folder passes validation. Typing,
 * browsing and confirming all run the same check and put its text in the status line. The
 * confirmed path is kept apart from the typed text and is what callers get.
 */
#include "base_path_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/context.h"
#include "library/base_path.h"

namespace talvo {

BasePathDialog::BasePathDialog(const QString& path, QWidget* parent, const QString& note) : QDialog(parent) {
    setWindowTitle("LDraw Base Path");
    edit_ = new QLineEdit(path, this);
    edit_->setMinimumWidth(320);
    status_ = new QLineEdit(this);
    status_->setObjectName("status");
    status_->setReadOnly(true);
    status_->setFocusPolicy(Qt::NoFocus);
    browse_ = new QPushButton("Browse", this);
    ok_ = new QPushButton("OK", this);
    ok_->setDefault(true);
    cancel_ = new QPushButton("Cancel", this);

    auto* grid = new QGridLayout(this);
    // A note takes grid row 0 and moves the other rows down by one.
    const int top = note.isEmpty() ? 0 : 1;
    if (!note.isEmpty()) {
        note_ = new QLabel(note, this);
        note_->setObjectName("note");
        note_->setWordWrap(true);
        grid->addWidget(note_, 0, 0, 1, 3);
    }
    grid->addWidget(new QLabel("Base Path:", this), top, 0);
    grid->addWidget(edit_, top, 1);
    grid->addWidget(browse_, top, 2);
    grid->addWidget(new QLabel("Status:", this), top + 1, 0);
    grid->addWidget(status_, top + 1, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    grid->addLayout(buttons, top + 2, 0, 1, 3);

    // Checked without a beep, and recorded once: later edits do not change firstError_.
    firstError_ = showStatus(path) != kBasePathOk;
    // textEdited reports only the user's typing, not setText, which is why browse runs the check
    // itself.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (showStatus(t) != kBasePathOk) ui().beep();
    });
    connect(browse_, &QPushButton::clicked, this, [this] { browse(); });
    connect(ok_, &QPushButton::clicked, this, &BasePathDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

int BasePathDialog::showStatus(const QString& text) {
    const int status = validateBasePath(text.toStdString()).status;
    status_->setText(basePathStatusText(status));
    return status;
}

void BasePathDialog::browse() {
    const std::optional<std::string> chosen = ui().chooseFolderFrom("Select export folder", edit_->text().toStdString());
    if (!chosen) return;
    edit_->setText(QString::fromStdString(*chosen));
    if (showStatus(edit_->text()) != kBasePathOk) ui().beep();
}

void BasePathDialog::accept() {
    // Checked again on OK, because the folder may have changed on disk since the last edit, and
    // because the checked path is needed below.
    const BasePathCheck check = validateBasePath(edit_->text().toStdString());
    status_->setText(basePathStatusText(check.status));
    if (check.status != kBasePathOk) {
        ui().beep();
        // Returning before QDialog::accept keeps the dialog open for another try.
        return;
    }
    // Set only here, so path() stays empty until a folder is confirmed.
    accepted_ = QString::fromStdString(check.path);
    QDialog::accept();
}

std::optional<std::string> BasePathDialog::ask(const std::string& storedPath, QWidget* parent,
                                               const std::string& note) {
    BasePathDialog dlg(QString::fromStdString(storedPath), parent, QString::fromStdString(note));
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.path().toStdString();
}

}  // namespace talvo
