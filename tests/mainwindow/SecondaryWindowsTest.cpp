// The About and notice windows: their texts and sizes without a window, and
// the windows themselves offscreen, with real pointer events, a recording
// desktop opener and a local HTTP server for the notice page.
#include "MarkBig5.h"
#include "mainwindow/AboutTexts.h"
#include "mainwindow/AboutWindow.h"
#include "mainwindow/NoteForm.h"
#include "mainwindow/NoticeBrowser.h"
#include "mainwindow/NoticePage.h"
#include "platform/SystemLocale.h"
#include "platform/TextCodec.h"
#include "platform/UrlFetcher.h"
#include "platform/UrlOpener.h"
#include "widgets/LinkLabel.h"

#include "support/FifoTrap.h"
#include "support/LocalHttpServer.h"

#include <quorvel/DravoButton.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

using namespace kestova;
using kestova::test::FifoTrap;
using kestova::test::HttpAnswer;
using kestova::test::LocalHttpServer;

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Stands in for the desktop: records what it was asked to open.
struct RecordingOpener final : UrlOpener
{
    bool openUrl(const QUrl &url) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

// A left click at a widget's centre, delivered to its window.
void clickOn(QWidget *w, QPoint at = {})
{
    QWidget *window = w->window();
    // A null point picks the widget's centre, so an explicit QPoint(0, 0) also clicks the centre
    // rather than the top-left corner.
    const QPoint local = at.isNull() ? w->rect().center() : at;
    // The click goes to the top-level QWindow at the mapped point, so Qt's own hit-testing decides
    // which child receives it, as with a real pointer.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, w->mapTo(window, local));
    // Lets the slots the click triggers run before the caller checks what was opened or changed.
    QCoreApplication::processEvents();
}

// Builds a real PNG of the given size, used both to probe the image limits and as images served to
// the notice page.
QByteArray pngOfSize(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// --- Texts and sizes ---------------------------------------------------------

TEST(AboutTexts, TheVersionLineCarriesBothVersions)
{
    // An empty guide version still keeps the brackets and the label; only the text between them is
    // empty.
    EXPECT_EQ(aboutVersionLine("6.2", "20040801"), u8("版本：6.2 ［节目单：20040801］"));
    EXPECT_EQ(aboutVersionLine("6.2", ""), u8("版本：6.2 ［节目单：］"));
    EXPECT_EQ(contactMailUrl(), QUrl("mailto:service@kestova.example"));
}

TEST(NoticePage, TheAddressAndTheBrowsersPlace)
{
    // A trailing slash on the site address does not produce a double slash before note.htm.
    EXPECT_EQ(noticePageUrl("http://www.kestova.example"), "http://www.kestova.example/note.htm");
    EXPECT_EQ(noticePageUrl("http://www.kestova.example/"), "http://www.kestova.example/note.htm");

    // The browser keeps a 50-twip margin on every side: 5000 x 4000 gives 50,50 and 5000 - 100 =
    // 4900 by 4000 - 100 = 3900.
    EXPECT_EQ(noteWebRect(5000, 4000), (TwipsRect{50, 50, 4900, 3900}));
    // When a side is 100 twips or less, its size stops at zero instead of going negative; for
    // example, 60 - 100 would be -40 and becomes 0.
    EXPECT_EQ(noteWebRect(100, 100), (TwipsRect{50, 50, 0, 0}));
    EXPECT_EQ(noteWebRect(60, 30), (TwipsRect{50, 50, 0, 0}));
}

TEST(NoticePage, ThePageIsDecodedInTheCharsetItNames)
{
    // This text differs from the GBK source string in one character and is used only for the UTF-8
    // cases.
    const QString text = u8("公告：新版節目单");
    struct Case
    {
        QByteArray bytes;
        QByteArray contentType;
        QString expected;
    };
    const QByteArray gbk = toGbk(u8("公告：新版节目单"));
    // With no charset named, the GBK bytes are still read as GBK, and a GB2312 header reads them
    // too. A meta tag alone names the charset and stays in the text. A UTF-8 byte order mark
    // outweighs a header naming gbk and is dropped. The Big5 and ISO-8859-1 cases check other
    // declared charsets.
    const Case cases[] = {
        {gbk, "text/html", u8("公告：新版节目单")},
        {gbk, "text/html; charset=GB2312", u8("公告：新版节目单")},
        {"<meta charset=\"gbk\">" + gbk, "", "<meta charset=\"gbk\">" + u8("公告：新版节目单")},
        {text.toUtf8(), "text/html; charset=utf-8", text},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">" + text.toUtf8(), "text/html",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">" + text},
        {"\xEF\xBB\xBF" + text.toUtf8(), "text/html; charset=gbk", text},
        {encodeText(u8("公告"), Charset::Big5), "text/html; charset=big5", u8("公告")},
        {"caf\xE9", "text/html; charset=iso-8859-1", u8("café")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeNoticePage(c.bytes, c.contentType), c.expected) << c.contentType.constData();
}

TEST(NoticePage, ImagesComeOnlyFromThePagesOwnOrigin)
{
    const QUrl page("http://site.example:8080/notes/note.htm");
    struct Case
    {
        const char *name;
        const char *url; // empty: refused
    };
    // Only scheme, host and port are compared with the page's; the host is compared without regard
    // to case. Local, data, resource and protocol-relative names to other hosts are all refused.
    const Case cases[] = {
        {"logo.png", "http://site.example:8080/notes/logo.png"},
        {"/img/a.gif", "http://site.example:8080/img/a.gif"},
        {"http://SITE.example:8080/b.png", "http://SITE.example:8080/b.png"},
        // A local path resolves against the page: a request to the site.
        {"/dev/zero", "http://site.example:8080/dev/zero"},
        {"file:///dev/zero", ""},
        {"file:/tmp/pipe", ""},
        {"data:image/png;base64,iVBORw0KGgo=", ""},
        {"qrc:/logo.png", ""},
        {":/logo.png", ""},
        {"http://site.example/b.png", ""},   // another port
        {"https://site.example:8080/b.png", ""}, // another scheme
        {"http://other.example:8080/b.png", ""},
        {"//other.example/b.png", ""},
        {"ftp://site.example:8080/b.png", ""},
    };
    for (const Case &c : cases) {
        // Each name is resolved against the page before the origin check. This is why "/dev/zero"
        // becomes a request to the site instead of a local file.
        const auto url = noticeImageUrl(page, QUrl(QString::fromUtf8(c.name)));
        if (*c.url)
            EXPECT_EQ(url, std::optional<QUrl>(QUrl(QString::fromUtf8(c.url)))) << c.name;
        else
            EXPECT_FALSE(url.has_value()) << c.name << " -> " << url.value_or(QUrl()).toString().toStdString();
    }
    // Nothing at all for a page that is no web page.
    EXPECT_FALSE(noticeImageUrl(QUrl("file:///tmp/note.htm"), QUrl("logo.png")).has_value());
}

TEST(NoticePage, AnImageIsBoundedInBytesAndPixels)
{
    // A small image decodes at its own size, showing that decoding keeps the pixels intact.
    EXPECT_EQ(decodeNoticeImage(pngOfSize(40, 30)).value_or(QImage()).size(), QSize(40, 30));
    // NoticeImageMaxSide itself is allowed on a side; one pixel more is refused.
    EXPECT_EQ(decodeNoticeImage(pngOfSize(NoticeImageMaxSide, 2)).value_or(QImage()).size(),
              QSize(NoticeImageMaxSide, 2));
    EXPECT_FALSE(decodeNoticeImage(pngOfSize(NoticeImageMaxSide + 1, 2)).has_value());
    // A very tall image is refused as well, so the side limit applies to height as well as width.
    EXPECT_FALSE(decodeNoticeImage(pngOfSize(2, 20000)).has_value());
    // The PNG decodes on its own, but padding it by NoticeImageMaxBytes pushes the input past the
    // byte limit, so the size of the raw input is checked.
    EXPECT_FALSE(decodeNoticeImage(pngOfSize(40, 30) + QByteArray(NoticeImageMaxBytes, '\0')).has_value());
    EXPECT_FALSE(decodeNoticeImage("<html>not an image</html>").has_value());
    // Empty or non-image input gives no value rather than a null image.
    EXPECT_FALSE(decodeNoticeImage(QByteArray()).has_value());
}

// --- About -----------------------------------------------------------------

TEST(AboutWindow, ShowsTheVersionsAndOpensItsLinksThroughTheDesktop)
{
    RecordingOpener opener;
    AboutValues values{"6.2", "20040801", "http://www.kestova.example"};
    // About reads its values through this lambda, which holds values by reference, so the later
    // assignment changes what it reads. QPointer lets the test see the window delete itself.
    QPointer<About> about = new About([&] { return values; }, opener, LocaleRule{LocaleChinesePrc, {}});
    about->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about.data()));

