// The drawing routines: gradient arithmetic, frames, pictures and their
// silhouettes, captions with access-key underline, colour translation and
// the rounding rule.
#include <quorvel/OleColor.h>

#include "ButtonTestSupport.h"
#include "PaintEffects.h"
#include "PixelTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

using namespace quorvel;
using namespace quorvel::PaintEffects;

namespace {

using namespace quorvel::test;

QImage blank(int w, int h)
{
    // Every image starts filled with kBack, so a pixel still equal to kBack is one the routine did
    // not touch.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(toQColor(kBack));
    return image;
}

// Runs one routine on an image and returns the image.
template<typename Draw>
QImage draw(QImage image, Draw routine, bool *ok = nullptr)
{
    QPainter painter(&image);
    // Each routine gets the fixed palette and a 12-point Sans font, so results do not depend on
    // the desktop's palette.
    DrawingSurface surface{painter, fixedPalette(), rgbColor(0, 0, 0), QFont(QStringLiteral("Sans"), 12)};
    const bool result = routine(surface);
    if (ok)
        *ok = result;
    // The painter is ended before the image is returned, so every drawn pixel is in the copy
    // handed back.
    painter.end();
    return image;
}

TEST(PaintEffects, RoundingIsHalfToEven)
{
    // Exact halves go to the even neighbour, negative ones included, while values just off a half
    // round normally. So 74.5 gives 74 and 75.5 gives 76.
    const std::pair<double, double> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2},
                                               {2.4999, 2}, {2.5001, 3}, {74.5, 74}, {75.5, 76}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(roundHalfEven(in), out) << in;
}

TEST(PaintEffects, StripeColours)
{
    const OleColor black = rgbColor(0, 0, 0);
    const OleColor red100 = rgbColor(100, 0, 0);
    const OleColor hover = rgbColor(173, 173, 209);
    const OleColor down = rgbColor(128, 128, 192);
    const OleColor c1 = rgbColor(10, 20, 30);
    const OleColor c2 = rgbColor(110, 220, 31);
    const struct
    {
        // style picks the blend, i is the stripe's index among n stripes, and first and second are
        // the end colours.
        int style, i, n;
        OleColor first, second, expected;
    } cases[] = {
        // Left to right over four columns stops short of the second colour.
        {hsLtlByLtl, 0, 4, black, red100, rgbColor(0, 0, 0)},
        {hsLtlByLtl, 1, 4, black, red100, rgbColor(25, 0, 0)},
        {hsLtlByLtl, 2, 4, black, red100, rgbColor(50, 0, 0)},
        {hsLtlByLtl, 3, 4, black, red100, rgbColor(75, 0, 0)},
        // Halves round to even: 0.5 -> 0, 1.5 -> 2.
        {hsLtlByLtl, 1, 4, black, rgbColor(2, 0, 0), rgbColor(0, 0, 0)},
        {hsLtlByLtl, 3, 4, black, rgbColor(2, 0, 0), rgbColor(2, 0, 0)},
        // Top to bottom moves every channel, blue included.
        {hsColumn, 0, 5, hover, down, hover},
        {hsColumn, 1, 5, hover, down, rgbColor(164, 164, 206)},
        {hsColumn, 4, 5, hover, down, rgbColor(137, 137, 195)},
        // Sine rows: row 0 is the first colour, row n/2 is (almost) the second.
        {3, 0, 2, c1, c2, c1},
        {3, 1, 2, c1, c2, rgbColor(110, 220, 31)},
        {3, 1, 3, c1, c2, rgbColor(int(std::nearbyint(10 + 100 * std::sin(3.14159265 / 3))),
                                    int(std::nearbyint(20 + 200 * std::sin(3.14159265 / 3))), 31)},
        {4, 2, 4, c1, c2, c2},
        {4, 3, 4, black, red100, rgbColor(71, 0, 0)},
        {hsAlverage, 3, 9, c1, c2, c1},
    };
    for (const auto &c : cases) {
        // For hsColumn the blend is first + (second - first) * i / n on every channel. From hover
        // to down over 5 rows, red steps by -9 per row: row 1 is 164, row 4 is 137. Blue goes 209
        // - 3.4 = 205.6, which rounds to 206, and 209 - 13.6 = 195.4, which rounds to 195.
        const auto got = stripeColor(c.style, c.i, c.n, c.first, c.second);
        ASSERT_TRUE(got.has_value()) << c.style;
        // Styles 3 and 4 weight the difference by sin(pi * i / n). For example, 3 of 4 from black
        // to red 100 gives 100 * 0.707, which is 71. hsAlverage gives the first colour whatever
        // the stripe.
        EXPECT_EQ(*got, c.expected) << "style " << c.style << " stripe " << c.i << " of " << c.n;
    }
    // Styles 5 and -1, and a stripe count of zero, give no colour.
    EXPECT_FALSE(stripeColor(5, 0, 4, c1, c2).has_value());
    EXPECT_FALSE(stripeColor(-1, 0, 4, c1, c2).has_value());
    EXPECT_FALSE(stripeColor(hsLtlByLtl, 0, 0, c1, c2).has_value());
}

