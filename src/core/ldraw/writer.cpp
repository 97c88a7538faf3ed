#include "ldraw/writer.h"

#include "color/color_table.h"
#include "common/text_file.h"
#include "geometry/element_list.h"

namespace talvo {

bool writeModel(const ElementList& model, std::string& out) {
    bool coloursWritten = false;
    for (const ElementPtr& e : model.elements()) {
        if (!e) continue;
        if (!coloursWritten && e->type != TYPE_COMMENT) {
            writeColorStatements(model.colors, out);  // its result does not decide the save
            coloursWritten = true;
        }
        if (!e->write(out)) return false;
    }
    // A model of comments alone still keeps colours it defines itself: they follow the
    // comments rather than being dropped.
    if (!coloursWritten && !model.colors.isShared()) writeColorStatements(model.colors, out);
    out += "0\n";
    return true;
}

bool saveModelFile(const ElementList& model, const std::filesystem::path& path, std::string* error) {
    std::string text;
    if (!writeModel(model, text)) {
        if (error) *error = path.string() + ": not written (the model holds an element without a file form)";
        return false;
    }
    std::string why;
    if (!writeTextFileAtomic(path, text, true, why)) {
        if (error) *error = why;
        return false;
    }
    return true;
}

}  // namespace talvo