    EXPECT_EQ(about->windowTitle(), u8("关于Kestova"));
    EXPECT_EQ(about->Label1()->text(), "Kestova");
    EXPECT_EQ(about->Label5()->text(), u8("版本：6.2 ［节目单：20040801］"));
    EXPECT_EQ(about->Label7()->text(), u8("主页："));
    EXPECT_EQ(about->Label4()->text(), "http://www.kestova.example");
    EXPECT_EQ(about->Label6()->text(), u8("信箱："));
    EXPECT_EQ(about->Label3()->text(), "service@kestova.example");
    EXPECT_EQ(about->Command1()->Caption(), u8("确定"));

    // Each link label passes its address to the opener and does not open it directly.
    clickOn(about->Label4());
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl("http://www.kestova.example")});
    clickOn(about->Label3());
    EXPECT_EQ(opener.opened.last(), QUrl("mailto:service@kestova.example"));
    // A click on a plain label opens nothing.
    clickOn(about->Label5());
    EXPECT_EQ(opener.opened.size(), 2);

    // Every activation reads the versions again: after an update, say.
    values = {"6.2", "", "http://new.kestova.example"};
    // Activating another window and then About again is what makes About read the values afresh.
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // While About stays inactive, its labels keep the old versions.
    EXPECT_EQ(about->Label5()->text(), u8("版本：6.2 ［节目单：20040801］"));
    about->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return about->Label5()->text() == u8("版本：6.2 ［节目单：］"); }, 2000))
        << about->Label5()->text().toStdString();
    EXPECT_EQ(about->Label4()->text(), "http://new.kestova.example");
    clickOn(about->Label4());
    EXPECT_EQ(opener.opened.last(), QUrl("http://new.kestova.example"));

    // 确定 unloads the window.
    clickOn(about->Command1());
    // Deletion is deferred, so the test waits instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return about.isNull(); }, 2000));
}

