// Text from lists and servers as it is shown, on any input: within its
// bound, no character that reverses or hides text, no control character,
// no half surrogate pair; cleaning twice changes nothing; a cut text is the
// start of the whole one; a tooltip is escaped rich text of exactly that
// text; the markup-free form holds no markup character; a literal caption
// marks no access key.
#include "FuzzSupport.h"

#include "AccessKey.h"
#include "platform/DisplayText.h"

#include <QTextDocument>

#include <cstring>

using namespace kestova;

namespace {

// Independent of the helper's own table: the characters a spoofed name uses.
bool reversesOrHides(char32_t c)
{
    static constexpr char32_t known[] = {0x200B, 0x200C, 0x200D, 0x200E, 0x200F, 0x202A, 0x202B, 0x202C,
                                         0x202D, 0x202E, 0x2060, 0x2066, 0x2067, 0x2068, 0x2069, 0xFEFF};
    for (char32_t k : known)
        if (c == k)
            return true;
    return false;
}

void checkShown(const QString &shown, qsizetype maxLength, bool lines)
{
    FUZZ_EXPECT(shown.size() <= maxLength);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown.at(i);
        if (c.isHighSurrogate()) {
            FUZZ_EXPECT(i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate());
            ++i;
            continue;
        }
        FUZZ_EXPECT(!c.isLowSurrogate());
        FUZZ_EXPECT(!reversesOrHides(c.unicode()));
        if (lines && c == u'\n')
            continue;
        FUZZ_EXPECT(c.category() != QChar::Other_Control);
        FUZZ_EXPECT(c != QChar::LineSeparator && c != QChar::ParagraphSeparator);
    }
    for (const char32_t c : shown.toUcs4())
        FUZZ_EXPECT(!reversesOrHides(c) && !(c >= 0xE0000 && c <= 0xE007F));
}

QString unescaped(QString html)
{
    html.replace(QLatin1String("&lt;"), QLatin1String("<"));
    html.replace(QLatin1String("&gt;"), QLatin1String(">"));
    html.replace(QLatin1String("&quot;"), QLatin1String("\""));
    html.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return html;
}

void check(const QString &text, qsizetype maxLength)
{
    const QString shown = displayText(text, maxLength);
    checkShown(shown, maxLength, false);
    FUZZ_EXPECT(displayText(shown, maxLength) == shown);
    const QString whole = displayText(text, text.size() + 1);
    if (shown != whole) {
        FUZZ_EXPECT(shown.endsWith(QChar(0x2026)));
        FUZZ_EXPECT(whole.startsWith(shown.chopped(1)));
    }

    const QString lines = displayLines(text, maxLength);
    checkShown(lines, maxLength, true);
    FUZZ_EXPECT(displayLines(lines, maxLength) == lines);

    const QString tip = plainToolTip(text, maxLength);
    if (shown.isEmpty()) {
        FUZZ_EXPECT(tip.isEmpty());
    } else {
        const QString head = QStringLiteral("<p style=\"white-space:pre-wrap\">");
        const QString tail = QStringLiteral("</p>");
        FUZZ_EXPECT(tip.startsWith(head) && tip.endsWith(tail));
        const QString body = tip.mid(head.size(), tip.size() - head.size() - tail.size());
        FUZZ_EXPECT(!body.contains(u'<') && !body.contains(u'>') && !body.contains(u'"'));
        FUZZ_EXPECT(unescaped(body) == shown);
        FUZZ_EXPECT(Qt::mightBeRichText(tip));
    }

    const QString free = markupFreeText(text, maxLength);
    FUZZ_EXPECT(free.size() <= maxLength);
    FUZZ_EXPECT(!free.contains(u'<') && !free.contains(u'>') && !free.contains(u'&'));

    FUZZ_EXPECT(!quorvel::accessKeyFromCaption(literalCaption(shown)).has_value());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, fuzz::Application::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the bound: short ones find the cuts.
    const qsizetype maxLength = data[0] < 0x80 ? 1 + data[0] % 40 : DisplayTextMaxLength;
    const QByteArrayView rest = fuzz::bytes(data + 1, size - 1);
    check(QString::fromUtf8(rest), maxLength);
    QString units(rest.size() / 2, Qt::Uninitialized);
    std::memcpy(units.data(), rest.data(), std::size_t(units.size()) * sizeof(QChar));
    check(units, maxLength);
    return 0;
}
