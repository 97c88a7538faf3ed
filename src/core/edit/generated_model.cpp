/*
 * Swaps the document's models for a single generated one inside one edit, which takes the old
 * models into its keeping.
 */
#include <memory>
#include <vector>

#include "edit/document.h"
#include "edit/document_edit.h"

namespace talvo {

void CVornCADDoc::takeGeneratedModel(std::unique_ptr<ElementList> model, const std::string& editName) {
    {
        DocumentEdit edit(*this, editName);
        for (std::unique_ptr<ElementList>& m : models_.takeModels()) edit.keepModel(std::move(m));
        model->setName(kUntitled);
        std::vector<std::unique_ptr<ElementList>> generated;
        generated.push_back(std::move(model));
        models_.putModels(std::move(generated));
        setFile(kUntitled, {});
        lastSavedMultiPart_ = false;
        editMode_ = true;
        editSubMode_ = kPlaceMode;
        resetStepsForActiveModel();
        edit.notify(HintNewContent);
    }
    // The block above has ended the edit by now, so both calls run after its destructor.
    refreshColorBar();
    fileStateChanged();
}

}  // namespace talvo
