#include "qt_ui.h"

#include <QApplication>
#include <cstdio>

namespace talvo {

QMessageBox::Icon messageBoxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Warning: return QMessageBox::Warning;
        case MessageIcon::Error: return QMessageBox::Critical;
        case MessageIcon::Question: return QMessageBox::Question;
        case MessageIcon::None: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

bool QtUi::askYesNo(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, kMessageCaption, QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    return box.exec() == QMessageBox::Yes;
}

void QtUi::message(const std::string& text, MessageIcon icon) {
    QMessageBox box(messageBoxIcon(icon), kMessageCaption, QString::fromStdString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void QtUi::beep() { QApplication::beep(); }

bool UnattendedUi::askYesNo(const std::string& text) {
    std::fprintf(stderr, "talvo: %s [answered No]\n", text.c_str());
    return false;
}

void UnattendedUi::message(const std::string& text, MessageIcon) { std::fprintf(stderr, "talvo: %s\n", text.c_str()); }

}  // namespace talvo
