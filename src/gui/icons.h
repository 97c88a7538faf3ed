// The program's pictures, drawn at run time: toolbar and menu icons for the commands (16 x 15
// pixels), the application icon, the logo of the About box and the splash picture.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace talvo {

// The icon of a command, or a null icon when it has none.
QIcon commandIcon(int id);
bool hasCommandIcon(int id);
// The icons of the element list's rows (9 x 12 pixels), by the index of views/element_rows.h.
QIcon elementIcon(int index);
QIcon applicationIcon();
QPixmap logoPixmap(int size);
QPixmap splashPixmap();

}  // namespace talvo
