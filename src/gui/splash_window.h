// The picture shown while the program starts: a borderless window centred on the main
// window. It closes itself after 2000 ms; a key press or mouse button press anywhere closes it
// at once and is swallowed. At most one exists.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace talvo {

class SplashWindow : public QWidget {
public:
    static constexpr int kTimeoutMs = 2000;
    // Shows the splash centred on the rectangle, or returns the one already shown.
    static SplashWindow* showCentredOn(const QRect& area);
    static SplashWindow* current();

    ~SplashWindow() override;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    SplashWindow();
    void dismiss();

    QPixmap picture_;
    bool dismissed_ = false;
    static QPointer<SplashWindow> current_;
};

}  // namespace talvo
