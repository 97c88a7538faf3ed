/*
 * Hands an internal error's text to a presenter; the message box version blocks in exec() until
 * the user closes it.
 */
#include "fatal_error.h"

#include <QMessageBox>

namespace talvo {

void MessageBoxFatalErrorPresenter::show(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.exec();
}

void reportFatalError(const CVCError& error, FatalErrorPresenter& presenter) {
    presenter.show(kFatalErrorCaption, QString::fromStdString(error.message()));
}

}  // namespace talvo
