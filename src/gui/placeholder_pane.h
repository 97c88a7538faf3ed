// A pane that only shows what it will hold: a caption on a plain background. The panes of
// the main window start as these until their real contents exist.
#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QWidget>

namespace talvo {

class PlaceholderPane : public QWidget {
public:
    PlaceholderPane(const QString& caption, QSize hint, QWidget* parent = nullptr);
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override { return {10, 10}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    QColor background_;

private:
    QString caption_;
    QSize hint_;
};

}  // namespace talvo
