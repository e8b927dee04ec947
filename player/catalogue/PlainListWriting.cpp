#include "catalogue/PlainListWriting.h"

#include "catalogue/ChannelCatalogue.h"
#include "catalogue/ChannelListFormat.h"
#include "platform/TextCodec.h"

#include <QRegularExpression>
#include <QUrl>

#include <array>

namespace kestova {

namespace {

const QString RecordSeparator = QStringLiteral("##");
const QString SourceSeparator = QStringLiteral("+or+");

bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

bool fitsGbk(const QString &text)
{
    // GBK holds ASCII as it is; only other text needs the round trip.
    return isAscii(text) || fromGbk(toGbk(text)) == text;
}

bool fitsEncoding(const QString &text, PlainListEncoding encoding)
{
    return textFileEncodingHolds(encoding, text);
}

// Characters the record's structure is made of, as a URL writes them.
QString percentEncodeStructure(QString url)
{
    url.replace(u' ', QStringLiteral("%20"));
    url.replace(u'|', QStringLiteral("%7C"));
    url.replace(u'{', QStringLiteral("%7B"));
    url.replace(u'}', QStringLiteral("%7D"));
    return url;
}

bool hasScheme(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(text).hasMatch();
}

bool needsEscape(const QString &source)
{
    for (const QChar c : source) {
        if (c == u' ' || c == u'|' || c == u'{' || c == u'}')
            return true;
    }
    return false;
}

QString recordText(const PlainListChannel &channel)
{
    return channel.name + u'|' + channel.sources.join(QStringLiteral("@@")) + u'|' + channel.flags;
}

} // namespace

PlainListEncoding plainListEncoding(QByteArrayView fileBytes)
{
    // The same decision the reader makes (decodePlainListFile).
    return detectTextFileEncoding(fileBytes);
}

QString plainListName(const QString &name, PlainListEncoding encoding)
{
    QString text = name.trimmed();
    text.replace(u' ', NameWordBreak);
    text.replace(u'|', u'\uFF5C');
    // A marker anywhere would become a separator: one full-width character
    // in it keeps it a plain text.
    static const std::array<std::pair<const char16_t *, const char16_t *>, 6> markers{{
        {u"channel_name:", u"channel_name\uFF1A"},
        {u"@start{", u"\uFF20start{"},
        {u"}@end", u"\uFF5D@end"},
        {u"+or+", u"\uFF0Bor+"},
        {u"@mediatype:", u"\uFF20mediatype:"},
        {u"##", u"#\uFF03"},
    }};
    for (const auto &[from, to] : markers) {
        const QString marker = QString::fromUtf16(from);
        while (text.contains(marker))
            text.replace(marker, QString::fromUtf16(to));
    }
    if (fitsEncoding(text, encoding))
        return text;

    QString kept;
    for (const char32_t codePoint : text.toUcs4()) {
        const QString character = QString::fromUcs4(&codePoint, 1);
        kept += fitsGbk(character) ? character : QStringLiteral("?");
    }
    return kept;
}

std::optional<QString> plainListSource(const QString &source, PlainListEncoding encoding)
{
    QString written = source.trimmed();
    if (written.isEmpty())
        return std::nullopt;
    const bool network = hasScheme(written) && !written.startsWith(QLatin1StringView("file:"), Qt::CaseInsensitive);
    const bool localPath = written.startsWith(u'/');
    if (needsEscape(written) || !fitsEncoding(written, encoding)) {
        if (network) {
            const QUrl url(written);
            if (!url.isValid())
                return std::nullopt;
            written = percentEncodeStructure(QString::fromLatin1(url.toEncoded()));
        } else if (localPath) {
            written = percentEncodeStructure(QString::fromLatin1(QUrl::fromLocalFile(written).toEncoded()));
        } else if (written.startsWith(QLatin1StringView("file:"), Qt::CaseInsensitive)) {
            const QUrl url(written);
            if (!url.isValid() || !url.isLocalFile())
                return std::nullopt;
            written = percentEncodeStructure(QString::fromLatin1(QUrl::fromLocalFile(url.toLocalFile()).toEncoded()));
        } else {
            // A relative or drive-letter path has no escaped form.
            return std::nullopt;
        }
    }
    if (!fitsEncoding(written, encoding) || needsEscape(written))
        return std::nullopt;
    // Whatever else the reader would take apart ("+or+", "@@", "##",
    // markers) leaves the source out.
    if (!readsBackAs({QStringLiteral("x"), {written}, QStringLiteral("m")}))
        return std::nullopt;
    return written;
}

QString plainListRecord(const PlainListChannel &channel)
{
    const bool real = channel.flags.startsWith(u'r');
    return QStringLiteral("channel_name:") + channel.name + QStringLiteral("@start{") +
        channel.sources.join(SourceSeparator) + QStringLiteral("}@end@mediatype:") +
        (real ? QStringLiteral("real") : QStringLiteral("media")) + channel.flags.mid(1) + QStringLiteral("\r\n");
}

bool readsBackAs(const PlainListChannel &channel)
{
    if (channel.name.isEmpty() || channel.sources.isEmpty()
        || !(channel.flags.startsWith(u'm') || channel.flags.startsWith(u'r')))
        return false;
    // The record as the start-up splits it: one record, three fields, the
    // sources at every "@@".
    QString records = transformPlainList(joinListLines(plainListRecord(channel)));
    records.chop(RecordSeparator.size());
    if (records != recordText(channel) || records.contains(RecordSeparator))
        return false;
    const QStringList fields = records.split(u'|');
    return fields.size() == 3 && fields[0] == channel.name && splitChannelSources(fields[1]) == channel.sources
        && fields[2] == channel.flags;
}

std::vector<PlainListChannel> plainListChannels(QByteArrayView fileBytes)
{
    QString records = readPlainList(fileBytes);
    if (records.endsWith(RecordSeparator))
        records.chop(RecordSeparator.size());
    std::vector<PlainListChannel> channels;
    for (const ChannelButtonEntry &entry : buildCatalogue(records, LocaleRule{}, CatalogueFrame{}).buttons)
        channels.push_back({entry.name, splitChannelSources(entry.tag), entry.flags});
    return channels;
}

PlainListAppend appendToPlainList(QByteArrayView fileBytes, const std::vector<PlainListChannel> &channels)
{
    const PlainListEncoding encoding = plainListEncoding(fileBytes);
    const QString text = decodeTextFile(fileBytes, encoding);
    QString added;
    // The records start on a line of their own, for whoever edits the file
    // by hand; line breaks mean nothing to the reader.
    if (!text.isEmpty() && !text.endsWith(u'\n') && !text.endsWith(u'\r'))
        added += QStringLiteral("\r\n");
    for (const PlainListChannel &channel : channels) {
        if (!readsBackAs(channel))
            return {{}, QStringLiteral("the channel \"%1\" cannot be written as a record").arg(channel.name)};
        added += plainListRecord(channel);
    }
    // One round trip for all records; the channel to blame only when it fails.
    if (!fitsEncoding(added, encoding)) {
        for (const PlainListChannel &channel : channels) {
            if (!fitsEncoding(plainListRecord(channel), encoding))
                return {{}, QStringLiteral("the channel \"%1\" holds characters the list's GBK encoding lacks")
                                .arg(channel.name)};
        }
    }

    QByteArray bytes = fileBytes.toByteArray();
    bytes += encodeTextFileText(added, encoding);
    // A few accented letters added to an ASCII list read as GBK as well as
    // UTF-8; the mark keeps them UTF-8.
    if (encoding == PlainListEncoding::Utf8 && plainListEncoding(bytes) != encoding)
        bytes.prepend(byteOrderMark(PlainListEncoding::Utf8WithBom).toByteArray());

    // Belt and braces: the list as the start-up will read it must be the old
    // channels, then these, and nothing else.
    std::vector<PlainListChannel> expected = plainListChannels(fileBytes);
    expected.insert(expected.end(), channels.begin(), channels.end());
    if (expected.size() > std::size_t(MaxChannels))
        return {{}, QStringLiteral("the list would hold more than %1 channels").arg(MaxChannels)};
    if (plainListChannels(bytes) != expected)
        return {{}, QStringLiteral("the list would not read back as written")};
    return {bytes, {}};
}

} // namespace kestova
