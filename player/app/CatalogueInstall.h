#pragma once

#include "catalogue/ChannelCatalogue.h"
#include "catalogue/ChannelListReading.h"
#include "platform/LocaleRule.h"

#include <QString>

namespace kestova {

class TVscreen;

// Reads both list files of the directory and puts the channel catalogue in
// place: the catalogue's channels, flags and list settings, the window's
// channel buttons and the list version tag. Returns the lists read; when the
// scrambled list is unusable nothing is built and the panel switch is hidden.
// The start-up and the list update both go through here.
ChannelLists loadChannelCatalogue(TVscreen &window, ChannelCatalogue &catalogue,
                                  const QString &programDirectory, const LocaleRule &rule);

// Puts built channel buttons in place: the catalogue's channels and the
// window's buttons, replacing the previous ones.
void installCatalogue(TVscreen &window, ChannelCatalogue &catalogue, const CatalogueLayout &layout);

} // namespace kestova
