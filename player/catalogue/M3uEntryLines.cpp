/*
 * Collects the option lines and the group met before an entry's address. takeOptions hands the
 * options over and clears them, while the group lasts until the next #EXTGRP.
 */
#include "catalogue/M3uEntryLines.h"

#include "catalogue/M3uSourceOptions.h"

namespace kestova {

bool M3uEntryLines::take(const QString &line)
{
    if (line.startsWith(QLatin1StringView("#EXTGRP:"), Qt::CaseInsensitive)) {
        m_group = line.mid(qsizetype(qstrlen("#EXTGRP:"))).trimmed();
        return true;
    }
    return readSourceOptionLine(line, m_options);
}

SourceOptions M3uEntryLines::takeOptions(const M3uAttributes &attributes, const SourceOptions &addressOptions)
{
    // Each mergeFrom lets the later set win, so the address's own options beat the option lines,
    // which beat the #EXTINF attributes.
    SourceOptions options = attributeSourceOptions(attributes);
    options.mergeFrom(m_options);
    options.mergeFrom(addressOptions);
    m_options = {};
    return options;
}

QStringList headerGuideAddresses(const QString &extM3uLine)
{
    const QStringView attributes = QStringView(extM3uLine).mid(qsizetype(qstrlen("#EXTM3U")));
    return guideAddressesOf(scanM3uAttributes(attributes, false).attributes);
}

} // namespace kestova
