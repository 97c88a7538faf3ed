// The editor's windows off screen: from the start of the program to the four model panes
// painted with 7140-1-X-wingFighter.mpd, the redraws of a move of the selection in edit mode
// (the selection drawn on the saved picture of the rest), and the element list filled and
// marking a selection for fll_full.mpd's largest model and a generated 50,000-part pyramid.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include <QTableView>

#include "app/settings.h"
#include "bench_context.h"
#include "color/color_table.h"
#include "common/context.h"
#include "common/text_file.h"
#include "common/ui.h"
#include "edit/document.h"
#include "element_list_view.h"
#include "geometry/element.h"
#include "geometry/element_list.h"
#include "editor.h"
#include "ldraw/part_cache.h"
#include "library/part_index.h"
#include "main_frame.h"
#include "profile_store.h"

namespace {

namespace fs = std::filesystem;

const fs::path kShared = fs::path(TALVO_SHARED_DIR);
const char* kModel = "7140-1-X-wingFighter.mpd";

// An editor with its own settings file on the shared library; nothing is asked. The library's
// folders are linked into a folder of the run's own, which takes what the editor writes into
// its base folder: the shared data stays as it is.
struct Session {
    QTemporaryDir dir;
    talvo::ScriptedUi ui{false};
    std::unique_ptr<talvo::ProfileStore> store;
    std::unique_ptr<talvo::Editor> editor;
    bool start(const fs::path& file) {
        const fs::path base = fs::path(dir.path().toStdString()) / "ldraw";
        fs::create_directory(base);
        for (const auto& entry : fs::directory_iterator(kShared / "ldraw"))
            if (entry.is_directory()) fs::create_directory_symlink(entry.path(), base / entry.path().filename());
        store = std::make_unique<talvo::ProfileStore>(dir.filePath("talvo.ini"));
        store->setString("Settings", "VornPath", QString::fromStdString(base.string()));
        store->setInt("Settings", "AutoPartUpgrade", 0);
        editor = std::make_unique<talvo::Editor>(*store, ui);
        talvo::StartOptions options;
        options.showSplash = false;
        options.checkFileTypes = false;
        options.saveLayoutOnClose = false;
        options.size = QSize(1280, 800);
        options.file = QString::fromStdString(file.string());
        if (!editor->start(options)) return false;
        QCoreApplication::processEvents();
        editor->frame()->repaint();
        return true;
    }
    ~Session() {
        if (editor && editor->frame()) editor->frame()->setCloseGuard({});
    }
};

bool sharedPresent() { return fs::exists(kShared / "models" / kModel); }

// Starts the session on the benchmark's model; false (the benchmark marked skipped, with why)
// when the shared data is absent or the model does not open.
bool startOnModel(Session& s, benchmark::State& state) {
    if (!sharedPresent()) {
        state.SkipWithError("shared models are absent");
        return false;
    }
    if (!s.start(kShared / "models" / kModel)) {
        state.SkipWithError("the model did not open");
        return false;
    }
    return true;
}

// Start-up, the file read with its parts loaded, the four panes drawn and painted.
void BM_StartToFourPanesPainted(benchmark::State& state) {
    for (auto _ : state) {
        Session s;
        if (!startOnModel(s, state)) return;
        benchmark::DoNotOptimize(s.editor->frame()->modelView(talvo::PanePosition::LeftTop)->redrawCount());
    }
}
BENCHMARK(BM_StartToFourPanesPainted)->Unit(benchmark::kMillisecond)->Iterations(5);

// One grid move of a selected part, as a drag in Move mode ends: every pane redraws only the
// selection over its saved picture, then paints.
void BM_MoveSelectionRedraw(benchmark::State& state) {
    Session s;
    if (!startOnModel(s, state)) return;
    talvo::CVornCADDoc& doc = s.editor->doc();
    doc.setEditMode(talvo::kMoveMode);
    const talvo::ElementList& model = doc.activeModel();
    int part = -1;
    for (size_t k = 0; k < model.count() && part < 0; ++k)
        if (model.at(static_cast<int>(k))->type == talvo::TYPE_PART) part = static_cast<int>(k);
    doc.selectElement(part, true);
    doc.dragMoveSelection(talvo::Vec3(10, 0, 0));  // the first redraw saves the rest
    double sign = 1;
    for (auto _ : state) {
        sign = -sign;
        doc.dragMoveSelection(talvo::Vec3(10 * sign, 0, 0));
        s.editor->frame()->repaint();
    }
    state.counters["full redraws"] =
        s.editor->frame()->modelView(talvo::PanePosition::LeftTop)->lastRedrawFull() ? 1 : 0;
}
BENCHMARK(BM_MoveSelectionRedraw)->Unit(benchmark::kMillisecond);

// A drag in Move mode pans the pane: every mouse move draws the whole model again, its parts as
// boxes (the 3D pane, the largest picture of the model).
void BM_PanDragMove(benchmark::State& state) {
    Session s;
    if (!startOnModel(s, state)) return;
    s.editor->doc().setEditMode(talvo::kMoveMode);
    talvo::CVornCADView* pane = s.editor->frame()->modelView(talvo::PanePosition::RightBottom);
    auto send = [pane](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), pane->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(pane, &e);
    };
    const QPoint start(pane->width() / 2, pane->height() / 2);
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    int k = 0;
    for (auto _ : state) {
        send(QEvent::MouseMove, start + QPoint(++k % 40, 0), Qt::LeftButton);
        pane->repaint();
    }
    state.counters["fast"] = pane->lastRedrawFast() ? 1 : 0;
    send(QEvent::MouseButtonRelease, start, Qt::NoButton);
}
BENCHMARK(BM_PanDragMove)->Unit(benchmark::kMillisecond);

