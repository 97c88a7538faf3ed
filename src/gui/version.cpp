/*
 * Turns the build's optional version macro into display text; null, empty and blank input all give
 * the placeholder.
 */
#include "version.h"

namespace talvo {

QString versionTextFrom(const char* buildVersion) {
    QString v = buildVersion ? QString::fromUtf8(buildVersion).trimmed() : QString();
    return v.isEmpty() ? QStringLiteral("??.??") : v;
}

QString versionText() {
#ifdef TALVO_VERSION
    return versionTextFrom(TALVO_VERSION);
#else
    return versionTextFrom(nullptr);
#endif
}

}  // namespace talvo
