// The pane of the part library tree (top left of the main window): a filter field above the
// tree of the library's parts in their groups, the library's models, the favorites and the
// document's sub-models. Selecting an entry shows it in the part preview; an entry can be
// dragged into a model pane or the element list; the context menu finds parts and keeps the
// favorites (the setting "Favorites").
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "edit/document.h"
#include "library/part_tree.h"

class QLineEdit;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace talvo {

class PartTreeWidget;

// The commands of the tree's context menu.
namespace treecmd {
inline constexpr int Find = 32846;
inline constexpr int AddFavorite = 32847;
inline constexpr int RemoveFavorite = 32848;
inline constexpr int FindAgain = 32849;
inline constexpr int RemoveAllFavorites = 32850;
}  // namespace treecmd

inline constexpr const char* kRemoveAllFavoritesQuestion = "Realy remove all favorites?";

class CVCTreeView : public QWidget, public DocumentView {
public:
    explicit CVCTreeView(QWidget* parent = nullptr);
    ~CVCTreeView() override;

    // The tree follows this document's sub-models; null detaches it.
    void attachDocument(CVornCADDoc* doc);
    // Fills the tree from the part index and the setting "Favorites". Done when the pane is
    // first shown and again at the first notification after the library changed.
    void build();
    bool built() const { return built_; }
    const PartTree& content() const { return content_; }

    // Told (posted, after the tree's own handling) the group and the handle of each newly
    // selected item: the group of the item itself or of its parent (0: none), the handle 0 for
    // group items.
    void setSelectionHandler(std::function<void(int group, PartHandle h)> f) { selected_ = std::move(f); }
    // Told when the filter changes what the tree shows.
    void setFilterHandler(std::function<void()> f) { filtered_ = std::move(f); }
    // The items of a group as the tree shows them: those passing the filter.
    std::vector<PartHandle> shownItems(int group) const;
    // The first group in the tree's order that shows an item, 0 when none does.
    int firstShownGroup() const;
    // The group and handle of the selected item (0, 0 for none).
    std::pair<int, PartHandle> selection() const;
    // Selects the first item carrying the handle (clearing a filter that hides it).
    bool selectHandle(PartHandle h);

    // The context menu for a target item (null: none), its commands enabled as they apply.
    std::unique_ptr<QMenu> contextMenu(QTreeWidgetItem* target);
    bool commandEnabled(int id, PartHandle target) const;
    // Runs a command of the context menu on a target.
    void runCommand(int id, PartHandle target);
    // How Find asks for the search (the "Search Part" dialog; tests replace it).
    void setSearchPrompt(std::function<bool(PartSearch&)> f) { prompt_ = std::move(f); }
    const PartSearch& search() const { return search_; }

    // What runs the drag of an entry (by default a drag and drop with the program's own
    // payload); tests replace it.
    void setDragRunner(std::function<void(PartHandle)> f);

    QTreeWidget* tree() const;
    QLineEdit* filterField() const { return filter_; }
    // The item of a group (null for numbers outside 1..36).
    QTreeWidgetItem* groupItem(int group) const;

    void onUpdate(ViewHintSet hint) override;
    void onPartTreeRebuild() override { rebuildPending_ = true; }

    QSize sizeHint() const override { return {100, 200}; }
    QSize minimumSizeHint() const override { return {10, 10}; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The item of a group (its items come with fillGroup), under the parent or at the root.
    void addGroupItem(QTreeWidgetItem* parent, int group);
    void fillGroup(int group);
    void applyFilter();
    int showMatches(QTreeWidgetItem* group);
    void currentChanged(QTreeWidgetItem* item);
    void find(bool again);
    void favoritesChanged();
    // Whether the document group's items show the index's sub-models.
    bool documentGroupCurrent() const;

    PartTreeWidget* tree_;
    QLineEdit* filter_;
    std::vector<QTreeWidgetItem*> groupItems_;  // by group number, 0 unused
    QTreeWidgetItem* otherParts_ = nullptr;
    PartTree content_;
    PartFilter activeFilter_;
    PartSearch search_;
    CVornCADDoc* doc_ = nullptr;
    bool built_ = false;
    bool building_ = false;
    bool rebuildPending_ = false;
    std::function<void(int, PartHandle)> selected_;
    std::function<void()> filtered_;
    std::function<bool(PartSearch&)> prompt_;
};

}  // namespace talvo
