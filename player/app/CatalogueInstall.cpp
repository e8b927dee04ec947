/*
 * Reads the channel lists of the program directory and, when they are usable, hands their settings
 * and a layout built from their records to both the catalogue and the window.
 */
#include "app/CatalogueInstall.h"

#include "mainwindow/TVscreen.h"

namespace kestova {

ChannelLists loadChannelCatalogue(TVscreen &window, ChannelCatalogue &catalogue,
                                  const QString &programDirectory, const LocaleRule &rule)
{
    ChannelLists lists = readChannelLists(programDirectory);
    // On an unusable read nothing is built or replaced, and the caller still gets the lists to
    // inspect.
    if (!lists.usable) {
        window.setSwitchSkinVisible(false);
        return lists;
    }
    if (lists.scrambledListRead)
        window.setListVersionTag(lists.versionTag);
    catalogue.setListSettings({lists.versionTag, lists.siteAddress, lists.updateAddress, lists.reserved4,
                               lists.reserved5});
    installCatalogue(window, catalogue,
                     buildCatalogue(lists.recordText, rule, window.catalogueFrame(), lists.scrambledFrom));
    return lists;
}

void installCatalogue(TVscreen &window, ChannelCatalogue &catalogue, const CatalogueLayout &layout)
{
    catalogue.setChannels(layout.buttons);
    window.buildChannelButtons(layout);
}

} // namespace kestova
