// The small modeless window long operations show their advance in: a text line, a bar, the
// percentage and "Cancel". While it is open its owner takes no input; every change of the
// position lets pending events be handled so that the windows stay painted and "Cancel" can
// be pressed while the caller works.
#pragma once

#include <QPointer>
#include <QString>

#include "common/progress.h"

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace talvo {

class ProgressDialog : public Progress {
public:
    explicit ProgressDialog(const QString& caption = QStringLiteral("Progress"));
    ~ProgressDialog() override;
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    // Shows the dialog over the owner; an enabled owner is disabled until close.
    void open(QWidget* owner);
    // Removes the dialog and enables the owner again when open disabled it.
    void close();
    bool isOpen() const;

    void setRange(int lower, int upper) override;
    void setStep(int step) override;
    void setPos(int pos) override;
    void stepOnce() override;
    void setText(const std::string& text) override;
    bool cancelled() override;

    int position() const { return pos_; }
    QString percentText() const;
    QString lineText() const;
    QPushButton* cancelButton() const;
    QProgressBar* bar() const;

private:
    void processPendingEvents();
    void showPosition(int percentFrom);

    QString caption_;
    QString line_;
    QString shownPercent_ = QStringLiteral(" 0 %");
    int lower_ = 0, upper_ = 100, step_ = 10, pos_ = 0;
    bool cancelled_ = false;
    QPointer<QDialog> dialog_;
    QLabel* text_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* percent_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPointer<QWidget> disabledOwner_;
};

}  // namespace talvo
