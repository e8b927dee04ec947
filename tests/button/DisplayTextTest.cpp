// Text from outside a program as the control and its hosts show it: what
// is dropped, what is bounded, and the control's tooltip taking markup as
// text.
#include <quorvel/DisplayText.h>
#include <quorvel/DravoButton.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>

using namespace quorvel;

namespace {

QString u8(const char *text)
{
    // Turns the UTF-8 source literals into QString values, so the cases can keep non-ASCII text as
    // written.
    return QString::fromUtf8(text);
}

} // namespace

TEST(DisplayText, DropsWhatReversesOrHidesTextAndKeepsTheRest)
{
    // This is a high surrogate with no low surrogate after it; both functions turn it into U+FFFD.
    const QChar lone(char16_t(0xD800));
    const QString emoji = u8("\U0001F4FA"); // a television, two UTF-16 units
    struct Case
    {
        const char *what;
        QString text;
        // Each line break becomes one space here, and "\r\n" counts as a single break: "a\nb\r\nc"
        // gives "a b c".
        QString line;  // displayText
        // Line breaks are kept here as "\n". A tab becomes a space, NUL, ESC and DEL are dropped,
        // and U+0085 counts as a break.
        QString lines; // displayLines
    };
    const Case cases[] = {
        {"plain", u8("中央一台 CCTV-1"), u8("中央一台 CCTV-1"), u8("中央一台 CCTV-1")},
        {"markup is text", "<img src=\"/dev/zero\">&amp;", "<img src=\"/dev/zero\">&amp;",
         "<img src=\"/dev/zero\">&amp;"},
        {"overrides and embeddings", u8("a\u202Eb\u202Dc\u202Ad\u202Be\u202Cf"), "abcdef", "abcdef"},
        {"isolates", u8("\u2066a\u2067b\u2068c\u2069"), "abc", "abc"},
        {"marks", u8("a\u200Eb\u200Fc\u061Cd"), "abcd", "abcd"},
        {"zero-width characters", u8("\u200Ba\u200Cb\u200Dc\u2060d\uFEFFe\u00ADf"), "abcdef", "abcdef"},
        {"tag characters", u8("x\U000E0041\U000E007Fy"), "xy", "xy"},
        {"line breaks", "a\nb\r\nc\rd\u2028e", "a b c d e", "a\nb\nc\nd\ne"},
        {"tabs and controls", QString("a\tb") + QChar(0) + QChar(0x1B) + "c" + QChar(0x7F) + QChar(0x85) + "d",
         "a bc d", "a bc\nd"},
        {"half a surrogate pair", QString("a") + lone + "b", QString("a") + QChar(0xFFFD) + "b",
         QString("a") + QChar(0xFFFD) + "b"},
        {"a whole pair", emoji, emoji, emoji},
        {"nothing", QString(), QString(), QString()},
    };
    // Every case goes through both functions with the default cap, and none is long enough to be
    // cut.
    for (const Case &c : cases) {
        EXPECT_EQ(displayText(c.text), c.line) << c.what;
        EXPECT_EQ(displayLines(c.text, DisplayTextMaxLength), c.lines) << c.what;
    }
}

