/*
 * Keeps a QTreeWidget in step with a PartTree, which holds the groups and their handles. build()
 * runs when the pane is first shown, or at a notification that finds a rebuild pending; it creates
 * the group items and has fillGroup() add their entries in the order of the content, so that a
 * position there is also a child index. Typing in the filter field hides or shows existing items
 * through applyFilter() instead of creating new ones. Selection changes are held back while
 * building_ is set and otherwise reach the handler through the event queue. Menu commands change
 * the favorites or run a search that ends in selectHandle().
 */
#include "part_tree_view.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/settings.h"
#include "common/context.h"
#include "drag_record.h"
#include "library/part_index.h"
#include "part_dialogs.h"

namespace talvo {

namespace {

// Entries carry a handle and group items a group number, each under its own role. A role that was
// never set reads as 0, which is how the two kinds are told apart.
constexpr int kHandleRole = Qt::UserRole;
constexpr int kGroupRole = Qt::UserRole + 1;

PartHandle itemHandle(const QTreeWidgetItem* item) {
    return item ? static_cast<PartHandle>(item->data(0, kHandleRole).toULongLong()) : 0;
}

int itemGroup(const QTreeWidgetItem* item) { return item ? item->data(0, kGroupRole).toInt() : 0; }

// The group an item belongs to: its own number for a group item, else its parent's.
int groupOf(const QTreeWidgetItem* item) {
    if (!item) return 0;
    // The item above the letter groups has neither value, so it gives group 0.
    if (itemHandle(item) == 0) return itemGroup(item);
    return itemGroup(item->parent());
}

// An entry of a part: its tip names the file and the whole description (partCaption), as the
// status bar does for the preview's cells.
class PartEntry : public QTreeWidgetItem {
public:
    explicit PartEntry(const QString& text) : QTreeWidgetItem(QStringList{text}) {}
    QVariant data(int column, int role) const override {
        if (role != Qt::ToolTipRole) return QTreeWidgetItem::data(column, role);
        const PartIndexEntry* e = partIndex().entry(itemHandle(this));
        return e ? QString::fromStdString(partCaption(*e)) : QVariant();
    }
};

void setShown(QTreeWidgetItem* item, bool shown) {
    if (item->isHidden() == shown) item->setHidden(!shown);
}

struct MenuEntry {
    int id;
    const char* text;
};
constexpr MenuEntry kMenu[] = {{treecmd::Find, "&Find..."},
                               {treecmd::FindAgain, "F&ind again"},
                               {0, nullptr},
                               {treecmd::AddFavorite, "&Add to favorites"},
                               {treecmd::RemoveFavorite, "&Remove from favorites"},
                               {treecmd::RemoveAllFavorites, "Remove all &favorites"}};

}  // namespace

// The tree control: entries with a handle are dragged as a library part, group items not.
class PartTreeWidget : public QTreeWidget {
public:
    explicit PartTreeWidget(QWidget* parent) : QTreeWidget(parent) {
        setHeaderHidden(true);
        setRootIsDecorated(true);
        setUniformRowHeights(true);
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setContextMenuPolicy(Qt::CustomContextMenu);
        // Long descriptions are not cut at the pane's edge: the column is as wide as its
        // widest entry shown and the tree scrolls sideways.
        header()->setStretchLastSection(false);
        header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }

    std::function<void(PartHandle)> dragRunner;

protected:
    void startDrag(Qt::DropActions) override {
        const PartHandle h = itemHandle(currentItem());
        if (h == 0) return;
        if (dragRunner) dragRunner(h);
        else dragLibraryPart(this, h);
    }
};

CVCTreeView::CVCTreeView(QWidget* parent) : QWidget(parent), content_(partIndex()) {
    filter_ = new QLineEdit(this);
    filter_->setObjectName("partFilter");
    filter_->setPlaceholderText("Filter parts");
    filter_->setClearButtonEnabled(true);
    tree_ = new PartTreeWidget(this);
    tree_->setObjectName("partTree");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(filter_);
    layout->addWidget(tree_, 1);
    prompt_ = [this](PartSearch& s) { return SearchPartDialog::ask(this, s); };

    connect(filter_, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { currentChanged(item); });
    connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        std::unique_ptr<QMenu> menu = contextMenu(tree_->itemAt(at));
        menu->exec(tree_->viewport()->mapToGlobal(at));
    });
}

