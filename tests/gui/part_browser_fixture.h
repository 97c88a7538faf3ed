// The editor with its part tree and part preview, for the tests of finding and placing parts:
// waiting for the thumbnails, libraries made for a test, and drops of a library part onto a
// pane as the drag and drop delivers them.
#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "drag_record.h"
#include "geometry/element.h"
#include "geometry/element_list.h"
#include "gui_editor_fixture.h"
#include "part_preview_view.h"
#include "part_tree_view.h"

namespace talvo::test {

// Handles events until `done` holds or about five seconds passed.
inline bool waitUntil(const std::function<bool()>& done) {
    for (int k = 0; k < 500 && !done(); ++k) QTest::qWait(10);
    return done();
}

// A library folder of a test: its Parts.lst lists `parts` ("name description" lines) and, with
// writeFiles, each is a square of colour 16 in its own file.
struct TestLibrary {
    TempDir dir;
    explicit TestLibrary(const std::vector<std::pair<std::string, std::string>>& parts, bool writeFiles = true) {
        namespace fs = std::filesystem;
        for (const char* d : {"p", "parts", "models"}) fs::create_directories(dir.path() / d);
        writeFile(dir.path() / "p" / "stud.dat", "0 Stud\n");
        std::string list;
        for (const auto& [name, description] : parts) {
            list += name + " " + description + "\r\n";
            if (writeFiles)
                writeFile(dir.path() / "parts" / name,
                          "0 " + description + "\n4 16 -10 -10 0 -10 10 0 10 10 0 10 -10 0\n");
        }
        writeFile(dir.path() / "Parts.lst", list);
    }
    std::string path() const { return dir.path().string(); }
};

// The editor on a library (the starter library unless named), its window shown and its part
// preview settled.
struct BrowserFixture : EditorFixture {
    explicit BrowserFixture(const std::optional<std::string>& library = std::string(TALVO_STARTER_LIBRARY),
                            std::shared_ptr<TempStore> store = {})
        : EditorFixture(library, std::move(store)) {}
    bool open(QSize size = {1200, 800}) {
        if (!start()) return false;
        frame().resize(size);
        frame().show();
        settle();
        return waitUntil([this] { return preview().settled(); });
    }
    CVCTreeView& tree() { return *frame().partTree(); }
    CPartFormView& preview() { return *frame().partPreview(); }
    PartPreviewGrid& grid() { return *preview().grid(); }
    // Clicks an item of the tree and lets the preview follow.
    void click(QTreeWidgetItem* item) {
        QTreeWidget* t = tree().tree();
        t->scrollToItem(item);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, t->visualItemRect(item).center());
        settle();
        waitUntil([this] { return preview().settled(); });
    }
    QTreeWidgetItem* entry(int group, int position) { return tree().groupItem(group)->child(position); }
};

// Delivers a drag of the record to a widget at a point as the drag and drop does: enter, move
// and, when the widget took them, the drop. Returns whether the drop was accepted.
inline bool deliverDrop(QWidget& target, QPoint at, const QByteArray& payload) {
    QMimeData data;
    data.setData(dragMimeType(), payload);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
    settle();
    return drop.isAccepted();
}
inline bool deliverPart(QWidget& target, QPoint at, PartHandle h) {
    return deliverDrop(target, at, encodeDragRecord({static_cast<std::int32_t>(DragKind::LibraryPart), static_cast<std::int32_t>(h)}));
}

// The file names of a model's part references in their order.
inline std::vector<std::string> partNames(const ElementList& model) {
    std::vector<std::string> out;
    for (const ElementPtr& e : model.elements())
        if (e && e->type == TYPE_PART) out.push_back(e->text);
    return out;
}

// What `talvo-cli info` says of a file on the starter library (empty when it fails).
inline std::string starterInfo(const std::filesystem::path& file) {
    std::string out;
    const int code = runCommand("'" + cliPath().string() + "' info --library '" + TALVO_STARTER_LIBRARY + "' '" +
                                    file.string() + "'",
                                &out);
    return code == 0 ? out : std::string();
}

// Presses on a point of a widget and moves far enough to start a drag.
inline void pressAndMove(QWidget* w, QPoint from) {
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(w, from + QPoint(1, 0));
    QTest::mouseMove(w, from + QPoint(QApplication::startDragDistance() + 2, 0));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, from + QPoint(QApplication::startDragDistance() + 2, 0));
    settle();
}

}  // namespace talvo::test
