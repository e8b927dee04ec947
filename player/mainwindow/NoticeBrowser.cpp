#include "mainwindow/NoticeBrowser.h"

#include "mainwindow/NoticePage.h"
#include "platform/UrlOpener.h"

#include <QTextDocument>

namespace kestova {
namespace {

bool isWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

FetchLimits imageLimits()
{
    FetchLimits limits;
    limits.maxBodyBytes = NoticeImageMaxBytes;
    // Another host is no image of the page, so no redirect is followed.
    limits.maxRedirects = 0;
    return limits;
}

// What a refused or not yet arrived resource is answered with. It must not
// be empty: for an empty answer the document reads the name as a local file
// itself, and for a null image the image handler loads the name as a path.
QVariant refusedResource(int type)
{
    if (type == QTextDocument::ImageResource) {
        static const QImage placeholder = [] {
            QImage image(1, 1, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            return image;
        }();
        return placeholder;
    }
    return QVariant(QByteArray(""));
}

} // namespace

NoticeBrowser::NoticeBrowser(UrlFetcher &fetcher, UrlOpener &opener, QWidget *parent)
    : QTextBrowser(parent), m_fetcher(fetcher), m_opener(opener), m_imageFetcher(imageLimits())
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        m_opener.openUrl(m_pageUrl.resolved(link));
    });
}

void NoticeBrowser::Navigate(const QString &url)
{
    const int generation = ++m_generation;
    m_imageFetcher.abortAll();
    m_images.clear();
    m_requested.clear();
    clear();
    m_pageUrl = QUrl(url);
    if (!isWebUrl(m_pageUrl)) {
        Q_EMIT pageFinished(false);
        return;
    }
    m_fetcher.fetchLater(url, this, [this, generation](UrlBody body) {
        if (generation != m_generation)
            return;
        const bool loaded = body.ok();
        if (loaded) {
            document()->setBaseUrl(m_pageUrl);
            // The rich-text engine runs no script and shows none.
            setHtml(decodeNoticePage(body.bytes, body.contentType));
        }
        Q_EMIT pageFinished(loaded);
    });
}

QVariant NoticeBrowser::loadResource(int type, const QUrl &name)
{
    // Only the page's images are loaded: style sheets, local files and
    // other hosts stay out.
    const std::optional<QUrl> url =
        type == QTextDocument::ImageResource ? noticeImageUrl(m_pageUrl, name) : std::nullopt;
    if (!url)
        return refusedResource(type);
    const auto found = m_images.constFind(*url);
    if (found != m_images.constEnd())
        return *found;
    fetchImage(name, *url);
    return refusedResource(type);
}

void NoticeBrowser::fetchImage(const QUrl &name, const QUrl &url)
{
    if (m_requested.contains(url) || m_requested.size() >= NoticeImageMaxCount)
        return;
    m_requested.insert(url);
    const int generation = m_generation;
    m_imageFetcher.fetchLater(url.toString(), this, [this, generation, name, url](UrlBody body) {
        if (generation != m_generation || !body.ok())
            return;
        const std::optional<QImage> image = decodeNoticeImage(body.bytes);
        if (!image)
            return;
        m_images.insert(url, *image);
        document()->addResource(QTextDocument::ImageResource, name, *image);
        // Laid out again with the image's own size.
        document()->markContentsDirty(0, document()->characterCount());
        viewport()->update();
        Q_EMIT imageArrived(url);
    });
}

} // namespace kestova