CVCTreeView::~CVCTreeView() { attachDocument(nullptr); }

QTreeWidget* CVCTreeView::tree() const { return tree_; }

void CVCTreeView::setDragRunner(std::function<void(PartHandle)> f) { tree_->dragRunner = std::move(f); }

void CVCTreeView::attachDocument(CVornCADDoc* doc) {
    // Leaves the old document before joining the new one, so the view is registered with one at
    // most; the destructor passes null to leave the last.
    if (doc_) doc_->removeView(this);
    doc_ = doc;
    if (doc_) doc_->addView(this);
}

void CVCTreeView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!built_) build();
}

// ---- building

void CVCTreeView::build() {
    // Clearing the tree changes the current item. The flag keeps currentChanged() quiet meanwhile
    // and lets applyFilter() run although built_ is not yet set the first time.
    building_ = true;
    tree_->clear();
    // clear() has deleted the items, so the old pointers are dropped at once. The extra slot lets
    // the group number, which starts at 1, serve as the index.
    groupItems_.assign(kPartGroupCount + 1, nullptr);
    content_.build(settings().favorites);
    // The order of creation is the order on screen: groups 1 to 6, the parent item with the letter
    // groups under it, then the models up to the document.
    for (int g = 1; g <= 6; ++g) addGroupItem(nullptr, g);
    otherParts_ = new QTreeWidgetItem(tree_, {kOtherPartsLabel});
    otherParts_->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    for (int g = kFirstLetterGroup; g <= kOtherGroup; ++g) addGroupItem(otherParts_, g);
    for (int g = kModelsGroup; g <= kDocumentGroup; ++g) addGroupItem(nullptr, g);
    activeFilter_ = PartFilter(filter_->text().toStdString());
    for (int g = 1; g <= kPartGroupCount; ++g) fillGroup(g);
    applyFilter();
    built_ = true;
    rebuildPending_ = false;
    building_ = false;
}

void CVCTreeView::addGroupItem(QTreeWidgetItem* parent, int group) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    const std::string_view label = groupLabel(group);
    item->setText(0, QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())));
    item->setData(0, kGroupRole, group);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    groupItems_[static_cast<size_t>(group)] = item;
}

void CVCTreeView::fillGroup(int group) {
    QTreeWidgetItem* parent = groupItem(group);
    if (!parent) return;
    // Saved and restored rather than cleared, as build() calls this with the flag already set and
    // still needs it afterwards.
    const bool wasBuilding = building_;
    building_ = true;
    // The old items are deleted here, so no pointer to an entry of this group may be kept across a
    // refill.
    qDeleteAll(parent->takeChildren());
    const PartIndex& index = partIndex();
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<qsizetype>(content_.itemCountOfGroup(group)));
    for (PartHandle h : content_.items(group)) {
        const std::string* d = index.description(h);
        auto* item = new PartEntry(d ? QString::fromStdString(*d) : QString());
        item->setData(0, kHandleRole, static_cast<qulonglong>(h));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        if (!activeFilter_.empty() && !activeFilter_.matches(index, h)) item->setHidden(true);
        children.append(item);
    }
    parent->addChildren(children);
    building_ = wasBuilding;
}

QTreeWidgetItem* CVCTreeView::groupItem(int group) const {
    return group >= 1 && group <= kPartGroupCount && !groupItems_.empty() ? groupItems_[static_cast<size_t>(group)]
                                                                          : nullptr;
}

