#include "gui_test_support.h"

#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QCoreApplication>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "drag_record.h"
#include "model_view.h"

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

void dragPaneSelection(CVornCADView* pane, QPoint from, QPoint to, Qt::KeyboardModifiers mods,
                       const PaneDragCheck& check) {
    pane->setSelectionDragRunner([=](CVornCADView& source) {
        std::unique_ptr<QMimeData> data(makeDragMimeData({static_cast<int32_t>(DragKind::PaneSelection), 0}));
        QDragEnterEvent enter(to, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, mods);
        QCoreApplication::sendEvent(&source, &enter);
        QDragMoveEvent move(to, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, mods);
        QCoreApplication::sendEvent(&source, &move);
        check(source, enter, move);
        QDropEvent drop(QPointF(to), Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, mods);
        QCoreApplication::sendEvent(&source, &drop);
    });
    QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(pane, from + QPoint(QApplication::startDragDistance() + 1, 0));
    QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, to);
    settle();
}

}  // namespace talvo::test
