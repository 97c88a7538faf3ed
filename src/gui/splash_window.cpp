/*
 * Shows the start picture in its own window and listens for presses in the whole application. The
 * constructor installs an application-wide event filter and starts a timer; both end in dismiss,
 * which takes effect once and lets the window delete itself.
 */
#include "splash_window.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QTimer>

#include "icons.h"

namespace talvo {

// The QPointer turns null when the widget is deleted, so showCentredOn can then create a new one.
QPointer<SplashWindow> SplashWindow::current_;

SplashWindow::SplashWindow()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(splashPixmap()) {
    setAttribute(Qt::WA_DeleteOnClose);
    // A pixmap's size is in device pixels, a widget's in logical ones: 600 at a ratio of 2 becomes
    // 300.
    setFixedSize(picture_.size() / picture_.devicePixelRatio());
    qApp->installEventFilter(this);
    QTimer::singleShot(kTimeoutMs, this, [this] { dismiss(); });
}

SplashWindow::~SplashWindow() { qApp->removeEventFilter(this); }

SplashWindow* SplashWindow::current() { return current_.data(); }

SplashWindow* SplashWindow::showCentredOn(const QRect& area) {
    if (current_) return current_;
    auto* s = new SplashWindow;
    QRect r(QPoint(), s->size());
    r.moveCenter(area.center());
    s->move(r.topLeft());
    s->show();
    current_ = s;
    return s;
}

void SplashWindow::dismiss() {
    if (dismissed_) return;
    // Deletion follows later, so the flag makes eventFilter let events pass until then.
    dismissed_ = true;
    qApp->removeEventFilter(this);
    close();
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, picture_);
}

bool SplashWindow::eventFilter(QObject*, QEvent* e) {
    if (dismissed_) return false;
    switch (e->type()) {
        case QEvent::ShortcutOverride:
            // Accepting it keeps the key from reaching a shortcut; the key press closes us.
            e->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick:
            dismiss();
            return true;
        default:
            return false;
    }
}

}  // namespace talvo