// ---- filter

// Shows the group's items that pass the filter, and the group when any does (or the filter is
// empty), opened while a filter is typed; the number of items shown.
int CVCTreeView::showMatches(QTreeWidgetItem* group) {
    const bool all = activeFilter_.empty();
    int shown = 0;
    for (int k = 0; k < group->childCount(); ++k) {
        QTreeWidgetItem* item = group->child(k);
        const bool show = all || activeFilter_.matches(partIndex(), itemHandle(item));
        setShown(item, show);
        shown += show ? 1 : 0;
    }
    // With a filter that 2 of 5 entries pass, the group is shown and opened and 2 is returned;
    // with no match it is hidden. An empty filter shows the group but leaves it expanded or
    // collapsed as it is.
    setShown(group, all || shown > 0);
    if (!all && shown > 0 && !group->isExpanded()) group->setExpanded(true);
    return shown;
}

void CVCTreeView::applyFilter() {
    // Before the first build groupItem() gives null, which showMatches() would dereference. Text
    // typed that early is picked up by build().
    if (!built_ && !building_) return;
    activeFilter_ = PartFilter(filter_->text().toStdString());
    int others = 0;
    for (int g = 1; g <= kPartGroupCount; ++g) {
        const int shown = showMatches(groupItem(g));
        // The letter groups hang under one parent item, which must be visible for them to be seen:
        // counts of 0, 3 and 1 add up to 4 and keep it shown.
        if (isOtherPartsGroup(g)) others += shown;
    }
    const bool all = activeFilter_.empty();
    setShown(otherParts_, all || others > 0);
    if (!all && others > 0) otherParts_->setExpanded(true);
    if (QTreeWidgetItem* current = tree_->currentItem(); current && !current->isHidden())
        tree_->scrollToItem(current);
    if (filtered_) filtered_();
}

std::vector<PartHandle> CVCTreeView::shownItems(int group) const {
    if (activeFilter_.empty()) return content_.items(group);
    std::vector<PartHandle> out;
    const PartIndex& index = partIndex();
    for (PartHandle h : content_.items(group))
        if (activeFilter_.matches(index, h)) out.push_back(h);
    return out;
}

int CVCTreeView::firstShownGroup() const {
    for (int g : groupsInTreeOrder())
        if (!shownItems(g).empty()) return g;
    return 0;
}

// ---- selection

std::pair<int, PartHandle> CVCTreeView::selection() const {
    QTreeWidgetItem* item = tree_->currentItem();
    return {groupOf(item), itemHandle(item)};
}

void CVCTreeView::currentChanged(QTreeWidgetItem* item) {
    if (building_ || !selected_) return;
    const int g = groupOf(item);
    const PartHandle h = itemHandle(item);
    // Group and handle are copied, since the item may be deleted before the posted call runs. The
    // call is dropped when this view is destroyed first, and the handler is tested again because
    // it may have been replaced by then.
    QMetaObject::invokeMethod(this, [this, g, h] { if (selected_) selected_(g, h); }, Qt::QueuedConnection);
}

bool CVCTreeView::selectHandle(PartHandle h) {
    const std::optional<PartTreeItem> at = content_.firstItemWith(h);
    QTreeWidgetItem* group = at ? groupItem(at->group) : nullptr;
    QTreeWidgetItem* item = group ? group->child(static_cast<int>(at->position)) : nullptr;
    if (!item) return false;
    // Clearing the field runs applyFilter() at once through textChanged, so the item is visible
    // again before it is made current.
    if (item->isHidden()) filter_->clear();
    tree_->setCurrentItem(item);
    tree_->scrollToItem(item);
    return true;
}

// ---- context menu

