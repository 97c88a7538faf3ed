// A picture of a model that the user turns with the mouse, for dialogs that show what they
// will do (rotation angles, generators) and for the part preview pane.
//
// Use:
//     auto* preview = new RotatablePreview(parent);
//     preview->setModel(&list);         // not owned: keep it alive while it is shown
//     preview->setMatrix(matrix);       // how it is turned to begin with
//     preview->setTurnHandler([&] { use(preview->lastDragAngles(), preview->matrix()); });
// Dragging with the left button turns the model: vertically about the view's x axis,
// horizontally about its y axis, or with SHIFT about its z axis; a drag across the whole
// height is 180 degrees. While dragging, parts are drawn as boxes; the turn handler is called
// when the button is released. setInteractive(false) makes a plain picture. The picture is
// drawn with the settings' background, shading and culling, colour 16 as black, each preview
// with a renderer of its own.
#pragma once

#include <QWidget>
#include <functional>

#include "common/math.h"
#include "render/renderer.h"
#include "render/view_camera.h"

namespace talvo {

class ElementList;

class RotatablePreview : public QWidget {
public:
    explicit RotatablePreview(QWidget* parent = nullptr);

    // The model to show (null: nothing); drawn in full at once.
    void setModel(const ElementList* model);
    const ElementList* model() const { return model_; }
    // Sets the current and the start matrix and draws in full.
    void setMatrix(const Mat3& m);
    const Mat3& matrix() const { return current_; }
    // The angles of the last drag, in degrees (see previewDragAngles).
    const Vec3& lastDragAngles() const { return angles_; }
    void setInteractive(bool on) { interactive_ = on; }
    bool interactive() const { return interactive_; }
    // Called when a drag ends.
    void setTurnHandler(std::function<void()> f) { turned_ = std::move(f); }
    // Draws again; `full` also fits the picture to the model under the current matrix (a drag
    // keeps the fit of its start).
    void redraw(bool full = true);

    bool dragging() const { return dragging_; }
    // Whether a picture is drawn; what it holds.
    bool drawn() const { return drawn_; }
    const Renderer& renderer() const { return renderer_; }

    QSize sizeHint() const override { return {160, 160}; }
    QSize minimumSizeHint() const override { return {20, 20}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    const ElementList* model_ = nullptr;
    Renderer renderer_;
    Mat3 current_, start_;
    ViewBox box_;
    Vec3 angles_;
    QPoint pressAt_;
    bool interactive_ = true;
    bool dragging_ = false;
    bool drawn_ = false;
    std::function<void()> turned_;
};

}  // namespace talvo
