// Names and version tags from lists and servers, shown in every place the
// windows show such text: a channel button's caption and tooltip, the
// status line, the window title, the About window's version line and a
// message box that quotes them. Each place shows the literal text, cleaned
// of what reverses or hides parts of it, and opens nothing the text names:
// a named pipe stands in for a local file, and would be seen if anything
// read it.
#include "TVscreenTestSupport.h"

#include "catalogue/CatalogueService.h"
#include "mainwindow/AboutWindow.h"
#include "mainwindow/PointerState.h"
#include "mainwindow/TVscreenPlayback.h"
#include "widgets/ElidedName.h"
#include "platform/MessageBoxPresenter.h"
#include "platform/PlainTextWidgets.h"
#include "platform/StatisticsRequest.h"
#include "platform/UrlOpener.h"

#include "support/FifoTrap.h"
#include "support/MessageBoxAnswer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QToolTip>

#include <sys/resource.h>

using namespace kestova;
using namespace kestova::test;

namespace {

// Were /dev/zero ever read as an image, the program would fill the memory
// with it: a bounded address space makes that a failure of this test and
// nothing worse (not under the address sanitizer, which maps terabytes).
#if defined(__SANITIZE_ADDRESS__)
#define KESTOVA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTOVA_ASAN 1
#endif
#endif
[[maybe_unused]] const bool memoryBounded = [] {
#ifndef KESTOVA_ASAN
    const rlim_t limit = rlim_t(4) << 30;
    rlimit current{};
    if (getrlimit(RLIMIT_AS, &current) == 0 && (current.rlim_cur == RLIM_INFINITY || current.rlim_cur > limit)) {
        current.rlim_cur = limit;
        return setrlimit(RLIMIT_AS, &current) == 0;
    }
#endif
    return false;
}();

class NoStatistics final : public StatisticsRequest
{
public:
    void send(const QUrl &) override {}
};

struct NoOpener final : UrlOpener
{
    bool openUrl(const QUrl &) override { return true; }
};

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

struct Hostile
{
    const char *what;
    QString name;  // as the list writes it
    QString shown; // what every place shows of it
};

std::vector<Hostile> hostileNames(const QString &pipe)
{
    const QString image = "<img src=\"" + pipe + "\">";
    const QString imageUrl = "<img src=\"file://" + pipe + "\">";
    const QString link = "<a href=\"file://" + pipe + "\">news</a>";
    const QString styleSheet = "<link rel=\"stylesheet\" href=\"" + pipe + "\">CCTV";
    const QString endless(100000, QChar(u'长'));
    return {
        {"an image from a pipe", image, image},
        {"an image from a file URL", imageUrl, imageUrl},
        {"an image from /dev/zero", "<img src=/dev/zero>", "<img src=/dev/zero>"},
        {"a link", link, link},
        {"a heading", "<h1>big</h1>", "<h1>big</h1>"},
        {"a style sheet", styleSheet, styleSheet},
        {"a right-to-left override", u8("体育\u202Efni.exe"), u8("体育fni.exe")},
        {"zero-width and bidi marks", u8("新\u200B闻\u200D台\u2066\uFEFF\u200F"), u8("新闻台")},
        {"an access key mark", "&Quit", "&Quit"},
        {"100,000 characters", endless, QString(DisplayTextMaxLength - 1, QChar(u'长')) + QChar(0x2026)},
    };
}

class UntrustedNames : public ::testing::TestWithParam<int>
{
};

// The text a rich-text label renders: the markup parsed, no resource loaded.
QString renderedText(const QString &html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

// The tooltip a widget shows after the pointer rested on it, painted.
QLabel *shownToolTip(QWidget *widget)
{
    QToolTip::hideText();
    const QPoint at = widget->rect().center();
    QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &event);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible()) {
            auto *label = qobject_cast<QLabel *>(w);
            if (label)
                (void)label->grab(); // laid out and painted, images and all
            return label;
        }
    }
    return nullptr;
}

} // namespace

