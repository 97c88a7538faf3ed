#include "gui_test_support.h"

#include <QCoreApplication>
#include <QWindow>

namespace talvo::test {

void settle() {
    for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
}

QString shownTitle(const QWidget& window) {
    if (const QWindow* handle = window.windowHandle()) return handle->title();
    QString title = window.windowTitle();
    return title.replace("[*]", window.isWindowModified() ? "*" : "");
}

}  // namespace talvo::test
