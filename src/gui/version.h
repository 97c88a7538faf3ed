// The program's version as shown to the user.
#pragma once

#include <QString>

namespace talvo {

// The version of this build, or "??.??" when the build carries none.
QString versionText();
// The same rule for a given build version text.
QString versionTextFrom(const char* buildVersion);

}  // namespace talvo