TEST_P(UntrustedNames, EveryPlaceShowsTheLiteralTextAndOpensNothing)
{
    FifoTrap trap;
    ASSERT_TRUE(trap.made());
    const Hostile c = hostileNames(trap.path()).at(std::size_t(GetParam()));
    SCOPED_TRACE(c.what);

    ScreenFixture f;
    const LocaleRule rule{LocaleChinesePrc, {}};
    CatalogueService catalogue(QString(), QString(), rule);
    PointerState pointer;
    NoStatistics statistics;
    new TVscreenPlayback(*f.screen, catalogue, pointer, rule, &statistics);
    catalogue.setCatalogue(ChannelCatalogue(parseChannels(c.name + "|http://127.0.0.1:1/live.asf|m")));
    f.screen->showCatalogue(catalogue);
    f.start();
    f.screen->switchPanel(); // the channel list shows in the expanded panel
    quorvel::DravoButton *button = f.screen->ChangeChannel(1);
    ASSERT_NE(button, nullptr);

    // The button: its caption (shortened to fit) marks no access key, its
    // tooltip is the whole text.
    EXPECT_EQ(button->Caption(),
              literalCaption(elideName(c.shown, QFontMetrics(button->Font()), button->width() - 6)));
    EXPECT_TRUE(button->accessKey().isEmpty());
    QLabel *tip = shownToolTip(button);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(renderedText(tip->text()), "No.1 " + c.shown);

    // A click: the status line and the title name the channel.
    f.click(button);
    const QLabel *info = f.screen->controls().info;
    EXPECT_EQ(info->textFormat(), Qt::PlainText);
    EXPECT_EQ(info->text(), u8("开始搜索-->") + c.shown);
    EXPECT_EQ(f.window()->title(), "Kestova---" + c.shown);
    (void)f.screen->grab();

    // The same text as the list's version tag, in the About window.
    NoOpener opener;
    About about([&] { return AboutValues{"6.2", c.name, "http://www.kestova.example"}; }, opener, rule);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_EQ(about.Label5()->textFormat(), Qt::PlainText);
    EXPECT_EQ(about.Label5()->text(), u8("版本：6.2 ［节目单：") + c.shown + u8("］"));
    (void)about.grab();

    // And quoted in a message box.
    const QString quoting = u8("无法读取播放列表：\n");
    MessageBoxAnswer answer("OK");
    MessageBoxPresenter(f.screen.get()).showMessage(quoting + c.name);
    ASSERT_EQ(answer.seen.size(), 1);
    EXPECT_EQ(answer.seen.first().format, Qt::PlainText);
    const QString message = answer.seen.first().text;
    if (c.name.size() < DisplayMessageMaxLength) {
        EXPECT_EQ(message, quoting + c.shown);
    } else { // a message is bounded on its own
        EXPECT_EQ(message.size(), DisplayMessageMaxLength);
        EXPECT_TRUE(message.startsWith(quoting + c.shown.chopped(1))) << message.left(40).toStdString();
        EXPECT_TRUE(message.endsWith(QChar(0x2026)));
    }

    QCoreApplication::processEvents();
    EXPECT_FALSE(trap.opened()) << "something read the pipe the text names";
}

INSTANTIATE_TEST_SUITE_P(Names, UntrustedNames, ::testing::Range(0, 10));

// A title holds the modified mark's placeholder as written.
TEST(UntrustedTitle, APlaceholderInANameIsShownAsWritten)
{
    ScreenFixture f;
    const LocaleRule rule{LocaleChinesePrc, {}};
    CatalogueService catalogue(QString(), QString(), rule);
    PointerState pointer;
    NoStatistics statistics;
    new TVscreenPlayback(*f.screen, catalogue, pointer, rule, &statistics);
    catalogue.setCatalogue(ChannelCatalogue(parseChannels("A[*]B|http://127.0.0.1:1/x|m")));
    f.screen->showCatalogue(catalogue);
    f.start();
    f.screen->switchPanel();
    f.click(f.screen->ChangeChannel(1));
    EXPECT_EQ(f.window()->title(), "Kestova---A[*]B");
}
