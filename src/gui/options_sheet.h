// "TALVO Options": the sheet of Settings > Change... with the pages "General", "Rendering",
// "Printing", "Document" and "Step, Grid, Snap". It edits a copy of the settings; OK checks
// every page in order and, when a number lies outside its range, shows the page with the
// range message and the field focused instead of closing. Each field is named after the key
// it edits ("Author", "StudMode", "DefStepX", ...; a pair of radio buttons after its key with
// "0" and "1" appended).
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "app/settings.h"

class QTabWidget;

namespace talvo {

struct ColorRequest;

// One page of the sheet: shows the values of the settings it edits and writes them back.
class OptionsPage : public QWidget {
public:
    // The page's help is that of its dialog number.
    OptionsPage(int dialogNumber, QWidget* parent);
    virtual void load(const AppSettings& s) = 0;
    // Called only after refusedField() found nothing.
    virtual void store(AppSettings& s) const = 0;
    // The first field whose value the page refuses, with the message that says why; null when
    // every value can be taken.
    virtual QWidget* refusedField(QString* why) const {
        (void)why;
        return nullptr;
    }
};

class CMyPropertySheet : public QDialog {
public:
    // How a swatch asks for its colour: the chosen one, or nothing on Cancel.
    using ColorChooser = std::function<std::optional<int32_t>(const ColorRequest&)>;
    // How "Change" asks for a base folder, given the one shown: the confirmed one, or nothing.
    using FolderChooser = std::function<std::optional<QString>(const QString&)>;

    explicit CMyPropertySheet(const AppSettings& settings, QWidget* parent = nullptr);

    // The edited copy: the values of the pages after OK.
    const AppSettings& settings() const { return edited_; }
    QTabWidget* tabs() const { return tabs_; }
    OptionsPage* page(int k) const { return pages_[static_cast<size_t>(k)]; }
    int pageCount() const { return static_cast<int>(pages_.size()); }

    // Tests and screenshots replace the colour dialog and the base path dialog.
    void setColorChooser(ColorChooser chooser) { colorChooser_ = std::move(chooser); }
    void setFolderChooser(FolderChooser chooser) { folderChooser_ = std::move(chooser); }
    std::optional<int32_t> chooseColor(const ColorRequest& request);
    std::optional<QString> chooseFolder(const QString& shown);

    // OK: every page checked in tab order; the first refused field is shown with its message
    // (through the Ui) and focused, and the sheet stays open.
    void accept() override;

    static constexpr const char* kCaption = "TALVO Options";
    // The longest author name the sheet takes (a longer stored one is cut there).
    static constexpr int kMaxAuthorLength = 1024;

private:
    AppSettings edited_;
    QTabWidget* tabs_ = nullptr;
    std::vector<OptionsPage*> pages_;
    ColorChooser colorChooser_;
    FolderChooser folderChooser_;
};

}  // namespace talvo
