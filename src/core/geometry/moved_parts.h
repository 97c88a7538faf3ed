// Upgrading the references to library parts that moved to a new file ("~Moved to NEW").
#pragma once

#include <vector>

namespace talvo {

class ElementList;

// The automatic upgrade of moved parts after a file was read, with the AutoPartUpgrade value
// (0 Off, 1 Ask, any other On). An answer to the question with "Don't ask again" ticked is
// kept in `setting`: 2 after Yes, 0 after No.
enum class UpgradeOutcome { Off, NothingMoved, Declined, Upgraded, Failed };
UpgradeOutcome upgradeMovedParts(const std::vector<ElementList*>& models, int& setting);

}  // namespace talvo
