#pragma once

// What the '#' lines between two entries' addresses say about the next entry
// besides its #EXTINF line: its HTTP options (#EXTVLCOPT, #KODIPROP, before
// or after the #EXTINF line) and its group (#EXTGRP).

#include "catalogue/ChannelSource.h"
#include "catalogue/M3uAttributes.h"

#include <QString>

namespace kestova {

class M3uEntryLines
{
public:
    // Takes an #EXTVLCOPT, #KODIPROP or #EXTGRP line; false for any other.
    bool take(const QString &line);

    // The options of the entry whose address comes now: its #EXTINF
    // attributes' (none without one), then the option lines gathered since
    // the last address, then its address's own. The gathered lines are
    // cleared for the next entry.
    SourceOptions takeOptions(const M3uAttributes &attributes, const SourceOptions &addressOptions);

    // The group the last #EXTGRP line opened: it holds every entry after
    // it that names no group-title of its own, up to the next #EXTGRP.
    const QString &group() const { return m_group; }

private:
    SourceOptions m_options;
    QString m_group;
};

// The guide addresses of an #EXTM3U header line.
QStringList headerGuideAddresses(const QString &extM3uLine);

} // namespace kestova
