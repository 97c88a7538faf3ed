// The flags the document sends to its views with every change. One notification may combine
// several; a notification without any flag means that anything may have changed.
#pragma once

#include <cstdint>

namespace talvo {

using ViewHintSet = uint32_t;

enum ViewHint : uint32_t {
    HintAll = 0,                  // every view rebuilds
    HintSettings = 0x10000,       // the settings changed
    HintZoom = 0x20000,           // the low 16 bits carry a zoom percentage, 0 meaning fit
    HintIncremental = 0x40000,    // the model views may draw onto their current picture
    HintMode = 0x80000,           // view mode and edit mode were switched
    HintSelection = 0x100000,     // only the selection changed
    HintSnapshot = 0x200000,      // keep a copy of the picture: elements are about to be appended
    HintModelInfo = 0x400000,     // the active model's name or description changed
    HintNewContent = 0x800000,    // another file or model is shown
    HintSkipNext = 0x1000000,     // the model views ignore the next notification
    HintSubMode = 0x2000000,      // only the edit sub-mode changed
    HintNewFile = 0x4000000,      // with HintNewContent: a file was opened or a new one started
    HintRedraw = 0x10000000,      // the model views draw again; the element list ignores it
    HintRows = 0x20000000,        // properties of the selected elements changed
    HintLibrary = 0x40000000,     // the part library changed
    HintNames = 0x80000000,       // names or texts changed without geometry
};

}  // namespace talvo