TEST(AboutWindow, EscAndEnterCloseIt)
{
    RecordingOpener opener;
    // A fresh window is made for each key, because every key is expected to close and delete the
    // one before.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QPointer<About> about = new About([] { return AboutValues{"6.2", "v1", "http://www.kestova.example"}; },
                                          opener, LocaleRule{LocaleChinesePrc, {}});
        about->show();
        about->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(about.data()));
        // Also with the focus on 确定, which takes keys of its own.
        about->Command1()->setFocus();
        QTest::keyClick(about->windowHandle(), key);
        EXPECT_TRUE(QTest::qWaitFor([&] { return about.isNull(); }, 2000)) << key;
        // If the window did not close, deleting it here keeps it from disturbing the next key. If
        // it did close, the pointer is null and the delete does nothing.
        delete about.data();
    }
}

TEST(AboutWindow, ATaiwanSystemShowsTheConvertedTexts)
{
    RecordingOpener opener;
    // markBig5 is the converter here, so the expected texts are the simplified ones passed through
    // it.
    About about([] { return AboutValues{"6.2", "v1", "http://www.kestova.example"}; }, opener,
                LocaleRule{LocaleChineseTaiwan, markBig5});
    about.show();
    EXPECT_EQ(about.windowTitle(), markBig5(u8("关于Kestova")));
    EXPECT_EQ(about.Label5()->text(), markBig5(u8("版本：6.2 ［节目单：v1］")));
    EXPECT_EQ(about.Label7()->text(), markBig5(u8("主页：")));
    EXPECT_EQ(about.Command1()->Caption(), markBig5(u8("确定")));
    // Addresses are no Chinese text.
    EXPECT_EQ(about.Label4()->text(), "http://www.kestova.example");
}

