#pragma once

#include "platform/UrlFetcher.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QTextBrowser>
#include <QUrl>

namespace kestova {

class UrlOpener;

// The notice window's HTML view. The page comes from an http or https
// address through the program's own HTTP client, without blocking, and
// shows once it is in. The view decides every resource the page asks for:
// images of the page's own origin are fetched (at most NoticeImageMaxCount,
// each bounded in bytes and pixels) and shown when they arrive; nothing else
// is loaded, above all no local file (a path, a file, data or resource
// address), whatever the markup says. Nothing runs, and a link opens in the
// desktop's browser or mail program.
class NoticeBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    NoticeBrowser(UrlFetcher &fetcher, UrlOpener &opener, QWidget *parent = nullptr);

    // Loads a page in place of the one shown. A page that cannot be loaded
    // leaves the view empty.
    void Navigate(const QString &url);
    QUrl pageUrl() const { return m_pageUrl; }

Q_SIGNALS:
    // The page's fetch ended; loaded says whether a page is shown.
    void pageFinished(bool loaded);
    // An image of the page has arrived and is shown.
    void imageArrived(const QUrl &url);

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    void fetchImage(const QUrl &name, const QUrl &url);

    UrlFetcher &m_fetcher;
    UrlOpener &m_opener;
    // Images come through a client of their own, whose limits fit an image.
    HttpUrlFetcher m_imageFetcher;
    QUrl m_pageUrl;
    int m_generation = 0; // a new page drops what the old one still fetches
    QHash<QUrl, QImage> m_images;
    QSet<QUrl> m_requested;
};

} // namespace kestova
