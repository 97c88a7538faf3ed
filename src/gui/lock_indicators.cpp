/*
 * Turns the brightness files of the keyboard LEDs into three flags and shows them as enabled or
 * greyed labels. readLockKeys does the reading and setState the display; the widget does not poll,
 * so its owner has to call both again to follow the keys.
 */
#include "lock_indicators.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>

namespace talvo {

namespace {

bool ledOn(const QString& folder) {
    QFile f(folder + "/brightness");
    if (!f.open(QIODevice::ReadOnly)) return false;
    // Text that is not a number converts to 0 and so counts as off.
    return f.readLine(16).trimmed().toInt() > 0;
}

QLabel* indicator(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    // The widest text sets the minimum for each label, so the three line up.
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance("SCRL") + 10);
    return l;
}

}  // namespace

LockKeyState readLockKeys(const QString& ledRoot) {
    LockKeyState s;
    const QStringList names = QDir(ledRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& name : names) {
        QString lower = name.toLower();
        bool* flag = lower.endsWith("::capslock")     ? &s.caps
                     : lower.endsWith("::numlock")    ? &s.num
                     : lower.endsWith("::scrolllock") ? &s.scroll
                                                      : nullptr;
        // With several keyboards, a lit LED is not undone by a later dark one: brightness 1 then 0
        // leaves the flag true.
        if (flag && !*flag) *flag = ledOn(ledRoot + "/" + name);
    }
    return s;
}

LockIndicators::LockIndicators(QWidget* parent)
    : QWidget(parent), caps_(indicator("CAP", this)), num_(indicator("NUM", this)), scroll_(indicator("SCRL", this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(caps_);
    layout->addWidget(num_);
    layout->addWidget(scroll_);
    setState(state_);
}

void LockIndicators::setState(const LockKeyState& s) {
    state_ = s;
    caps_->setEnabled(s.caps);
    num_->setEnabled(s.num);
    scroll_->setEnabled(s.scroll);
}

}  // namespace talvo