TEST(PaintEffects, FillFaceDrawsOneStripePerColumnOrRow)
{
    // Right and bottom are exclusive, so {1, 1, 5, 4} covers x from 1 to 4 and y from 1 to 3.
    const PixelRect inner{1, 1, 5, 4}; // 4 columns, 3 rows
    const OleColor c1 = rgbColor(0, 0, 0);
    const OleColor c2 = rgbColor(100, 0, 0);

    // With hsLtlByLtl each of the 4 columns is one stripe, so column 1 + i gets red 25 * i.
    const QImage columns = draw(blank(6, 5), [&](DrawingSurface &s) { return FillFace(s, inner, hsLtlByLtl, c1, c2); });
    for (int i = 0; i < 4; ++i)
        for (int y = 1; y < 4; ++y)
            EXPECT_EQ(at(columns, 1 + i, y), rgbColor(25 * i, 0, 0));
    EXPECT_EQ(at(columns, 0, 0), kBack); // nothing outside the rectangle
    EXPECT_EQ(at(columns, 5, 4), kBack);

    // With hsColumn each of the 3 rows is one stripe, blended with n = 3.
    const QImage rows = draw(blank(6, 5), [&](DrawingSurface &s) { return FillFace(s, inner, hsColumn, c1, c2); });
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at(rows, 2, 1 + i), *stripeColor(hsColumn, i, 3, c1, c2));

    // hsAlverage fills the face with the first colour, which here is c2.
    const QImage flat = draw(blank(6, 5), [&](DrawingSurface &s) { return FillFace(s, inner, hsAlverage, c2, c1); });
    EXPECT_EQ(at(flat, 4, 3), c2);

    // Style 7 paints nothing, so the image still equals a fresh blank.
    const QImage none = draw(blank(6, 5), [&](DrawingSurface &s) { return FillFace(s, inner, 7, c2, c1); });
    EXPECT_EQ(none, blank(6, 5));

    // System colours are translated through the palette.
    const QImage system = draw(blank(6, 5), [&](DrawingSurface &s) { return FillFace(s, inner, 0, 0x8000000F, c1); });
    // 0x8000000F has the high bit set and is looked up in fixedPalette, where it is grey 210.
    EXPECT_EQ(at(system, 2, 2), rgbColor(210, 210, 210));
    bool ok = true;
    // 0x800000FF has no palette entry, so FillFace returns false.
    draw(blank(6, 5), [&](DrawingSurface &s) { return FillFace(s, inner, 0, 0x800000FF, c1); }, &ok);
    EXPECT_FALSE(ok);
}

