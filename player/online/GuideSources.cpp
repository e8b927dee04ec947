#include "online/GuideSources.h"

#include "platform/SettingsStore.h"

#include <QUrl>

namespace kestova {

QString normalGuideAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    // StrictMode makes a malformed address invalid instead of repairing it; the scheme is compared
    // lower-cased, but the text returned is the trimmed input, not the URL's own form.
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return {};
    return trimmed;
}

QStringList splitGuideAddresses(const QStringList &headerValues)
{
    QStringList out;
    for (const QString &value : headerValues) {
        for (const QString &part : value.split(u',')) {
            const QString address = normalGuideAddress(part);
            if (!address.isEmpty() && !out.contains(address))
                out << address;
        }
    }
    return out;
}

QStringList combineGuideAddresses(const QStringList &fromSubscriptions, const QStringList &fromUser)
{
    QStringList out;
    for (const QStringList *list : {&fromSubscriptions, &fromUser})
        for (const QString &address : *list)
            if (!address.isEmpty() && !out.contains(address))
                out << address;
    return out;
}

QStringList UserGuideAddresses::addresses() const
{
    const std::optional<QVariant> stored = m_settings.value(QString::fromLatin1(GuideAddressesKey));
    // A missing or non-string value reads as no addresses; lines that fail the check are skipped,
    // so the next store drops them from the settings.
    if (!SettingsStore::isString(stored))
        return {};
    QStringList out;
    for (const QString &line : stored->toString().split(u'\n')) {
        const QString address = normalGuideAddress(line);
        if (!address.isEmpty() && !out.contains(address))
            out << address;
    }
    return out;
}

bool UserGuideAddresses::add(const QString &address)
{
    const QString normal = normalGuideAddress(address);
    QStringList list = addresses();
    if (normal.isEmpty() || list.contains(normal))
        return false;
    list << normal;
    store(list);
    return true;
}

bool UserGuideAddresses::remove(const QString &address)
{
    QStringList list = addresses();
    // Matched on trimmed text exactly, with no scheme or case normalising.
    if (!list.removeOne(address.trimmed()))
        return false;
    store(list);
    return true;
}

void UserGuideAddresses::store(const QStringList &addresses)
{
    m_settings.setString(QString::fromLatin1(GuideAddressesKey), addresses.join(u'\n'));
    // Each change is stored and synced at once, not batched.
    m_settings.sync();
}

} // namespace kestova
