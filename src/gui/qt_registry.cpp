/*
 * Adapts the core's Registry interface to a ProfileStore, turning UTF-8 views into QString and
 * back. Section and key names pass usableName before they reach the store: reads with an unusable
 * name give the caller's absent value, and writes return false and store nothing. The store is
 * borrowed and must outlive this object.
 */
#include "qt_registry.h"

#include <QString>

#include "profile_store.h"

namespace talvo {

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Section and key names that QSettings would read as a path or cannot keep.
bool usableName(std::string_view s) {
    // A slash would shift the border between section and key, since the two are joined with one.
    // The cast keeps UTF-8 bytes from 0x80 up from counting as negative, and so as control
    // characters.
    if (s.empty()) return false;
    for (char c : s)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

}  // namespace

int32_t QtRegistry::getInt(std::string_view section, std::string_view key, int32_t absent) const {
    if (!usableName(section) || !usableName(key)) return absent;
    return store_.getInt(text(section), text(key), absent);
}

std::string QtRegistry::getString(std::string_view section, std::string_view key, std::string_view absent) const {
    // contains() checks the names as well, so no separate test is needed here.
    if (!contains(section, key)) return std::string(absent);
    return store_.getString(text(section), text(key), text(absent)).toStdString();
}

bool QtRegistry::setInt(std::string_view section, std::string_view key, int32_t value) {
    if (!usableName(section) || !usableName(key)) return false;
    // The value is only handed to the store here; true does not mean that it is on disk.
    store_.setInt(text(section), text(key), value);
    return true;
}

bool QtRegistry::setString(std::string_view section, std::string_view key, std::string_view value) {
    if (!usableName(section) || !usableName(key)) return false;
    store_.setString(text(section), text(key), text(value));
    return true;
}

bool QtRegistry::commit() { return store_.sync(); }

bool QtRegistry::contains(std::string_view section, std::string_view key) const {
    return usableName(section) && usableName(key) && store_.contains(text(section), text(key));
}

}  // namespace talvo