TEST(DisplayText, ALongTextIsCutAndEndsInAnEllipsis)
{
    const QChar ellipsis(0x2026);
    // Over the cap the result keeps DisplayTextMaxLength - 1 units plus an ellipsis, so it is
    // exactly at the cap. A text exactly at the cap is kept whole.
    EXPECT_EQ(displayText(QString(100000, u'x')), QString(DisplayTextMaxLength - 1, u'x') + ellipsis);
    EXPECT_EQ(displayText(QString(DisplayTextMaxLength, u'x')), QString(DisplayTextMaxLength, u'x'));
    EXPECT_EQ(displayText(QString(DisplayTextMaxLength + 1, u'x')), QString(DisplayTextMaxLength - 1, u'x') + ellipsis);
    // What is dropped does not count.
    EXPECT_EQ(displayText(QString(DisplayTextMaxLength, u'x') + QString(500, QChar(0x200B))),
              QString(DisplayTextMaxLength, u'x'));
    // Never half a pair at the cut.
    const QString pairs = u8("\U0001F4FA").repeated(10);
    // Each emoji is two UTF-16 units. A limit of 6 leaves 5 units before the ellipsis, and a third
    // pair would split at units 5 and 6, so only two pairs are kept. A limit of 5 leaves 4 units,
    // which is again two pairs.
    EXPECT_EQ(displayText(pairs, 6), u8("\U0001F4FA").repeated(2) + ellipsis);
    EXPECT_EQ(displayText(pairs, 5), u8("\U0001F4FA").repeated(2) + ellipsis);
    EXPECT_EQ(displayText(u"abc", 1), QString(ellipsis));
    // A limit of 1 holds only the ellipsis, and a limit of 0 gives an empty string.
    EXPECT_EQ(displayText(u"abc", 0), QString());
}

TEST(DisplayText, ATooltipShowsTheTextAsWritten)
{
    const QString texts[] = {"<img src=/dev/zero>", "a &amp; b", "&lt;b&gt;", "<b>bold</b>", u8("新闻　台  两个"),
                             "plain"};
    for (const QString &text : texts) {
        // The tip always reads as rich text, and parsing it back as HTML gives the original text.
        // So markup in the input is escaped, not rendered.
        const QString tip = plainToolTip(text);
        // Always rich text, so nothing in it is ever taken as markup.
        EXPECT_TRUE(Qt::mightBeRichText(tip)) << text.toStdString();
        EXPECT_EQ(QTextDocumentFragment::fromHtml(tip).toPlainText(), text) << text.toStdString();
    }
    EXPECT_TRUE(plainToolTip(QString()).isEmpty());
    // A text of nothing but dropped characters gives no tip, the same as empty text.
    EXPECT_TRUE(plainToolTip(u8("\u200B")).isEmpty());
}

TEST(DisplayText, ALiteralCaptionMarksNoAccessKey)
{
    // Every ampersand is doubled, so "&&" becomes "&&&&". A caption set from the result therefore
    // marks no access key.
    EXPECT_EQ(literalCaption(u"&Open"), "&&Open");
    EXPECT_EQ(literalCaption(u"A && B & C"), "A &&&& B && C");
    DravoButton button;
    button.setCaption(literalCaption(u"&Quit"));
    EXPECT_TRUE(button.accessKey().isEmpty());
}

TEST(DravoButtonToolTip, IsShownAsPlainTextWhateverTheHostPutsInIt)
{
    DravoButton button;
    button.resize(100, 30);
    button.show();
    const struct
    {
        QString toolTip;
        QString shown;
    } cases[] = {
        {"<h1>big</h1>", "<h1>big</h1>"},
        {"<img src=\"/dev/zero\">", "<img src=\"/dev/zero\">"},
        {u8("No.3 \u202Eabc"), "No.3 abc"},
        {"a & b", "a & b"},
    };
    for (const auto &c : cases) {
        button.setToolTip(c.toolTip);
        // Hiding any tooltip first makes each case open a fresh one, so isVisible and text belong
        // to this case's event.
        QToolTip::hideText();
        // A ToolTip help event at (5, 5), sent straight to the button, makes it show its tooltip
        // without a real hover.
        QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), button.mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(&button, &event);
        ASSERT_TRUE(QToolTip::isVisible()) << c.toolTip.toStdString();
        // Reading the tip back as HTML gives what a user sees. The markup comes back as literal
        // text, and the U+202E override is dropped.
        EXPECT_EQ(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText(), c.shown);
    }
    // No tooltip, none shown.
    button.setToolTip(QString());
    QToolTip::hideText(); // goes after a moment
    // hideText takes effect after a delay, so the test waits up to two seconds before it checks
    // that an empty tooltip opens nothing.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), button.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&button, &event);
    EXPECT_FALSE(QToolTip::isVisible());
}