TEST(PaintEffects, FrameKinds)
{
    const PixelRect r{1, 1, 7, 6};
    const OleColor red = rgbColor(255, 0, 0);
    // FrameSolid paints the rectangle's edge pixels, corners and sides alike, and leaves the
    // inside and the outside alone.
    const QImage solid = draw(blank(8, 7), [&](DrawingSurface &s) { return DrawFrame(s, r, FrameSolid, red); });
    for (const auto &[x, y] : {std::pair{1, 1}, {6, 1}, {1, 5}, {6, 5}, {3, 1}, {1, 3}, {6, 3}, {3, 5}})
        EXPECT_EQ(at(solid, x, y), red) << x << "," << y;
    EXPECT_EQ(at(solid, 3, 3), kBack);
    EXPECT_EQ(at(solid, 0, 0), kBack);
    EXPECT_EQ(at(solid, 7, 6), kBack);

    const OleColor light = rgbColor(255, 255, 255), dark = rgbColor(100, 100, 100);
    // FrameRaised paints its top and left in white and its right and bottom in grey 100;
    // FrameSunken swaps the two.
    const QImage raised = draw(blank(8, 7), [&](DrawingSurface &s) { return DrawFrame(s, r, FrameRaised, red); });
    EXPECT_EQ(at(raised, 1, 1), light);
    EXPECT_EQ(at(raised, 3, 1), light);
    EXPECT_EQ(at(raised, 1, 3), light);
    EXPECT_EQ(at(raised, 6, 3), dark);
    EXPECT_EQ(at(raised, 3, 5), dark);
    EXPECT_EQ(at(raised, 6, 5), dark);
    EXPECT_EQ(at(raised, 3, 3), kBack);
    const QImage sunken = draw(blank(8, 7), [&](DrawingSurface &s) { return DrawFrame(s, r, FrameSunken, red); });
    EXPECT_EQ(at(sunken, 1, 1), dark);
    EXPECT_EQ(at(sunken, 6, 5), light);

    // The focus rectangle inverts every other frame pixel; drawn twice it
    // leaves the image as it was.
    const QImage focus = draw(blank(8, 7), [&](DrawingSurface &s) { return DrawFrame(s, r, FrameFocus, red); });
    EXPECT_NE(at(focus, 1, 1), kBack);
    EXPECT_EQ(at(focus, 2, 1), kBack);
    EXPECT_NE(at(focus, 3, 1), kBack);
    EXPECT_EQ(at(focus, 3, 3), kBack);
    // draw takes its image by value, so focus itself keeps its single pass while twice gets the
    // second one.
    const QImage twice = draw(focus, [&](DrawingSurface &s) { return DrawFrame(s, r, FrameFocus, red); });
    EXPECT_EQ(twice, blank(8, 7));

    // Frame kind 4 paints nothing.
    const QImage other = draw(blank(8, 7), [&](DrawingSurface &s) { return DrawFrame(s, r, 4, red); });
    EXPECT_EQ(other, blank(8, 7));
}

// The focus rectangle inverts every other pixel of the frame, in one
// checkerboard that starts at the top-left corner, on all four sides
// whatever the rectangle's width and height, and touches nothing else.
TEST(PaintEffects, FocusRectangleCoversAllFourSides)
{
    // Inverting a pixel subtracts each channel from 255, so this is the colour of every dot on the
    // kBack background.
    const OleColor inverted = rgbColor(255 - RedOf(kBack), 255 - GreenOf(kBack), 255 - BlueOf(kBack));
    // Sizes of 1 make the left and right sides, or the top and bottom, the same pixels.
    for (const int w : {1, 2, 3, 4, 7, 8}) {
        for (const int h : {1, 2, 3, 4, 7, 8}) {
            const PixelRect r{2, 3, 2 + w, 3 + h};
            const QImage img = draw(blank(w + 5, h + 6), [&](DrawingSurface &s) {
                return DrawFrame(s, r, FrameFocus, 0);
            });
            int dotsTop = 0, dotsBottom = 0, dotsLeft = 0, dotsRight = 0;
            for (int y = 0; y < img.height(); ++y) {
                for (int x = 0; x < img.width(); ++x) {
                    // A pixel is on the frame when it lies inside the rectangle and in its first
                    // or last row or column.
                    const bool onFrame = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom
                            && (x == r.Left || x == r.Right - 1 || y == r.Top || y == r.Bottom - 1);
                    // Parity starts at the top-left corner. In a 3 x 2 rectangle at (2, 3), the
                    // top row has dots at x 2 and 4, and the bottom row has one at x 3.
                    const bool dot = onFrame && ((x - r.Left) + (y - r.Top)) % 2 == 0;
                    ASSERT_EQ(at(img, x, y), dot ? inverted : kBack)
                            << w << " x " << h << " at " << x << "," << y;
                    dotsTop += dot && y == r.Top;
                    dotsBottom += dot && y == r.Bottom - 1;
                    dotsLeft += dot && x == r.Left;
                    dotsRight += dot && x == r.Right - 1;
                }
            }
            // With at least two pixels along a side, alternating parity leaves at least one dot on
            // it, so every count must be positive.
            if (w >= 2 && h >= 2) {
                EXPECT_GT(dotsTop, 0) << w << " x " << h;
                EXPECT_GT(dotsBottom, 0) << w << " x " << h;
                EXPECT_GT(dotsLeft, 0) << w << " x " << h;
                EXPECT_GT(dotsRight, 0) << w << " x " << h;
            }
        }
    }
}

