// The desktop opener hands only web and mail addresses to the desktop.
#include "platform/UrlOpener.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>

using namespace kestova;

namespace {

// Stands in for the desktop's browser and mail program.
class HandlerRecorder : public QObject
{
    Q_OBJECT
public:
    // Every URL the desktop was handed, in order.
    QList<QUrl> opened;
public Q_SLOTS:
    // A slot, because QDesktopServices calls the handler's method by its name, given as "open"
    // below.
    void open(const QUrl &url) { opened << url; }
};

} // namespace

TEST(UrlOpener, OnlyWebAndMailAddressesReachTheDesktop)
{
    HandlerRecorder recorder;
    // The recorder also takes the refused schemes, so any URL passed to the desktop, refused or
    // not, lands in opened.
    for (const char *scheme : {"http", "https", "mailto", "file", "ftp", "javascript", "data"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &recorder, "open");

    struct Case
    {
        const char *url;
        bool opened;
    };
    // The scheme's case does not matter, while a web or mail address with nothing after the
    // scheme, a missing scheme and an empty URL are refused.
    const Case cases[] = {
        {"http://www.kestova.example", true},
        {"HTTPS://www.kestova.example/a?b=c", true},
        {"mailto:service@kestova.example", true},
        {"mailto:", false},
        {"http://", false},
        {"file:///etc/passwd", false},
        {"ftp://www.kestova.example/x", false},
        {"javascript:alert(1)", false},
        {"data:text/html,x", false},
        {"www.kestova.example", false},
        {"", false},
    };
    DesktopUrlOpener opener;
    for (const Case &c : cases) {
        recorder.opened.clear();
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_EQ(opener.openUrl(url), c.opened) << c.url;
        EXPECT_EQ(isOpenableUrl(url), c.opened) << c.url;
        // An opened URL reaches the desktop exactly once and unchanged.
        EXPECT_EQ(recorder.opened, c.opened ? QList<QUrl>{url} : QList<QUrl>{}) << c.url;
    }
    // Handlers are removed before the recorder on the stack is destroyed.
    for (const char *scheme : {"http", "https", "mailto", "file", "ftp", "javascript", "data"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

#include "UrlOpenerTest.moc"
