#include "profile_store.h"

#include <QSettings>

namespace talvo {

namespace {

QString path(const QString& section, const QString& key) { return section + "/" + key; }

}  // namespace

ProfileStore::ProfileStore() : settings_(std::make_unique<QSettings>(kOrganisation, kApplication)) {}

ProfileStore::ProfileStore(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

ProfileStore::~ProfileStore() = default;

QVariant ProfileStore::value(const QString& section, const QString& key) const {
    const QString p = path(section, key);
    auto it = overlay_.find(p);
    return it != overlay_.end() ? *it : settings_->value(p);
}

void ProfileStore::put(const QString& section, const QString& key, const QVariant& v) {
    if (readOnly_) overlay_.insert(path(section, key), v);
    else if (v.isValid()) settings_->setValue(path(section, key), v);
    else settings_->remove(path(section, key));
}

bool ProfileStore::contains(const QString& section, const QString& key) const {
    return value(section, key).isValid();
}

QString ProfileStore::getString(const QString& section, const QString& key, const QString& def) const {
    QVariant v = value(section, key);
    if (!v.isValid()) return def;
    // A hand-written value with commas and no quotes reads as a list: it was one text.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(',');
    if (!v.canConvert<QString>()) return def;
    return v.toString();
}

void ProfileStore::setString(const QString& section, const QString& key, const QString& text) {
    put(section, key, text);
}

int ProfileStore::getInt(const QString& section, const QString& key, int def) const {
    QString t = getString(section, key);
    if (t.isNull()) return def;
    bool ok = false;
    int n = t.trimmed().toInt(&ok);
    return ok ? n : def;
}

void ProfileStore::setInt(const QString& section, const QString& key, int number) { put(section, key, number); }

QByteArray ProfileStore::getBinary(const QString& section, const QString& key) const {
    QVariant v = value(section, key);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

void ProfileStore::setBinary(const QString& section, const QString& key, const QByteArray& bytes) {
    put(section, key, bytes);
}

void ProfileStore::remove(const QString& section, const QString& key) { put(section, key, QVariant()); }

bool ProfileStore::sync() {
    if (readOnly_) return true;
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

QString ProfileStore::fileName() const { return settings_->fileName(); }

}  // namespace talvo
