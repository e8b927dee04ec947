#include "catalogue/M3uWriting.h"

#include "catalogue/M3uPlaylist.h"
#include "catalogue/PlainListWriting.h"

#include <QDir>
#include <QRegularExpression>

namespace kestova {

namespace {

QString absoluteSource(const QString &source, const QString &programDirectory)
{
    static const QRegularExpression schemeOrDrive(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (source.isEmpty() || source.startsWith(u'/') || schemeOrDrive.match(source).hasMatch())
        return source;
    return QDir::cleanPath(QDir(programDirectory).absoluteFilePath(source));
}

// An attribute value stays inside its quotes.
QString attributeValue(QString value)
{
    value.replace(u'"', u'\'');
    return value;
}

} // namespace

QByteArray writeM3uPlaylist(const std::vector<Channel> &channels, const QString &programDirectory)
{
    QString text = QStringLiteral("#EXTM3U\n");
    for (const Channel &channel : channels) {
        QString name = channel.name;
        name.replace(NameWordBreak, u' ');
        name.replace(u'\n', u' ');
        name.replace(u'\r', u' ');
        const QString id = QStringLiteral("kestova-%1").arg(channel.number);
        for (const QString &source : channel.sources) {
            if (source.isEmpty())
                continue;
            text += QStringLiteral("#EXTINF:-1 tvg-id=\"%1\" %2=\"%3\",%4\n")
                        .arg(id, QLatin1StringView(FlagsAttribute), attributeValue(channel.flags), name);
            text += absoluteSource(source, programDirectory) + u'\n';
        }
    }
    return text.toUtf8();
}

} // namespace kestova
