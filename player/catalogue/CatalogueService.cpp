/*
 * Keeps the program's channel catalogue and an optional view shown in its place. reload rebuilds
 * the catalogue from the program directory's lists, setCatalogue installs one directly, and
 * showView and showMakersCatalogue switch what is shown. Each of these emits changed, except
 * showMakersCatalogue when no view is shown. moveTo only redirects where the next reload reads.
 */
#include "catalogue/CatalogueService.h"

#include "catalogue/CatalogueLog.h"
#include "catalogue/ChannelListReading.h"
#include "platform/ProgramDirectory.h"

namespace kestova {

CatalogueService::CatalogueService(QString programDirectory, QString userDataDirectory, const LocaleRule &rule,
                                   QObject *parent)
    : QObject(parent)
    , m_programDirectory(std::move(programDirectory))
    , m_userDataDirectory(std::move(userDataDirectory))
    , m_rule(rule)
{
}

QString CatalogueService::listWriteDirectory() const
{
    return kestova::listWriteDirectory(m_programDirectory, m_userDataDirectory);
}

void CatalogueService::reload()
{
    const ChannelLists lists = readChannelLists(m_programDirectory);
    ChannelCatalogue catalogue;
    // An unusable tv.zqv leaves the new catalogue empty, with no channels or list settings, yet it
    // still replaces the old one.
    if (lists.usable) {
        catalogue.setChannels(parseChannels(lists.recordText, lists.scrambledFrom));
        catalogue.setListSettings(
            {lists.versionTag, lists.siteAddress, lists.updateAddress, lists.reserved4, lists.reserved5});
    }
    qCDebug(lcCatalogue) << "catalogue read from" << m_programDirectory << ":" << catalogue.count() << "channels"
                         << (lists.usable ? "" : "(tv.zqv unusable)");
    setCatalogue(std::move(catalogue), lists.usable);
}

void CatalogueService::moveTo(const QString &folder)
{
    if (folder == m_programDirectory)
        return;
    qCInfo(lcCatalogue) << "the lists are read from" << folder << "from now on";
    m_programDirectory = folder;
}

void CatalogueService::setCatalogue(ChannelCatalogue catalogue, bool usable)
{
    m_catalogue = std::move(catalogue);
    m_usable = usable;
    Q_EMIT changed();
}

void CatalogueService::showView(const QString &key, std::vector<Channel> channels)
{
    // Assigning a new view replaces any earlier one, key and channels alike.
    m_view = View{key, ChannelCatalogue(std::move(channels))};
    qCDebug(lcCatalogue).noquote() << "view" << key << "shown:" << m_view->channels.count() << "channels";
    Q_EMIT changed();
}

void CatalogueService::showMakersCatalogue()
{
    // Returning early keeps changed from firing when the maker's catalogue is already shown.
    if (!m_view)
        return;
    m_view.reset();
    Q_EMIT changed();
}

} // namespace kestova
