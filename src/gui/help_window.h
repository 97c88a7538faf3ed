// "Talvo Help": the program's help pages in a browser that shows only the files of the help
// folder. Nothing is fetched from elsewhere and nothing runs: a link into the folder opens
// there, a link to the web opens in the desktop's browser when it is clicked, and every other
// link is ignored. "Contents" shows Talvo.htm, "Index" MainIndex.htm, "Back" the page before,
// and "Exit" (also Escape and the close box) hides the window, which keeps its history.
#pragma once

#include <QDialog>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace talvo {

// The help folder of the program: the first of helpFolderCandidates() that holds Talvo.htm,
// else the first candidate.
QString helpFolder();
// Where the pages are looked for: the program's data folder (PREFIX/share/talvo/help beside
// PREFIX/bin), a "help" folder beside the program, and, for a program run from inside its
// build tree only, the help folder of the source tree it was built from.
QStringList helpFolderCandidates();
// The same for a program in the folder programDir.
QStringList helpFolderCandidates(const QString& programDir);

// A text browser that reads resources only from files inside its folder.
class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(QWidget* parent = nullptr) : QTextBrowser(parent) {}
    void setFolder(const QString& folder) { folder_ = folder; }
    // Whether a URL names an existing file inside the folder (after resolving links).
    bool inFolder(const QUrl& url) const;
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString folder_;
};

// What a help request asks for: the page of a context number, the window hidden, or the
// main page.
enum class HelpKind { Context = 1, Quit = 2, Contents = 3 };

class HelpWindow : public QDialog {
public:
    static constexpr const char* kCaption = "Talvo Help";

    explicit HelpWindow(const QString& folder, QWidget* parent = nullptr);

    // Handles a request: a context number's page (a number without a row says "Entry %08X not
    // found!" and shows the main page; the help window's own number changes nothing), Quit
    // hides the window, anything else shows the main page.
    void request(uint32_t context, HelpKind kind);
    // Shows a page of the folder ("Menus.htm#SetGen"); a page that is missing is said so in
    // the browser.
    void showPage(const std::string& page);

    // The page shown (a file URL with its anchor as the fragment), empty before any.
    QUrl shownUrl() const { return browser_->source(); }
    // Whether the pages were found (otherwise the window says so and only "Exit" works).
    bool available() const;
    QString folder() const { return folder_; }

    HelpBrowser* browser() const { return browser_; }
    QLabel* unavailableText() const { return unavailable_; }
    QPushButton* contentsButton() const { return contents_; }
    QPushButton* indexButton() const { return index_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* exitButton() const { return exit_; }

    // How a link to the web is opened (tests replace the desktop's browser); true when it was.
    void setExternalOpener(std::function<bool(const QUrl&)> open) { openExternal_ = std::move(open); }
    // A clicked link: followed inside the folder, handed to the desktop for the web, else ignored.
    void followLink(const QUrl& link);

private:
    QUrl pageUrl(const std::string& page) const;
    void updateAvailability();

    QString folder_;
    HelpBrowser* browser_ = nullptr;
    QLabel* unavailable_ = nullptr;
    QPushButton *contents_ = nullptr, *index_ = nullptr, *back_ = nullptr, *exit_ = nullptr;
    std::function<bool(const QUrl&)> openExternal_;
};

}  // namespace talvo