TEST(PaintEffects, PictureAndItsSilhouette)
{
    // The picture wraps the 16 x 16 pixmap whose blue block sits at (3, 4).
    const Picture icon = Picture::fromIcon(test::testIconPixmap());
    const OleColor blue = rgbColor(0, 0, 255), grey = rgbColor(128, 128, 128);

    // With 0 as the last argument the icon's own pixels are drawn. With grey, every opaque pixel
    // is grey and the transparent ones stay background.
    const QImage plain = draw(blank(30, 30), [&](DrawingSurface &s) { return DrawPicture(s, 5, 6, icon, 0); });
    const QImage shape = draw(blank(30, 30), [&](DrawingSurface &s) { return DrawPicture(s, 5, 6, icon, grey); });
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            // The opaque block of the icon is at (3..12, 4..11) inside it.
            const bool opaque = x >= 8 && x <= 17 && y >= 10 && y <= 17;
            EXPECT_EQ(at(plain, x, y), opaque ? blue : kBack) << x << "," << y;
            EXPECT_EQ(at(shape, x, y), opaque ? grey : kBack) << x << "," << y;
        }
    }
    // An empty Picture paints nothing, whatever the silhouette colour.
    const QImage empty = draw(blank(30, 30), [&](DrawingSurface &s) { return DrawPicture(s, 5, 6, Picture(), grey); });
    EXPECT_EQ(empty, blank(30, 30));
}

// Columns and rows holding pixels that differ from the background.
TEST(PaintEffects, CaptionUnderlinesTheAccessKeyAndDrawsDoubleAmpersandOnce)
{
    const PixelRect r{0, 0, 120, 30};
    auto caption = [&](const QString &text, int flags = DtLeft | DtVCenter) {
        return draw(blank(120, 30), [&](DrawingSurface &s) { return DrawCaption(s, r, text, flags, 0, 0); });
    };
    const QImage marked = caption(QStringLiteral("&Open"));
    const QImage plain = caption(QStringLiteral("Open"));
    const QImage oOnly = caption(QStringLiteral("O"));
    // The only difference is the underline below the O.
    QImage diff = blank(120, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x)
            if (marked.pixel(x, y) != plain.pixel(x, y))
                diff.setPixelColor(x, y, Qt::black);
    const QRect underline = inkBox(diff);
    const QRect o = inkBox(oOnly);
    ASSERT_FALSE(underline.isEmpty());
    // The underline may reach one pixel past either side of the lone O. It must not start more
    // than two pixels above the O's bottom.
    EXPECT_GE(underline.left(), o.left() - 1);
    EXPECT_LE(underline.right(), o.right() + 1);
    EXPECT_GE(underline.top(), o.bottom() - 2);

    // "&&" is one literal ampersand, the same as drawing "a&b" as it is.
    QImage literal = blank(120, 30);
    {
        QPainter p(&literal);
        p.setFont(QFont(QStringLiteral("Sans"), 12));
        p.setPen(Qt::black);
        // QPainter with TextSingleLine draws "a&b" with no access-key handling, so equality shows
        // that DrawCaption turns "&&" into one ampersand, pixel for pixel.
        p.drawText(QRect(0, 0, 120, 30), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("a&b"));
    }
    EXPECT_EQ(caption(QStringLiteral("a&&b")), literal);
}