// --- NoteForm ----------------------------------------------------------------

namespace {

struct NoticeRig
{
    NoticeRig()
    {
        // The page is GBK-encoded, names its charset only in a meta tag, and links one same-origin
        // and one off-origin image. It also holds a script that must neither run nor show.
        const QByteArray page = "<html><head><meta charset=\"gb2312\"><title>t</title></head><body>"
            + toGbk(u8("<p>公告：新版节目单已经发布</p>"))
            + "<p><img src=\"logo.png\"> <img src=\"http://127.0.0.1:1/unreachable.png\"></p>"
              "<p><a href=\"http://www.kestova.example/news.htm\">news</a> <a href=\"more.htm\">more</a></p>"
              "<script>document.write('SCRIPT RAN')</script><p>end</p></body></html>";
        // The page is served as plain text/html, so its charset has to come from the meta tag.
        server.serve("/note.htm", HttpAnswer::text(page, "text/html"));
        server.serve("/logo.png", HttpAnswer::text(pngOfSize(40, 30), "image/png"));
    }

    LocalHttpServer server;
    HttpUrlFetcher fetcher;
    RecordingOpener opener;
};

// The centre of a piece of the page's text, in the view's coordinates.
QPoint centreOfText(NoticeBrowser *view, const QString &text)
{
    // The cursor selection gives the text's range in the document. Its midpoint position is mapped
    // from the viewport into the view's coordinates. If the text is absent, a null point is
    // returned, which clickOn treats as the view's centre.
    const QTextCursor found = view->document()->find(text);
    if (found.isNull())
        return {};
    QTextCursor middle(view->document());
    middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    return view->viewport()->mapTo(view, view->cursorRect(middle).center());
}

} // namespace

TEST(NoteForm, ShowsTheNoticePageOfTheSiteWithItsImages)
{
    NoticeRig rig;
    ASSERT_TRUE(rig.server.listening());
    // The form gets the bare site address and adds /note.htm itself, as the check on pageUrl
    // shows.
    QPointer<NoteForm> form = new NoteForm(rig.server.url(""), rig.fetcher, rig.opener, LocaleRule{LocaleChinesePrc, {}});
    // The spies are made before load so that signals emitted during it are not missed.
    QSignalSpy finished(form->NoteWeb(), &NoticeBrowser::pageFinished);
    QSignalSpy images(form->NoteWeb(), &NoticeBrowser::imageArrived);
    form->load();
    // load shows the form itself; there is no separate show call.
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), u8("Kestova公告"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.data()));

    ASSERT_TRUE(finished.wait(5000));
    // The first argument of pageFinished reports success.
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(form->NoteWeb()->pageUrl(), QUrl(rig.server.url("/note.htm")));
    const QString shown = form->NoteWeb()->toPlainText();
    EXPECT_TRUE(shown.contains(u8("公告：新版节目单已经发布"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains("end"));
    EXPECT_FALSE(shown.contains("SCRIPT")) << shown.toStdString();
    // The script is neither run nor left as visible source text.
    EXPECT_FALSE(shown.contains("document.write")) << shown.toStdString();

    // The image comes from the site through the same client.
    ASSERT_TRUE(images.wait(5000));
    // The resource is stored under the name as written in the page, while imageArrived carries the
    // resolved URL.
    EXPECT_EQ(images.at(0).at(0).toUrl(), QUrl(rig.server.url("/logo.png")));
    const QVariant logo = form->NoteWeb()->document()->resource(QTextDocument::ImageResource, QUrl("logo.png"));
    EXPECT_EQ(logo.value<QImage>().size(), QSize(40, 30));
    // The page and the logo are each requested exactly once, so nothing is fetched twice for the
    // view and the document.
    EXPECT_EQ(rig.server.requestsFor("/note.htm"), 1);
    EXPECT_EQ(rig.server.requestsFor("/logo.png"), 1);

    // Links open in the desktop's browser, relative ones against the page.
    clickOn(form->NoteWeb(), centreOfText(form->NoteWeb(), "news"));
    clickOn(form->NoteWeb(), centreOfText(form->NoteWeb(), "more"));
    EXPECT_EQ(rig.opener.opened,
              (QList<QUrl>{QUrl("http://www.kestova.example/news.htm"), QUrl(rig.server.url("/more.htm"))}));
    // A relative link is resolved against the page and handed to the desktop, but never fetched by
    // the form.
    EXPECT_EQ(rig.server.requestsFor("/more.htm"), 0);

    form->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }, 2000));
}

