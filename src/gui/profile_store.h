// The user's stored settings as sections of keys, over QSettings (organisation "Kestrand",
// application "TALVO"). Texts, integers and binary blocks, as the window layout and the
// recent-file list need them. Missing or unreadable values give the caller's default.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>
#include <memory>

#include "app/registry.h"

class QSettings;

namespace talvo {

inline constexpr const char* kOrganisation = "Kestrand";
inline constexpr const char* kApplication = "TALVO";

class ProfileStore {
public:
    // The user's own settings.
    ProfileStore();
    // Settings kept in the given INI file (tests, or a portable set-up).
    explicit ProfileStore(const QString& iniFile);
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    bool contains(const QString& section, const QString& key) const;
    QString getString(const QString& section, const QString& key, const QString& def = {}) const;
    void setString(const QString& section, const QString& key, const QString& text);
    // A value that is not a whole number reads as the default.
    int getInt(const QString& section, const QString& key, int def) const;
    void setInt(const QString& section, const QString& key, int number);
    QByteArray getBinary(const QString& section, const QString& key) const;
    void setBinary(const QString& section, const QString& key, const QByteArray& bytes);
    void remove(const QString& section, const QString& key);
    // Writes pending changes to disk; false when the file could not be written.
    bool sync();
    QString fileName() const;

    // Read only: values set from now on are kept in memory for this run and never reach the
    // file (a run that must leave the stored settings alone).
    void setReadOnly(bool on) { readOnly_ = on; }
    bool readOnly() const { return readOnly_; }

private:
    QVariant value(const QString& section, const QString& key) const;
    void put(const QString& section, const QString& key, const QVariant& v);

    std::unique_ptr<QSettings> settings_;
    bool readOnly_ = false;
    QMap<QString, QVariant> overlay_;  // read only: what was set (an invalid value: removed)
};

}  // namespace talvo
