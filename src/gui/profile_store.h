// The user's stored settings as sections of keys, over QSettings (organisation "Kestrand",
// application "TALVO"). Texts, integers and binary blocks, as the window layout and the
// recent-file list need them. Missing or unreadable values give the caller's default.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QSettings;

namespace talvo {

inline constexpr const char* kOrganisation = "Kestrand";
inline constexpr const char* kApplication = "TALVO";
inline constexpr const char* kSettingsSection = "Settings";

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
    void setString(const QString& section, const QString& key, const QString& value);
    // A value that is not a whole number reads as the default.
    int getInt(const QString& section, const QString& key, int def) const;
    void setInt(const QString& section, const QString& key, int value);
    QByteArray getBinary(const QString& section, const QString& key) const;
    void setBinary(const QString& section, const QString& key, const QByteArray& value);
    void remove(const QString& section, const QString& key);
    // Writes pending changes to disk.
    void sync();
    QString fileName() const;

private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace talvo