TEST(NoteForm, APageThatCannotBeLoadedLeavesTheViewEmpty)
{
    NoticeRig rig;
    struct Case
    {
        QString site;
        const char *what;
    };
    const Case cases[] = {
        {rig.server.url("/missing"), "a site without a notice page"},
        {QStringLiteral("http://127.0.0.1:%1").arg(kestova::test::closedPort()), "a site that cannot be reached"},
        {QStringLiteral("file:///etc"), "a local folder"},
        {QString(), "no site address"},
    };
    for (const Case &c : cases) {
        NoteForm form(c.site, rig.fetcher, rig.opener, LocaleRule{LocaleChinesePrc, {}});
        QSignalSpy finished(form.NoteWeb(), &NoticeBrowser::pageFinished);
        form.load();
        // A failure reported during load has already been counted, so the test waits only when no
        // signal has come yet.
        ASSERT_TRUE(finished.count() == 1 || finished.wait(5000)) << c.what;
        EXPECT_FALSE(finished.at(0).at(0).toBool()) << c.what;
        EXPECT_TRUE(form.NoteWeb()->toPlainText().isEmpty()) << c.what;
    }
    // Only the missing-page case reaches this server. An unreachable port, a local folder and an
    // empty address send it no request.
    EXPECT_EQ(rig.server.requestLines(), QStringList{"GET /missing/note.htm HTTP/1.1"});
}

TEST(NoteForm, TheViewFillsTheWindowButForAHundredTwips)
{
    NoticeRig rig;
    NoteForm form(rig.server.url(""), rig.fetcher, rig.opener, LocaleRule{LocaleChinesePrc, {}});
    form.load();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    form.resizeTwips(5000, 4000);
    // Resizing is asynchronous, so the test waits for the new pixel size before reading geometry.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.size() == QSize(twipsToPixels(5000), twipsToPixels(4000)); }, 2000));
    EXPECT_EQ(form.noteWebGeometry(), (TwipsRect{50, 50, 4900, 3900}));
    EXPECT_EQ(form.NoteWeb()->geometry(), edgesToPixels(TwipsRect{50, 50, 4900, 3900}));

    // A resize in pixels, as the user drags the frame.
    form.resize(400, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.size() == QSize(400, 300); }, 2000));
    // The test expects 400 x 300 pixels to read as 6000 x 4500 twips, leaving 5900 x 4400 after
    // the margins.
    EXPECT_EQ(form.noteWebGeometry(), noteWebRect(6000, 4500));
    EXPECT_EQ(form.NoteWeb()->geometry(), edgesToPixels(TwipsRect{50, 50, 5900, 4400}));
}

