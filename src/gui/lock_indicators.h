// The Caps Lock, Num Lock and Scroll Lock indicators of the status bar. The states come from
// the keyboard LEDs the kernel publishes under /sys/class/leds; where there are none (a
// virtual display, a remote session) the indicators stay off.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace talvo {

struct LockKeyState {
    bool caps = false, num = false, scroll = false;
    bool operator==(const LockKeyState&) const = default;
};

// Reads the LED folders under ledRoot (normally /sys/class/leds): a lock is on when any LED
// whose name ends in "::capslock", "::numlock" or "::scrolllock" has a brightness above 0.
LockKeyState readLockKeys(const QString& ledRoot = QStringLiteral("/sys/class/leds"));

class LockIndicators : public QWidget {
public:
    explicit LockIndicators(QWidget* parent = nullptr);
    void setState(const LockKeyState& s);
    LockKeyState state() const { return state_; }

private:
    QLabel *caps_, *num_, *scroll_;
    LockKeyState state_;
};

}  // namespace talvo
