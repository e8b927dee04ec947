#include "catalogue/ChannelCatalogue.h"

#include "catalogue/CatalogueLog.h"
#include "platform/DisplayText.h"

#include <QStringList>

namespace kestova {

namespace {

// Two columns of buttons under the top of the list, 325 twips a row; a wide
// row ("b") spans both columns just under the button before it.
constexpr float ColumnLeft[2] = {60.0f, 1530.0f};
constexpr float RowPitch = 325.0f;
constexpr float ListGap = 60.0f;
constexpr float WideRowExtra = 75.0f;
constexpr float ViewportHeight = 6285.0f;

} // namespace

CatalogueLayout buildCatalogue(const QString &recordText, const LocaleRule &rule,
                               const CatalogueFrame &frame, qsizetype elsewhereFrom)
{
    CatalogueLayout result;
    if (recordText.isEmpty())
        return result;

    // Records are taken one at a time, so a huge list costs no more than its
    // first thousand channels need.
    const QStringView text(recordText);
    TwipsRect previous = frame.templateButton;
    for (qsizetype start = 0; start <= text.size() && int(result.buttons.size()) < MaxChannels;) {
        qsizetype end = text.indexOf(u"##", start);
        if (end < 0)
            end = text.size();
        const QStringView record = text.sliced(start, end - start);
        const bool fromElsewhere = elsewhereFrom >= 0 && start >= elsewhereFrom;
        start = end + 2;
        const QList<QStringView> fields = record.split(u'|');
        // An empty record (from a doubled or trailing "##") or one without
        // sources and flags makes no channel.
        if (record.isEmpty() || fields.size() < 3) {
            if (!record.isEmpty())
                qCDebug(lcCatalogue) << "record without sources and flags skipped:" << record.left(80).toString();
            continue;
        }

        const int i = int(result.buttons.size());
        ChannelButtonEntry entry;
        entry.index = i + 1;
        entry.name = fields.at(0).toString();
        // The file keeps the name as written; what is shown of it reads as
        // stored (no reversed or hidden parts) and has a bounded length.
        entry.displayName = displayText(fields.at(0));
        const QString &name = entry.displayName;
        entry.tag = fields.at(1).toString();
        entry.flags = fields.at(2).toString();
        entry.origin = fromElsewhere ? SourceOrigin::Elsewhere : SourceOrigin::Own;

        if (entry.flags.contains(QLatin1Char('b'))) {
            entry.geometry.Left = ListGap;
            entry.geometry.Top = previous.Top + previous.Height + ListGap;
            entry.geometry.Width = 2 * frame.templateButton.Width + WideRowExtra;
        } else {
            // The column position depends on the record's place alone, so a
            // wide row does not push the channels after it down.
            entry.geometry.Left = ColumnLeft[i % 2];
            entry.geometry.Top = frame.morechannelTop + ListGap + float(i / 2) * RowPitch;
            entry.geometry.Width = frame.templateButton.Width;
        }
        entry.geometry.Height = frame.templateButton.Height;

        // Chinese systems show the name, others the channel number.
        const QString number = QString::number(entry.index);
        entry.caption = rule.isChinese() ? rule.convert(name) : number;
        entry.toolTip = QStringLiteral("No.") + number;
        if (rule.isChinese())
            entry.toolTip += QLatin1Char(' ') + entry.caption;

        previous = entry.geometry;
        result.buttons.push_back(std::move(entry));
    }

    qCDebug(lcCatalogue) << result.buttons.size() << "channels built";
    const TwipsRect &last = result.buttons.empty() ? frame.templateButton : result.buttons.back().geometry;
    if (last.Top + last.Height > ViewportHeight)
        result.morechannelHeight = last.Top + last.Height + ListGap;
    return result;
}

QStringList splitChannelSources(const QString &tag)
{
    return tag.split(QStringLiteral("@@"), Qt::KeepEmptyParts);
}

void ChannelCatalogue::setChannels(std::vector<ChannelButtonEntry> channels)
{
    if (channels.size() > std::size_t(MaxChannels))
        channels.resize(std::size_t(MaxChannels));
    m_channels = std::move(channels);
}

void ChannelCatalogue::clear()
{
    m_channels.clear();
    m_settings = {};
}

const ChannelButtonEntry *ChannelCatalogue::channel(int k) const
{
    return k >= 1 && k <= count() ? &m_channels[std::size_t(k - 1)] : nullptr;
}

QString ChannelCatalogue::ChannelFlags(int k) const
{
    const ChannelButtonEntry *entry = channel(k);
    return entry ? entry->flags : QString();
}

QStringList ChannelCatalogue::sources(int k) const
{
    const ChannelButtonEntry *entry = channel(k);
    return entry ? splitChannelSources(entry->tag) : QStringList();
}

} // namespace kestova
