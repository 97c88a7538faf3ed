/*
 * Finds the help pages on disk and shows them in a browser that is kept to their folder. A request
 * or a button becomes a page name; showPage checks again that the pages are there, turns the name
 * into a file URL and gives it to the browser. Clicked links take a path of their own through
 * followLink, because the browser is told not to open them itself. The folder test in inFolder
 * serves showPage, followLink and the loading of resources alike.
 */
#include "help_window.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/help_pages.h"
#include "common/context.h"
#include "common/user_folders.h"
#include "qt_text.h"

namespace talvo {

namespace {

QPushButton* button(QWidget* parent, const char* text, const char* name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

bool isWebLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

// For a program in /opt/talvo/bin this gives /opt/talvo/share/talvo/help, then
// /opt/talvo/bin/help. cleanPath works on the text alone, so a folder need not exist to be listed.
QStringList helpFolderCandidates(const QString& programDir) {
    const QString program = QDir::cleanPath(programDir);
    QStringList out{QDir::cleanPath(program + "/../share/talvo/help"), QDir::cleanPath(program + "/help")};
#if defined(TALVO_HELP_SOURCE_DIR) && defined(TALVO_BUILD_DIR)
    // Links resolved: a build folder reached through a link counts as the build folder.
    if (isInsideFolder(program.toStdString(), TALVO_BUILD_DIR)) out << QDir::cleanPath(QStringLiteral(TALVO_HELP_SOURCE_DIR));
#endif
    return out;
}

QStringList helpFolderCandidates() { return helpFolderCandidates(QCoreApplication::applicationDirPath()); }

QString helpFolder() {
    const QStringList candidates = helpFolderCandidates();
    for (const QString& folder : candidates)
        if (QFileInfo(QDir(folder).filePath(kHelpMainPage)).isFile()) return folder;
    // The first two candidates are added unconditionally, so first() has an entry. The folder
    // returned here lacks the main page, and the window names it in its message.
    return candidates.first();
}

// ---- HelpBrowser

bool HelpBrowser::inFolder(const QUrl& url) const {
    // A relative link counts from the page shown; before the first page there is nothing to
    // resolve against.
    const QUrl resolved = source().isEmpty() ? url : source().resolved(url);
    if (!resolved.isLocalFile()) return false;
    // canonicalFilePath follows links and "..", and is empty for a missing file. The added "/"
    // keeps a neighbour such as help-old from passing as part of help.
    const QString root = QFileInfo(folder_).canonicalFilePath();
    const QString file = QFileInfo(resolved.toLocalFile()).canonicalFilePath();
    return !root.isEmpty() && !file.isEmpty() && file.startsWith(root + "/") && QFileInfo(file).isFile();
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    if (!inFolder(name)) return {};
    return QTextBrowser::loadResource(type, name);
}

// ---- HelpWindow

HelpWindow::HelpWindow(const QString& folder, QWidget* parent) : QDialog(parent), folder_(folder) {
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(360, 240);
    resize(780, 580);

    browser_ = new HelpBrowser(this);
    browser_->setObjectName("browser");
    browser_->setFolder(folder_);
    // With this off a click only emits anchorClicked, so followLink decides where it leads.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { followLink(link); });
    unavailable_ = new QLabel(this);
    unavailable_->setObjectName("unavailable");
    unavailable_->setWordWrap(true);
    unavailable_->setAlignment(Qt::AlignCenter);
    unavailable_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    contents_ = button(this, "Contents", "contents");
    index_ = button(this, "Index", "index");
    back_ = button(this, "Back", "back");
    exit_ = button(this, "Exit", "exit");
    contents_->setDefault(true);
    back_->setEnabled(false);
    connect(contents_, &QPushButton::clicked, this, [this] { showPage(kHelpMainPage); });
    connect(index_, &QPushButton::clicked, this, [this] { showPage(kHelpIndexPage); });
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(exit_, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents_);
    buttons->addWidget(index_);
    buttons->addWidget(back_);
    buttons->addStretch(1);
    buttons->addWidget(exit_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_, 1);
    layout->addWidget(unavailable_, 1);
    layout->addLayout(buttons);
    updateAvailability();
    if (available()) showPage(kHelpMainPage);
}

bool HelpWindow::available() const { return QFileInfo(QDir(folder_).filePath(kHelpMainPage)).isFile(); }

// Runs at construction and at each showPage, so pages that appear or vanish later are noticed at
// the next request. Back is only switched off here; the browser's backwardAvailable signal
// switches it on, as that depends on the history.
void HelpWindow::updateAvailability() {
    const bool ok = available();
    browser_->setVisible(ok);
    unavailable_->setVisible(!ok);
    if (!ok)
        unavailable_->setText(QString("Talvo online help is not available because its pages were not found in\n%1")
                                  .arg(QDir::toNativeSeparators(folder_)));
    contents_->setEnabled(ok);
    index_->setEnabled(ok);
    if (!ok) back_->setEnabled(false);
}

QUrl HelpWindow::pageUrl(const std::string& page) const {
    const HelpTarget target = splitHelpPage(page);
    QUrl url = QUrl::fromLocalFile(QDir(folder_).filePath(qs(target.file)));
    // The anchor is set apart from the path, because fromLocalFile would take a "#" as part of the
    // file name.
    if (!target.anchor.empty()) url.setFragment(qs(target.anchor));
    return url;
}

void HelpWindow::showPage(const std::string& page) {
    updateAvailability();
    if (!available()) return;
    const QUrl url = pageUrl(page);
    if (!browser_->inFolder(url)) {
        const QString file = qs(splitHelpPage(page).file);
        // One arg call fills the three places in a single pass, so a "%2" within a name stays as
        // it is.
        browser_->setHtml(QString("<h2>Page not found</h2><p>The help page <b>%1</b> is missing from the help folder "
                                  "%2.</p><p><a href=\"%3\">Contents</a></p>")
                              .arg(escaped(file), escaped(QDir::toNativeSeparators(folder_)),
                                   QUrl::fromLocalFile(QDir(folder_).filePath(kHelpMainPage)).toString()));
        return;
    }
    browser_->setSource(url);
}

void HelpWindow::request(uint32_t context, HelpKind kind) {
    if (kind == HelpKind::Quit) {
        close();
        return;
    }
    if (kind != HelpKind::Context) {
        showPage(kHelpMainPage);
        return;
    }
    // Asking for help inside the help window keeps the page being read.
    if (context == dialogContext(dlg::HelpWindow)) return;
    const std::optional<std::string> page = helpPageFor(context);
    if (!page) ui().message(missingHelpEntryText(context), MessageIcon::None);
    showPage(page.value_or(kHelpMainPage));
}

void HelpWindow::followLink(const QUrl& link) {
    if (isWebLink(link)) {
        if (openExternal_) openExternal_(link);
        else QDesktopServices::openUrl(link);
        return;
    }
    // Other schemes resolve to something that is no local file, so inFolder refuses them and the
    // click does nothing.
    const QUrl target = browser_->source().resolved(link);
    if (browser_->inFolder(target)) browser_->setSource(target);
}

}  // namespace talvo
