/*
 * Plain helpers behind the notice window: the page address, NoteWeb's rectangle, the page's text
 * decoding and the checks on which images are fetched and accepted. decodeNoticePage picks a
 * decoder from a byte-order mark first, then from the charset the header or the page head names,
 * and falls back to GBK. noticeImageUrl limits where an image may come from, to the page's own
 * scheme, host and port. decodeNoticeImage limits what is accepted, in bytes and in pixels.
 */
#include "mainwindow/NoticePage.h"

#include "platform/TextCodec.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>

#include <algorithm>

namespace kestova {

QString noticePageUrl(const QString &siteAddress)
{
    QString base = siteAddress;
    if (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/note.htm");
}

TwipsRect noteWebRect(float innerWidth, float innerHeight)
{
    constexpr float Margin = 100;
    // Half the margin on each side centres the view: a 9000 x 6750 window gives {50, 50, 8900,
    // 6650}, and a window under 100 twips gives a size of 0, not a negative one.
    return {Margin / 2, Margin / 2, std::max(0.0f, innerWidth - Margin), std::max(0.0f, innerHeight - Margin)};
}

namespace {

// The charset a Content-Type header or the page's head names, lower case.
QByteArray namedCharset(const QByteArray &bytes, const QByteArray &contentType)
{
    static const QRegularExpression charset(QStringLiteral(R"(charset\s*=\s*["']?([A-Za-z0-9_.:-]+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    // A charset in the header wins; the page itself is searched only when the header names none.
    const auto inHeader = charset.match(QString::fromLatin1(contentType));
    if (inHeader.hasMatch())
        return inHeader.captured(1).toLatin1().toLower();
    // The head is ASCII whatever the page's charset; 1024 bytes hold it.
    const auto inPage = charset.match(QString::fromLatin1(bytes.left(1024)));
    return inPage.hasMatch() ? inPage.captured(1).toLatin1().toLower() : QByteArray();
}

} // namespace

QString decodeNoticePage(const QByteArray &bytes, const QByteArray &contentType)
{
    // A UTF-8 byte-order mark overrides any named charset and is stripped before decoding.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    const QByteArray name = namedCharset(bytes, contentType);
    if (name == "utf-8" || name == "utf8")
        return QString::fromUtf8(bytes);
    if (name == "big5" || name == "big5-hkscs")
        return decodeText(bytes, Charset::Big5);
    if (name == "iso-8859-1" || name == "latin1" || name == "us-ascii")
        return QString::fromLatin1(bytes);
    // Every other name, as well as no name at all, goes to the GBK decoder.
    return fromGbk(bytes);
}

namespace {

bool isWebScheme(const QString &lowerScheme)
{
    return lowerScheme == QLatin1String("http") || lowerScheme == QLatin1String("https");
}

int effectivePort(const QUrl &url)
{
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

} // namespace

std::optional<QUrl> noticeImageUrl(const QUrl &pageUrl, const QUrl &name)
{
    // The page must itself be http or https, so names are never resolved against a file or empty
    // page address.
    if (!pageUrl.isValid() || !name.isValid() || !isWebScheme(pageUrl.scheme().toLower()))
        return std::nullopt;
    const QUrl url = pageUrl.resolved(name);
    // Checked after resolving: a relative name takes the page's scheme and host, while an absolute
    // file, data or resource name fails here.
    if (!isWebScheme(url.scheme().toLower()) || url.host().isEmpty())
        return std::nullopt;
    if (url.scheme().compare(pageUrl.scheme(), Qt::CaseInsensitive) != 0
        || url.host().compare(pageUrl.host(), Qt::CaseInsensitive) != 0
        || effectivePort(url) != effectivePort(pageUrl))
        return std::nullopt;
    return url;
}

std::optional<QImage> decodeNoticeImage(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > NoticeImageMaxBytes)
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // QImageReader::size reads only the header, so an oversized picture is refused before any
    // pixels are allocated; a format whose header gives no valid size is refused too.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > NoticeImageMaxSide || size.height() > NoticeImageMaxSide)
        return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return image;
}

} // namespace kestova
