/*
 * Shows the advance of a long operation that runs on the GUI thread. Range, position and texts are
 * kept in the object and mirrored into the widgets while the dialog is open, so the setters also
 * work before open() and after close(). The caller drives everything: setPos, stepOnce and
 * cancelled handle pending events, and this is when a press on "Cancel" reaches cancelled_. The
 * caller has to ask cancelled() and stop by itself.
 */
#include "progress_dialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace talvo {

namespace {

// Escape and the close box count as "Cancel"; the dialog stays until its owner closes it.
class ProgressWindow : public QDialog {
public:
    ProgressWindow(QWidget* parent, std::function<void()> onCancel) : QDialog(parent), onCancel_(std::move(onCancel)) {}
    // QDialog sends both Escape and its close event here. The base method is not called, so the
    // window stays visible and the close is ignored.
    void reject() override { onCancel_(); }

private:
    std::function<void()> onCancel_;
};

}  // namespace

ProgressDialog::ProgressDialog(const QString& caption) : caption_(caption) {}

ProgressDialog::~ProgressDialog() { close(); }

void ProgressDialog::open(QWidget* owner) {
    // A second open keeps the present dialog and owner.
    if (dialog_) return;
    auto* dlg = new ProgressWindow(owner, [this] { cancelled_ = true; });
    dlg->setWindowTitle(caption_);
    dlg->setAttribute(Qt::WA_DeleteOnClose, false);
    text_ = new QLabel(line_, dlg);
    text_->setMinimumWidth(280);
    bar_ = new QProgressBar(dlg);
    bar_->setTextVisible(false);
    percent_ = new QLabel(shownPercent_, dlg);
    percent_->setMinimumWidth(40);
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cancel_ = new QPushButton("Cancel", dlg);
    QObject::connect(cancel_, &QPushButton::clicked, dlg, [this] { cancelled_ = true; });

    auto* barRow = new QHBoxLayout;
    barRow->addWidget(bar_, 1);
    barRow->addWidget(percent_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(dlg);
    layout->addWidget(text_);
    layout->addLayout(barRow);
    layout->addLayout(buttons);

    bar_->setRange(lower_, std::max(lower_, upper_));
    bar_->setValue(std::clamp(pos_, bar_->minimum(), bar_->maximum()));
    dialog_ = dlg;
    // An owner that was already disabled is not remembered, so close() does not enable what
    // someone else had disabled.
    if (owner && owner->isEnabled()) {
        owner->setEnabled(false);
        disabledOwner_ = owner;
    }
    // Disabling the owner also disables its children, this dialog among them; as a window it can
    // be enabled again by itself, which "Cancel" needs.
    dlg->setEnabled(true);
    dlg->show();
}

void ProgressDialog::close() {
    if (dialog_) {
        dialog_->hide();
        // Deleted later because close() may be reached from an event of the dialog that is still
        // being handled.
        dialog_->deleteLater();
        dialog_ = nullptr;
    }
    // These labels and controls belong to the dialog and go with it, so the setters must find null
    // from here on.
    text_ = nullptr;
    bar_ = nullptr;
    percent_ = nullptr;
    cancel_ = nullptr;
    if (disabledOwner_) disabledOwner_->setEnabled(true);
    disabledOwner_ = nullptr;
}

bool ProgressDialog::isOpen() const { return dialog_ != nullptr; }

// Timers and posted events run inside this call too, so the caller's surroundings may change
// across it even though the owner takes no input.
void ProgressDialog::processPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void ProgressDialog::setRange(int lower, int upper) {
    lower_ = lower;
    upper_ = upper;
    if (bar_) bar_->setRange(std::min(lower, upper), std::max(lower, upper));
}

void ProgressDialog::setStep(int step) { step_ = step; }

// The bar shows pos_, while the percentage is worked out from percentFrom, which stepOnce passes
// before wrapping. The label is touched only when its text changes.
void ProgressDialog::showPosition(int percentFrom) {
    if (bar_) bar_->setValue(std::clamp(pos_, bar_->minimum(), bar_->maximum()));
    QString text = QString::fromStdString(progressPercentText(lower_, upper_, percentFrom));
    if (text == shownPercent_) return;
    shownPercent_ = text;
    if (percent_) percent_->setText(text);
}

void ProgressDialog::setPos(int pos) {
    processPendingEvents();
    pos_ = pos;
    showPosition(pos);
}

void ProgressDialog::stepOnce() {
    processPendingEvents();
    int advanced = pos_ + step_;
    // Like a progress bar stepping past its end, the position starts over from the beginning.
    pos_ = advanced;
    // In the range 0 to 100, a step of 10 from 95 gives 105: the position becomes 5, while the
    // percentage is still worked out from 105. Landing exactly on the upper end does not wrap.
    if (upper_ > lower_ && pos_ > upper_) pos_ = lower_ + (pos_ - upper_);
    showPosition(advanced);
}

void ProgressDialog::setText(const std::string& text) {
    line_ = QString::fromStdString(text);
    if (text_) text_->setText(line_);
}

// Handles events first, so that a press is noticed even by a caller that has not moved the
// position.
bool ProgressDialog::cancelled() {
    processPendingEvents();
    return cancelled_;
}

QString ProgressDialog::percentText() const { return shownPercent_; }
QString ProgressDialog::lineText() const { return line_; }
QPushButton* ProgressDialog::cancelButton() const { return cancel_; }
QProgressBar* ProgressDialog::bar() const { return bar_; }

}  // namespace talvo
