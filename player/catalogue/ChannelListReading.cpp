/*
 * Combines the plain list and the scrambled list of a directory into one record text. The plain
 * part is read first. A scrambled list that exists but cannot be read or parsed makes the result
 * unusable, with no records at all, not even the plain ones. Otherwise the scrambled records
 * follow the plain ones, and scrambledFrom marks where they begin.
 */
#include "catalogue/ChannelListReading.h"

#include "catalogue/CatalogueLog.h"
#include "platform/FileAccess.h"
#include "platform/ProgramDirectory.h"
#include "catalogue/ChannelListFormat.h"

namespace kestova {
namespace {

const QString RecordSeparator = QStringLiteral("##");

} // namespace

ChannelLists readChannelLists(const QString &programDirectory)
{
    ChannelLists lists;

    // The plain part: each of its records ends in "##".
    QString plainPart;
    const QString plainPath = listFilePath(programDirectory, QLatin1String(PlainListFileName));
    if (fileExists(plainPath)) {
        // An unreadable plain list is only logged and treated as empty; loading goes on with the
        // scrambled list.
        if (const auto bytes = readWholeFile(plainPath))
            plainPart = readPlainList(*bytes);
        else
            qCDebug(lcCatalogue) << "cannot read" << plainPath;
    }

    const QString scrambledPath = listFilePath(programDirectory, QLatin1String(ScrambledListFileName));
    if (fileExists(scrambledPath)) {
        const auto bytes = readWholeFile(scrambledPath);
        const auto scrambled = bytes ? readScrambledList(*bytes) : std::nullopt;
        if (!scrambled) {
            qCDebug(lcCatalogue) << scrambledPath << (bytes ? "has no usable trailer" : "cannot be read")
                                 << "- no channel is built";
            lists.usable = false;
            return lists;
        }
        qCDebug(lcCatalogue) << "list version" << scrambled->F1 << "from" << scrambledPath;
        lists.scrambledListRead = true;
        lists.versionTag = scrambled->F1;
        lists.siteAddress = scrambled->F2;
        lists.updateAddress = scrambled->F3;
        lists.reserved4 = scrambled->F4;
        lists.reserved5 = scrambled->F5;
        // P's trailing "##" separates the two parts.
        lists.recordText = plainPart + scrambled->recordText;
        // The scrambled records start right after the plain part, e.g. a plain part "a|b|c##" of
        // size 7 gives 7.
        lists.scrambledFrom = plainPart.size();
        return lists;
    }

    // Without a scrambled list the plain part's last separator goes.
    if (plainPart.endsWith(RecordSeparator))
        plainPart.chop(RecordSeparator.size());
    lists.recordText = plainPart;
    lists.siteAddress = DefaultSiteAddress;
    return lists;
}

} // namespace kestova
