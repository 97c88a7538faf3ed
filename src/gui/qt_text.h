// The core's texts (UTF-8 std::string) as Qt's.
#pragma once

#include <QString>
#include <string>

namespace talvo {

// A text of the core as a QString, read as UTF-8.
inline QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace talvo
