#include "gui_test_support.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWindow>

namespace talvo::test {

void settle() {
    for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
}

void grabIfAsked(QWidget& w, const char* name) {
    const QByteArray dir = qgetenv("TALVO_GRAB_DIR");
    if (dir.isEmpty()) return;
    w.show();
    settle();
    w.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

void whenShown(std::function<void(QDialog&)> answer) {
    QTimer::singleShot(0, [answer] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) answer(*d);
    });
}

QString shownTitle(const QWidget& window) {
    if (const QWindow* handle = window.windowHandle()) return handle->title();
    QString title = window.windowTitle();
    return title.replace("[*]", window.isWindowModified() ? "*" : "");
}

}  // namespace talvo::test