// A document of its own with the element list shown beside nothing else.
struct ListSession : talvo::bench::BenchContext {
    std::unique_ptr<talvo::CVornCADDoc> doc;
    std::unique_ptr<talvo::CListFormView> list;
    ListSession() {
        settings.editOnLoad = 1;
        settings.autoPartUpgrade = 0;
    }
    ~ListSession() {
        list.reset();
        doc.reset();
    }
    // Reads the text, makes the model with the most elements active and shows the list.
    bool open(const std::string& text, const std::string& path) {
        doc = std::make_unique<talvo::CVornCADDoc>();
        if (!doc->readDocument(text, path)) return false;
        size_t best = 0;
        for (size_t k = 0; k < doc->models().countModels(); ++k)
            if (doc->models().models()[k]->count() > doc->models().models()[best]->count()) best = k;
        doc->selectModel(static_cast<int>(best) + 1);
        list = std::make_unique<talvo::CListFormView>();
        list->resize(1000, 400);
        list->attachDocument(doc.get());
        list->show();
        QCoreApplication::processEvents();
        return true;
    }
};

// A pyramid of 2 x 2 bricks, layer on layer, as many as asked.
std::string pyramid(int parts) {
    std::string text = "0 Pyramid\n";
    int placed = 0;
    for (int layer = 0; placed < parts; ++layer) {
        const int side = 150 - layer;
        for (int x = 0; x < side && placed < parts; ++x)
            for (int z = 0; z < side && placed < parts; ++z, ++placed)
                text += "1 " + std::to_string(placed % 16) + " " + std::to_string(40 * x + 20 * layer) + " " +
                        std::to_string(-24 * layer) + " " + std::to_string(40 * z + 20 * layer) +
                        " 1 0 0 0 1 0 0 0 1 3003.dat\n";
    }
    return text;
}

bool openListModel(ListSession& s, benchmark::State& state, bool shared) {
    if (!shared) {
        s.useLibrary("/nonexistent");
        return s.open(pyramid(50000), "pyramid.ldr");
    }
    const fs::path path = kShared / "models" / "fll_full.mpd";
    std::string text, error;
    if (!talvo::readTextFile(path, text, error)) {
        state.SkipWithError("shared models are absent");
        return false;
    }
    s.useLibrary((kShared / "ldraw").string());
    return s.open(text, path.string());
}

// The whole list made again, as every change but a selection does, and painted.
void BM_ElementListFill(benchmark::State& state, bool shared) {
    ListSession s;
    if (!openListModel(s, state, shared)) return;
    for (auto _ : state) {
        s.list->onUpdate(talvo::HintAll);
        s.list->table()->viewport()->repaint();
    }
    state.counters["rows"] = s.list->rows().rowCount();
}
BENCHMARK_CAPTURE(BM_ElementListFill, fll_full_largest, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ElementListFill, pyramid50000, false)->Unit(benchmark::kMillisecond);

// 1,000 elements selected in the panes, marked in the list and painted.
void BM_ElementListSelectionSync(benchmark::State& state, bool shared) {
    ListSession s;
    if (!openListModel(s, state, shared)) return;
    talvo::CVornCADDoc& doc = *s.doc;
    const int n = static_cast<int>(doc.activeModel().count());
    doc.clearSelection();
    for (int p = 0; p < n && doc.activeModel().selection.size() < 1000; p += std::max(1, n / 1000))
        doc.addToSelection(p);
    for (auto _ : state) {
        s.list->onUpdate(talvo::HintSelection);
        s.list->table()->viewport()->repaint();
    }
    state.counters["selected"] = static_cast<double>(doc.activeModel().selection.size());
}
BENCHMARK_CAPTURE(BM_ElementListSelectionSync, fll_full_largest, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ElementListSelectionSync, pyramid50000, false)->Unit(benchmark::kMillisecond);

}  // namespace
