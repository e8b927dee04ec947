#pragma once

#include <QHash>
#include <QImage>
#include <QSet>
#include <QTextBrowser>
#include <QUrl>

namespace kestova {

class UrlFetcher;
class UrlOpener;

// The notice window's HTML view. Pages and their images come from http and
// https addresses through the program's own HTTP client, without blocking:
// the page shows once it is in, each image when it arrives. Nothing else is
// read (no local files), nothing runs, and a link opens in the desktop's
// browser or mail program.
class NoticeBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    NoticeBrowser(UrlFetcher &fetcher, UrlOpener &opener, QWidget *parent = nullptr);

    // Loads a page in place of the one shown. A page that cannot be loaded
    // leaves the view empty.
    void Navigate(const QString &url);
    QUrl pageUrl() const { return m_pageUrl; }

    // Images a page may ask for; the rest are not fetched.
    static constexpr int MaxImages = 64;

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
    QUrl m_pageUrl;
    int m_generation = 0; // a new page drops what the old one still fetches
    QHash<QUrl, QImage> m_images;
    QSet<QUrl> m_requested;
};

} // namespace kestova