TEST(NoteForm, APageNamingLocalFilesAndOtherHostsLoadsNoneOfThem)
{
    // opened() later reports whether anything opened the trap's pipe.
    FifoTrap trap;
    ASSERT_TRUE(trap.made());
    LocalHttpServer server;
    LocalHttpServer other; // another origin: 127.0.0.1 on another port
    ASSERT_TRUE(server.listening() && other.listening());
    const QByteArray pipe = trap.path().toUtf8();
    const QByteArray page =
        "<html><head><link rel=\"stylesheet\" href=\"file://" + pipe + "\">"
        "<style>@import url(\"file://" + pipe + "\");</style></head>"
        "<body background=\"file://" + pipe + "\"><p>notice</p>"
        "<img src=\"" + pipe + "\"> <img src=\"file://" + pipe + "\"> <img src=\"/dev/zero\">"
        "<img src=\"data:image/png;base64," + pngOfSize(3, 3).toBase64() + "\">"
        "<img src=\"" + other.url("/elsewhere.png").toUtf8() + "\"> <img src=\"/moved.png\">"
        "<img src=\"/huge.png\"> <img src=\"/logo.png\">"
        "<table background=\"file://" + pipe + "\"><tr><td>cell</td></tr></table></body></html>";
    server.serve("/note.htm", HttpAnswer::text(page, "text/html; charset=utf-8"));
    server.serve("/logo.png", HttpAnswer::text(pngOfSize(40, 30), "image/png"));
    server.serve("/huge.png", HttpAnswer::text(pngOfSize(2, NoticeImageMaxSide + 1), "image/png"));
    // The redirect leads to the other origin, which must not be followed.
    HttpAnswer moved;
    moved.status = 302;
    moved.location = other.url("/moved.png").toUtf8();
    server.serve("/moved.png", moved);
    other.serve("/elsewhere.png", HttpAnswer::text(pngOfSize(5, 5), "image/png"));
    other.serve("/moved.png", HttpAnswer::text(pngOfSize(5, 5), "image/png"));

    HttpUrlFetcher fetcher;
    RecordingOpener opener;
    NoteForm form(server.url(""), fetcher, opener, LocaleRule{LocaleChinesePrc, {}});
    QSignalSpy finished(form.NoteWeb(), &NoticeBrowser::pageFinished);
    QSignalSpy images(form.NoteWeb(), &NoticeBrowser::imageArrived);
    form.load();
    ASSERT_TRUE(finished.wait(5000));
    ASSERT_TRUE(finished.at(0).at(0).toBool());
    // The single image may arrive before the page finishes, so the count is checked before
    // waiting.
    ASSERT_TRUE(images.count() > 0 || images.wait(5000));
    // Every request the page led to has been answered and looked at.
    const QStringList sameOrigin{QStringLiteral("/logo.png"), QStringLiteral("/huge.png"), QStringLiteral("/moved.png"),
                                 QStringLiteral("/dev/zero"), trap.path()};
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return std::all_of(sameOrigin.begin(), sameOrigin.end(),
                           [&](const QString &path) { return server.requestsFor(path) == 1; });
    }, 5000)) << server.requestLines().join(" | ").toStdString();
    // Gives any late request or reply time to arrive before the counts are read.
    QTest::qWait(200);
    (void)form.grab(); // laid out and painted with whatever arrived

    // Only the logo passes every check and is delivered.
    EXPECT_EQ(images.count(), 1);
    EXPECT_EQ(images.at(0).at(0).toUrl(), QUrl(server.url("/logo.png")));
    QTextDocument *doc = form.NoteWeb()->document();
    EXPECT_EQ(doc->resource(QTextDocument::ImageResource, QUrl("/logo.png")).value<QImage>().size(), QSize(40, 30));
    // The rest stayed placeholders: the picture too large, the redirect to
    // another origin not followed, the other origin never asked.
    EXPECT_EQ(doc->resource(QTextDocument::ImageResource, QUrl("/huge.png")).value<QImage>().size(), QSize(1, 1));
    // The other origin sees no request at all, neither from the direct image nor through the
    // redirect.
    EXPECT_TRUE(other.requestLines().isEmpty()) << other.requestLines().join(" | ").toStdString();
    EXPECT_TRUE(form.NoteWeb()->toPlainText().contains("notice"));
    // The pipe stays unopened, whichever markup path named it.
    EXPECT_FALSE(trap.opened()) << "the page's markup had a local pipe read";
}
