// Names shortened to fit a button, measured with the real font metrics:
// two long names that differ only at the end stay apart, and nothing is
// ever wider than the room given.

#include "widgets/ElidedName.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

using namespace kestova;

namespace {

// U+2026, a single character, so contains() finds the mark elideName inserts.
const QChar Ellipsis(0x2026);

QFont buttonFont()
{
    // A CJK font at a fixed 12 px. If that family is missing, QFont falls back to another font,
    // and all widths here come from the metrics of the font actually used.
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    return font;
}

} // namespace

TEST(ElidedName, TwoSimilarNamesStayApartAtEveryWidthThatHoldsTheirEnds)
{
    const QFontMetrics metrics(buttonFont());
    const QString hd = QStringLiteral("CCTV-1综合 (1080p)");
    const QString sd = QStringLiteral("CCTV-1综合 (720p)");
    // The narrowest width is that of the shortest text that still keeps the first letter and the
    // whole bracketed end. The loop stops below the shorter name's full width, so at every step
    // both names are cut.
    const int narrowest = metrics.horizontalAdvance(QStringLiteral("C") + Ellipsis + QStringLiteral("(1080p)"));
    const int widest = metrics.horizontalAdvance(sd);
    ASSERT_LT(narrowest, widest);
    for (int width = narrowest; width < widest; ++width) {
        const QString a = elideName(hd, metrics, width);
        const QString b = elideName(sd, metrics, width);
        // At every tested width the two results must differ, fit the width, and keep their own
        // bracketed ends.
        EXPECT_NE(a, b) << width;
        EXPECT_LE(metrics.horizontalAdvance(a), width) << a.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(b), width) << b.toStdString();
        EXPECT_TRUE(a.contains(Ellipsis)) << a.toStdString();
        EXPECT_TRUE(a.startsWith(u'C')) << a.toStdString();
        EXPECT_TRUE(a.endsWith(QStringLiteral("(1080p)"))) << a.toStdString();
        EXPECT_TRUE(b.endsWith(QStringLiteral("(720p)"))) << b.toStdString();
    }
    // The text of the example, at the width it needs.
    const int exampleWidth = metrics.horizontalAdvance(QStringLiteral("CCTV-1") + Ellipsis + QStringLiteral("(1080p)"));
    EXPECT_EQ(elideName(hd, metrics, exampleWidth), QStringLiteral("CCTV-1") + Ellipsis + QStringLiteral("(1080p)"));
}

TEST(ElidedName, FitsEveryWidthWhateverTheName)
{
    const QFontMetrics metrics(buttonFont());
    const QString names[] = {
        QStringLiteral("CCTV-1综合 (1080p)"),
        QStringLiteral("湖南卫视国际频道高清版本"),
        QStringLiteral("凤凰卫视（高清）"),
        QStringLiteral("湖南卫视【备用】"),
        QStringLiteral("BBC World News [HD]"),
        QStringLiteral("(only brackets)"),
        QStringLiteral("𠮷野家𠮷野家𠮷野家"),
    };
    for (const QString &name : names) {
        const int full = metrics.horizontalAdvance(name);
        // At the name's own width, or 40 px more, the name comes back unchanged.
        EXPECT_EQ(elideName(name, metrics, full), name);
        EXPECT_EQ(elideName(name, metrics, full + 40), name);
        // The loop starts at 0. Even there the result must measure no more than 0, and it must
        // differ from the name.
        for (int width = 0; width < full; ++width) {
            const QString shown = elideName(name, metrics, width);
            EXPECT_LE(metrics.horizontalAdvance(shown), width) << name.toStdString() << " at " << width;
            EXPECT_NE(shown, name) << width;
            // No half of a surrogate pair is left on either side of "…".
            for (qsizetype i = 0; i < shown.size(); ++i) {
                if (shown[i].isHighSurrogate()) {
                    EXPECT_TRUE(i + 1 < shown.size() && shown[i + 1].isLowSurrogate()) << width;
                }
                if (shown[i].isLowSurrogate()) {
                    EXPECT_TRUE(i > 0 && shown[i - 1].isHighSurrogate()) << width;
                }
            }
        }
    }
}

TEST(ElidedName, KeepsTheBeginningAndTheEndOfANameWithoutBrackets)
{
    const QFontMetrics metrics(buttonFont());
    const QString name = QStringLiteral("湖南卫视国际频道高清版本");
    // Two thirds of the full width. For a name without brackets, both the first two and the last
    // two characters must survive.
    const int width = metrics.horizontalAdvance(name) * 2 / 3;
    const QString shown = elideName(name, metrics, width);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("湖南"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("版本"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(Ellipsis));

    // Full-width brackets are kept whole like ASCII ones.
    const QString phoenix = QStringLiteral("凤凰卫视中文台（高清）");
    // One pixel less than the full width, so the name must be cut while the full-width bracket
    // group stays whole.
    const QString cut = elideName(phoenix, metrics, metrics.horizontalAdvance(phoenix) - 1);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("（高清）"))) << cut.toStdString();
    EXPECT_TRUE(cut.startsWith(QStringLiteral("凤凰"))) << cut.toStdString();
}