TEST(PaintEffects, CaptionIsClippedAlignedAndColoured)
{
    const QString wide = QStringLiteral("WWWWWWWWWWWWWWWWWWWW");
    const QImage clipped = draw(blank(60, 30), [&](DrawingSurface &s) {
        // The twenty Ws are far wider than the 30 x 20 rectangle. Every ink pixel must still lie
        // in x 10 to 39 and y 5 to 24.
        return DrawCaption(s, PixelRect{10, 5, 40, 25}, wide, DtCenter | DtVCenter, 0, 0);
    });
    const QRect ink = inkBox(clipped);
    EXPECT_GE(ink.left(), 10);
    EXPECT_LE(ink.right(), 39);
    EXPECT_GE(ink.top(), 5);
    EXPECT_LE(ink.bottom(), 24);

    const QImage rightBottom = draw(blank(200, 60), [&](DrawingSurface &s) {
        // alnRightBottom puts the single letter in the lower right corner of 200 x 60, so its ink
        // starts right of 170 and below 35. Red is the text colour.
        return DrawCaption(s, PixelRect{0, 0, 200, 60}, QStringLiteral("x"), alnRightBottom, rgbColor(255, 0, 0), 0);
    });
    const QRect x = inkBox(rightBottom);
    EXPECT_GT(x.left(), 170);
    EXPECT_GT(x.top(), 35);
    bool red = false;
    // Only one fully red pixel is required, since the letter's edges may be blended with the
    // background.
    for (int yy = x.top(); yy <= x.bottom(); ++yy)
        for (int xx = x.left(); xx <= x.right(); ++xx)
            red = red || at(rightBottom, xx, yy) == rgbColor(255, 0, 0);
    EXPECT_TRUE(red);

    // Colours and background mode are restored for whoever draws next.
    QImage image = blank(40, 20);
    QPainter painter(&image);
    painter.setPen(QColor(1, 2, 3));
    DrawingSurface surface{painter, fixedPalette(), rgbColor(0, 0, 0), QFont()};
    // The pen (1, 2, 3) and the painter's transparent background mode are set before the call and
    // must read the same after it.
    DrawCaption(surface, PixelRect{0, 0, 40, 20}, QStringLiteral("a"), 0, rgbColor(9, 9, 9), rgbColor(8, 8, 8));
    EXPECT_EQ(painter.pen().color(), QColor(1, 2, 3));
    EXPECT_EQ(painter.backgroundMode(), Qt::TransparentMode);
}

TEST(PaintEffects, SystemColourTranslation)
{
    const QPalette p = fixedPalette();
    // A value with a zero top byte is plain RGB and comes back unchanged.
    EXPECT_EQ(translateColor(0x00123456, p), 0x00123456u);
    EXPECT_EQ(translateColor(0x8000000F, p), rgbColor(210, 210, 210));
    EXPECT_EQ(translateColor(0x80000012, p), rgbColor(0, 0, 0));
    EXPECT_EQ(translateColor(0x80000014, p), rgbColor(255, 255, 255));
    EXPECT_FALSE(translateColor(0x800000FF, p).has_value());
    // A top byte of 0x01 is neither RGB nor a palette index, so the value fails.
    EXPECT_FALSE(translateColor(0x01000000, p).has_value());
    // Red is the low byte, green the next and blue the third, so 0x00332211 has red 0x11 and blue
    // 0x33.
    EXPECT_EQ(RedOf(0x00332211), 0x11);
    EXPECT_EQ(GreenOf(0x00332211), 0x22);
    EXPECT_EQ(BlueOf(0x00332211), 0x33);
}

} // namespace
