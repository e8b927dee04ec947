/*
 * QtSettingsStore keeps values in a QSettings INI file, either the per-user one or a given path.
 * value() turns a missing key into nullopt, setString() stores text, and sync() flushes and
 * reports failure.
 */
#include "platform/SettingsStore.h"

#include <QSettings>

namespace kestova {

QtSettingsStore::QtSettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("Orvane"), QStringLiteral("Kestova")))
{
}

QtSettingsStore::QtSettingsStore(const QString &iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

QtSettingsStore::~QtSettingsStore() = default;

QString QtSettingsStore::fileName() const
{
    return m_settings->fileName();
}

std::optional<QVariant> QtSettingsStore::value(const QString &key) const
{
    // Checking contains() first means a stored empty string still reads as present, while an
    // absent key gives nothing.
    if (!m_settings->contains(key))
        return std::nullopt;
    return m_settings->value(key);
}

void QtSettingsStore::setString(const QString &key, const QString &text)
{
    m_settings->setValue(key, text);
}

bool QtSettingsStore::sync()
{
    m_settings->sync();
    // Status is read after the flush, so a write that could not reach the file returns false.
    return m_settings->status() == QSettings::NoError;
}

} // namespace kestova
