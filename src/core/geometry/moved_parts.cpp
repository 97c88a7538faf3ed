/*
 * Runs the upgrade of moved parts over a set of models and tells the user the result. The setting
 * and a search for moved parts come before the question, so nobody is asked without need.
 */
#include "geometry/moved_parts.h"

#include <algorithm>

#include "common/context.h"
#include "common/ui.h"
#include "geometry/element_list.h"
#include "library/scan.h"

namespace talvo {

namespace {

// Asks whether to upgrade; a remembered answer becomes the setting.
bool upgradeWanted(int& setting) {
    if (setting != 1) return true;
    bool dontAsk = false;
    const bool yes = ui().askQuestionOnce(kUpgradeQuestion, dontAsk);
    if (dontAsk) setting = yes ? 2 : 0;
    return yes;
}

}  // namespace

UpgradeOutcome upgradeMovedParts(const std::vector<ElementList*>& models, int& setting) {
    if (setting == 0) return UpgradeOutcome::Off;
    const bool moved = std::any_of(models.begin(), models.end(), [](const ElementList* m) { return m && m->hasMovedParts(); });
    if (!moved) return UpgradeOutcome::NothingMoved;
    if (!upgradeWanted(setting)) return UpgradeOutcome::Declined;
    // A model that fails does not stop the loop: the remaining ones are still upgraded, but the
    // outcome is Failed even if they succeed.
    bool ok = true;
    for (ElementList* m : models)
        if (m && !m->upgradeMovedParts()) ok = false;
    if (!ok) {
        ui().message(kUpgradeFailed, MessageIcon::Error);
        return UpgradeOutcome::Failed;
    }
    ui().message(kUpgradeDone, MessageIcon::Information);
    return UpgradeOutcome::Upgraded;
}

}  // namespace talvo
