/*
 * Keeps typed values in QSettings under "section/key" names. The two constructors differ only in
 * where the values live; the other methods work the same on both. The getters read a QVariant and
 * check what it holds before converting, because a store may return a number as text.
 */
#include "profile_store.h"

#include <QSettings>

namespace talvo {

namespace {

QString path(const QString& section, const QString& key) { return section + "/" + key; }

}  // namespace

ProfileStore::ProfileStore() : settings_(std::make_unique<QSettings>(kOrganisation, kApplication)) {}

ProfileStore::ProfileStore(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

// Defined here, where QSettings is a complete type that the unique_ptr can delete.
ProfileStore::~ProfileStore() = default;

bool ProfileStore::contains(const QString& section, const QString& key) const {
    return settings_->contains(path(section, key));
}

QString ProfileStore::getString(const QString& section, const QString& key, const QString& def) const {
    QVariant v = settings_->value(path(section, key));
    // An empty stored text is still a value and comes back as such; only a missing one or one with
    // no text form gives the default.
    if (!v.isValid() || !v.canConvert<QString>()) return def;
    return v.toString();
}

void ProfileStore::setString(const QString& section, const QString& key, const QString& value) {
    settings_->setValue(path(section, key), value);
}

int ProfileStore::getInt(const QString& section, const QString& key, int def) const {
    QVariant v = settings_->value(path(section, key));
    if (!v.isValid()) return def;
    bool ok = false;
    // Read through text so that numbers and their written form are treated alike: " 12 " gives 12,
    // while "12.5" or a number too large for int gives the default.
    int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : def;
}

void ProfileStore::setInt(const QString& section, const QString& key, int value) {
    settings_->setValue(path(section, key), value);
}

QByteArray ProfileStore::getBinary(const QString& section, const QString& key) const {
    QVariant v = settings_->value(path(section, key));
    // The type is tested rather than converted, so a text under this key is not taken for a binary
    // block. A missing block and an empty one look the same to the caller.
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

void ProfileStore::setBinary(const QString& section, const QString& key, const QByteArray& value) {
    settings_->setValue(path(section, key), value);
}

void ProfileStore::remove(const QString& section, const QString& key) { settings_->remove(path(section, key)); }

void ProfileStore::sync() { settings_->sync(); }

QString ProfileStore::fileName() const { return settings_->fileName(); }

}  // namespace talvo
