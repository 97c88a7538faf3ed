#include "gui_test_support.h"

#include <QCoreApplication>

namespace talvo::test {

void settle() {
    for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
}

}  // namespace talvo::test