bool CVCTreeView::commandEnabled(int id, PartHandle target) const {
    switch (id) {
        case treecmd::Find: return true;
        // lastFound is 0 until a search succeeds and again after one fails, so there is a hit to
        // continue from whenever this is enabled.
        case treecmd::FindAgain: return search_.lastFound != 0;
        case treecmd::AddFavorite: return content_.canAddFavorite(target);
        case treecmd::RemoveFavorite: return content_.isFavorite(target);
        case treecmd::RemoveAllFavorites: return !content_.favorites().empty();
        default: return false;
    }
}

std::unique_ptr<QMenu> CVCTreeView::contextMenu(QTreeWidgetItem* target) {
    auto menu = std::make_unique<QMenu>(this);
    const PartHandle h = itemHandle(target);
    for (const MenuEntry& e : kMenu) {
        if (e.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(e.text);
        a->setData(e.id);
        a->setEnabled(commandEnabled(e.id, h));
        // The action captures the handle instead of the item, which a refill might delete while
        // the menu is open.
        connect(a, &QAction::triggered, this, [this, id = e.id, h] { runCommand(id, h); });
    }
    return menu;
}

void CVCTreeView::runCommand(int id, PartHandle target) {
    // Checked again because callers can come here without the menu, and the favorites may have
    // changed since the menu was made.
    if (!commandEnabled(id, target)) return;
    switch (id) {
        case treecmd::Find: find(false); break;
        case treecmd::FindAgain: find(true); break;
        case treecmd::AddFavorite:
            if (content_.addFavorite(target)) favoritesChanged();
            break;
        case treecmd::RemoveFavorite:
            if (content_.removeFavorite(target)) favoritesChanged();
            break;
        case treecmd::RemoveAllFavorites:
            if (!ui().askYesNo(kRemoveAllFavoritesQuestion)) break;
            content_.removeAllFavorites();
            favoritesChanged();
            break;
        default: break;
    }
}

void CVCTreeView::favoritesChanged() {
    fillGroup(kFavoritesGroup);
    // Needed after the refill: the new entries have to be tested against the filter, and the
    // favorites item is shown or hidden by how many pass.
    applyFilter();
    settings().favorites = content_.favoritesSetting();
    settings().save();
}

void CVCTreeView::find(bool again) {
    PartHandle after = search_.lastFound;
    if (!again) {
        // The prompt edits a copy, so a cancelled dialog leaves the last search, and with it Find
        // again, as it was.
        PartSearch s = search_;
        if (!prompt_ || !prompt_(s)) return;
        search_ = s;
        after = 0;
    }
    const PartHandle h = findPart(partIndex(), search_, after);
    // A hit counts only when its item could also be selected. Otherwise 0 is stored, which
    // disables Find again until a new search succeeds, and a beep tells the user.
    search_.lastFound = h != 0 && selectHandle(h) ? h : 0;
    if (search_.lastFound == 0) ui().beep();
}

// ---- the document

bool CVCTreeView::documentGroupCurrent() const {
    const QTreeWidgetItem* group = groupItem(kDocumentGroup);
    const std::vector<PartHandle>& handles = content_.items(kDocumentGroup);
    if (!group || group->childCount() != static_cast<int>(handles.size())) return false;
    for (int k = 0; k < group->childCount(); ++k) {
        const std::string* d = partIndex().description(handles[static_cast<size_t>(k)]);
        if (!d || group->child(k)->text(0) != QString::fromStdString(*d)) return false;
    }
    return true;
}

void CVCTreeView::onUpdate(ViewHintSet hint) {
    // The library notification itself does not build; the flag stays set until a different hint
    // arrives, and build() then clears it.
    if (rebuildPending_ && hint != HintLibrary) {
        build();
        return;
    }
    if (!built_) return;
    if (hint == HintAll || (hint & (HintNewContent | HintModelInfo))) {
        content_.refreshDocumentGroup();
        // A refill deletes the entries and with them a selection in this group, so it is skipped
        // while the texts still agree.
        if (!documentGroupCurrent()) fillGroup(kDocumentGroup);
    }
}

}  // namespace talvo
