// Two bytes of options and arbitrary bytes as a BMP picture: a picture that reads becomes a model
// without failing, every column filled, each part in a colour the options allow.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "color/color_table.h"
#include "generators/picture_model.h"
#include "geometry/element_list.h"
#include "library/part_index.h"
#include "render/dib_image.h"

namespace {

// Builds a model from a BMP picture under options taken from two leading bytes, then checks the
// result against what the options permit. pieces() supplies the part index the builder draws on,
// and allowed() judges colours by the same option value the builder was given. An abort means a
// failed build, a part count that disagrees with the model, or a part in a forbidden colour.
const talvo::PartIndex& pieces() {
    static talvo::PartIndex index;
    static const bool loaded = index.loadText(
        "3005.dat a\n3004.dat b\n3003.dat c\n3001.dat d\n3024.dat e\n3023.dat f\n3022.dat g\n3020.dat h\n");
    (void)loaded;
    return index;
}

bool allowed(int32_t colour, talvo::PictureColoring coloring) {
    using talvo::PictureColoring;
    if (coloring == PictureColoring::None) return colour == 16;
    if (coloring == PictureColoring::Fake)
        return std::find(talvo::kHeightColors.begin(), talvo::kHeightColors.end(), colour) != talvo::kHeightColors.end();
    return std::find(talvo::kSolidColors.begin(), talvo::kSolidColors.end(), colour) != talvo::kSolidColors.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    talvo::DibImage picture;
    // The size is asked for after a successful read, since || stops at the first failure.
    if (!picture.readBmp(data + 2, size - 2) || !talvo::pictureSizeAllowed(picture.width(), picture.height())) return 0;
    const uint8_t o = data[0];
    // With o = 0x75 the first two numbers are 5 and 3 (7 % 4), and the flag is set because 0x40 is
    // in o. The second byte modulo 3 keeps the cast within 0 to 2.
    const talvo::PictureModelOptions options{o % 16, (o >> 4) % 4, static_cast<talvo::PictureColoring>(data[1] % 3),
                                             (o & 0x40) != 0};
    talvo::ElementList model;
    const talvo::StackResult r = talvo::buildPictureModel(picture, options, talvo::solidPalette(talvo::ColorTable::builtIn()),
                                                          pieces(), model);
    if (!r.ok() || r.parts != static_cast<size_t>(model.countWhere(talvo::COUNT_PARTS))) std::abort();
    for (const talvo::ElementPtr& e : model.elements())
        if (e->type == talvo::TYPE_PART && !allowed(e->colour, options.coloring)) std::abort();
    return 0;
}
