#pragma once

// Where guides come from: the addresses a subscription's header names
// (x-tvg-url or url-tvg, one or several separated by commas) and those the
// user adds, kept in the settings.

#include <QString>
#include <QStringList>

namespace kestova {

class SettingsStore;

// The settings key of the user's guide addresses, one a line.
inline constexpr char GuideAddressesKey[] = "Guide/Addresses";

// The http and https addresses of header values, each split at its commas,
// in order and each once; anything else is left out.
QStringList splitGuideAddresses(const QStringList &headerValues);

// A subscription's addresses first, then the user's, each once.
QStringList combineGuideAddresses(const QStringList &fromSubscriptions, const QStringList &fromUser);

// An http or https address with a host, trimmed; empty for anything else.
QString normalGuideAddress(const QString &text);

// The addresses the user added, in the order added.
class UserGuideAddresses
{
public:
    explicit UserGuideAddresses(SettingsStore &settings) : m_settings(settings) {}

    QStringList addresses() const;
    // False (and nothing stored) for text that is no http or https
    // address, or one listed already.
    bool add(const QString &address);
    // False when it was not listed.
    bool remove(const QString &address);

private:
    void store(const QStringList &addresses);

    SettingsStore &m_settings;
};

} // namespace kestova
