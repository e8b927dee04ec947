/*
 * Draws the parts of a button face with QPainter in whole pixels. The parts are solid, raised,
 * sunken and focus frames; flat or striped gradient fills; pictures drawn as they are or as a
 * one-colour silhouette; and single-line captions. Most calls first translate their colours
 * through translateColor against the surface's palette. They return false when a colour cannot be
 * translated, leaving whatever was already drawn. Rectangles are given by edges, with right and
 * bottom exclusive.
 */
#include "PaintEffects.h"

#include <quorvel/OleColor.h>

#include <QImage>
#include <QPainter>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>

namespace quorvel::PaintEffects {

namespace {

// The gradients' own approximation of pi; the colours depend on it.
constexpr double kGradientPi = 3.14159265;

// System references for the two edge colours of the 3D frames.
constexpr OleColor kSysButtonHighlight = 0x80000014u;
constexpr OleColor kSysButtonShadow = 0x80000010u;

// Rounds half to even, then clamps the result to the 0 to 255 range of a colour channel.
int channel(double value)
{
    return std::clamp(int(roundHalfEven(value)), 0, 255);
}

void fillRect(QPainter &painter, int left, int top, int right, int bottom, OleColor rgb)
{
    // Takes edges, not sizes; a rect with right <= left or bottom <= top is skipped.
    if (right > left && bottom > top)
        painter.fillRect(QRect(left, top, right - left, bottom - top), toQColor(rgb));
}

// The platform's one-pixel frame: the outermost pixels inside the rectangle.
void frameRect(QPainter &painter, const PixelRect &r, OleColor rgb)
{
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    // In a rect one pixel high or wide, these lines overlap and cover the same pixels.
    fillRect(painter, r.Left, r.Top, r.Right, r.Top + 1, rgb);
    fillRect(painter, r.Left, r.Bottom - 1, r.Right, r.Bottom, rgb);
    fillRect(painter, r.Left, r.Top, r.Left + 1, r.Bottom, rgb);
    fillRect(painter, r.Right - 1, r.Top, r.Right, r.Bottom, rgb);
}

// A single-border edge: top and left in one colour, then right and bottom
// in the other, which own the two far corners.
void edge(QPainter &painter, const PixelRect &r, OleColor topLeft, OleColor bottomRight)
{
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    fillRect(painter, r.Left, r.Top, r.Right, r.Top + 1, topLeft);
    fillRect(painter, r.Left, r.Top, r.Left + 1, r.Bottom, topLeft);
    fillRect(painter, r.Right - 1, r.Top, r.Right, r.Bottom, bottomRight);
    fillRect(painter, r.Left, r.Bottom - 1, r.Right, r.Bottom, bottomRight);
}

// The platform's focus rectangle: every other pixel of the frame inverted,
// in one checkerboard from the top-left corner. The top and bottom rows
// own the corners, the side columns the pixels between them.
void focusRect(QPainter &painter, const PixelRect &r)
{
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    painter.save();
    // XOR with white inverts each dotted pixel, so drawing the same focus rect twice restores the
    // face.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(Qt::NoPen);
    const QColor white(255, 255, 255);
    auto dot = [&](int x, int y) {
        // A pixel is dotted when its x plus y distance from the top-left corner is even. On a 4 by
        // 3 rect at (0, 0), the top and bottom rows get x = 0 and 2, and the side columns get only
        // (3, 1).
        if (((x - r.Left) + (y - r.Top)) % 2 == 0)
            painter.fillRect(QRect(x, y, 1, 1), white);
    };
    const int bottom = r.Bottom - 1;
    const int right = r.Right - 1;
    for (int x = r.Left; x < r.Right; ++x) {
        dot(x, r.Top);
        // A rect one pixel high has no separate bottom row, so its single row is not inverted
        // twice.
        if (bottom > r.Top)
            dot(x, bottom);
    }
    // The side columns skip the top and bottom rows, which were already dotted above.
    for (int y = r.Top + 1; y < bottom; ++y) {
        dot(r.Left, y);
        if (right > r.Left)
            dot(right, y);
    }
    painter.restore();
}

// The picture's opaque pixels in one colour.
QImage silhouette(const QPixmap &pixmap, OleColor rgb)
{
    // Any pixel with non-zero alpha, even a half-transparent edge, becomes fully opaque in the
    // given colour; every other pixel becomes fully transparent.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb fill = qRgba(RedOf(rgb), GreenOf(rgb), BlueOf(rgb), 255);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qAlpha(line[x]) != 0 ? fill : qRgba(0, 0, 0, 0);
    }
    return image;
}

Qt::Alignment alignmentOf(int flags)
{
    Qt::Alignment a;
    // Right wins over centre, and bottom wins over vertical centre; with neither flag set, the
    // text goes to the left and top.
    if (flags & DtRight)
        a |= Qt::AlignRight;
    else if (flags & DtCenter)
        a |= Qt::AlignHCenter;
    else
        a |= Qt::AlignLeft;
    if (flags & DtBottom)
        a |= Qt::AlignBottom;
    else if (flags & DtVCenter)
        a |= Qt::AlignVCenter;
    else
        a |= Qt::AlignTop;
    return a;
}

} // namespace

double roundHalfEven(double value)
{
    // Works from the floor so that negatives follow the same rule. For example, 2.5 gives 2 and
    // 3.5 gives 4; -0.5 gives 0, because its floor of -1 is odd.
    const double down = std::floor(value);
    const double fraction = value - down;
    if (fraction < 0.5)
        return down;
    if (fraction > 0.5)
        return down + 1;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

bool stripesAreColumns(int style)
{
    // Only hsLtlByLtl and style 4 lay their stripes out as columns; hsColumn and style 3 lay them
    // out as rows.
    return style == hsLtlByLtl || style == 4;
}

std::optional<OleColor> stripeColor(int style, int i, int n, OleColor c1, OleColor c2)
{
    const int r1 = RedOf(c1), g1 = GreenOf(c1), b1 = BlueOf(c1);
    const int dR = RedOf(c2) - r1, dG = GreenOf(c2) - g1, dB = BlueOf(c2) - b1;
    // n is the number of stripes; a count of zero or less has no colour.
    if (n <= 0)
        return std::nullopt;
    switch (style) {
    case hsAlverage:
        return c1;
    case hsLtlByLtl:
    case hsColumn:
        // The colour moves linearly from c1 by i/n, so the last stripe stops one step short of c2.
        // For example, red 0 to 255 over n = 4 gives 0, 64, 128 and 191, from 63.75, 127.5 and
        // 191.25 rounded half to even.
        return rgbColor(channel(r1 + double(i * dR) / n), channel(g1 + double(i * dG) / n),
                        channel(b1 + double(i * dB) / n));
    case 3:
    case 4: {
        // Follows a sine arch: c1 at i = 0, nearest c2 at the middle stripe, then back toward c1.
        // With n = 4, i = 2 gives sin(pi/2), about 1, which is the full c2.
        const double s = std::sin(i * kGradientPi / n);
        return rgbColor(channel(r1 + dR * s), channel(g1 + dG * s), channel(b1 + dB * s));
    }
    default:
        return std::nullopt;
    }
}

bool DrawFrame(DrawingSurface &surface, const PixelRect &rect, int kind, OleColor colour)
{
    QPainter &p = surface.painter;
    switch (kind) {
    case FrameSolid: {
        const auto rgb = translateColor(colour, surface.palette);
        if (!rgb)
            return false;
        frameRect(p, rect, *rgb);
        return true;
    }
    case FrameRaised:
    case FrameSunken: {
        const auto light = translateColor(kSysButtonHighlight, surface.palette);
        const auto shadow = translateColor(kSysButtonShadow, surface.palette);
        // Raised puts the light colour on the top and left and the shadow on the right and bottom;
        // sunken swaps them.
        if (kind == FrameRaised)
            edge(p, rect, *light, *shadow);
        else
            edge(p, rect, *shadow, *light);
        return true;
    }
    case FrameFocus:
        // The focus rect needs no colour because it inverts whatever lies below it.
        focusRect(p, rect);
        return true;
    default:
        // An unknown kind draws nothing and still reports success.
        return true;
    }
}

bool FillFace(DrawingSurface &surface, const PixelRect &rect, int style, OleColor first, OleColor second)
{
    const auto c1 = translateColor(first, surface.palette);
    const auto c2 = translateColor(second, surface.palette);
    if (!c1 || !c2)
        return false;
    QPainter &p = surface.painter;
    // The flat style paints only the first colour, but the second must still translate or the fill
    // fails.
    if (style == hsAlverage) {
        fillRect(p, rect.Left, rect.Top, rect.Right, rect.Bottom, *c1);
        return true;
    }
    const int w = rect.width();
    const int h = rect.height();
    const bool columns = stripesAreColumns(style);
    // Styles without a stripe layout, and empty rects, draw nothing and count as success.
    if (w <= 0 || h <= 0 || (!columns && style != hsColumn && style != 3))
        return true;
    // One colour per one-pixel stripe, composed in an image and drawn at
    // once: the same pixels as filling every stripe on its own, without a
    // paint call per stripe.
    QImage stripes(w, h, QImage::Format_RGB32);
    if (columns) {
        auto *first = reinterpret_cast<QRgb *>(stripes.scanLine(0));
        for (int i = 0; i < w; ++i) {
            // Every style that reaches here is one of the striped cases of stripeColor, and n is
            // at least 1, so the optional always holds a colour.
            const OleColor c = *stripeColor(style, i, w, *c1, *c2);
            first[i] = qRgb(RedOf(c), GreenOf(c), BlueOf(c));
        }
        // All rows of a column layout are identical, so the first row is computed once and copied
        // to the rest.
        for (int y = 1; y < h; ++y)
            std::memcpy(stripes.scanLine(y), first, std::size_t(w) * sizeof(QRgb));
    } else {
        for (int i = 0; i < h; ++i) {
            const OleColor c = *stripeColor(style, i, h, *c1, *c2);
            auto *line = reinterpret_cast<QRgb *>(stripes.scanLine(i));
            std::fill(line, line + w, qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
        }
    }
    p.drawImage(rect.Left, rect.Top, stripes);
    return true;
}

bool DrawPicture(DrawingSurface &surface, int x, int y, const Picture &picture, OleColor colour)
{
    // Empty pictures, and types other than icon or bitmap, are skipped as a success. A far corner
    // beyond the int range fails instead; for example, x = INT_MAX - 10 with a 32-pixel-wide
    // picture fails.
    if (picture.isEmpty())
        return true;
    if (picture.type() != Picture::Icon && picture.type() != Picture::Bitmap)
        return true;
    // The far corner has to be a pixel coordinate too.
    if (qint64(x) + picture.size().width() > std::numeric_limits<int>::max()
        || qint64(y) + picture.size().height() > std::numeric_limits<int>::max())
        return false;
    // Colour 0 draws the picture as it is; any other colour draws its silhouette in that colour.
    if (colour == 0) {
        surface.painter.drawPixmap(x, y, picture.pixmap());
        return true;
    }
    const auto rgb = translateColor(colour, surface.palette);
    if (!rgb)
        return false;
    surface.painter.drawImage(x, y, silhouette(picture.pixmap(), *rgb));
    return true;
}

bool DrawCaption(DrawingSurface &surface, const PixelRect &rect, const QString &text, int flags,
                 OleColor textColour, OleColor backColour)
{
    QPainter &p = surface.painter;
    // Colours and background mode are the surface's again when this returns.
    p.save();
    // The guard restores the painter on every return, including the failures below, so the clip,
    // pen and background set here never outlive the call.
    const auto restore = qScopeGuard([&p] { p.restore(); });
    // A back colour of 0 leaves the text background transparent, and a text colour of 0 falls back
    // to the surface's fore colour.
    if (backColour != 0) {
        const auto rgb = translateColor(backColour, surface.palette);
        if (!rgb)
            return false;
        p.setBackgroundMode(Qt::OpaqueMode);
        p.setBackground(toQColor(*rgb));
    } else {
        p.setBackgroundMode(Qt::TransparentMode);
    }
    const auto fore = translateColor(textColour != 0 ? textColour : surface.foreColor, surface.palette);
    if (!fore)
        return false;
    p.setPen(toQColor(*fore));
    p.setFont(surface.font);

    const QRect box(rect.Left, rect.Top, rect.width(), rect.height());
    if (box.isEmpty())
        return true;
    // The clip keeps text that overflows the box from painting outside it.
    p.setClipRect(box, Qt::IntersectClip);
    // Single-line layout is always forced, whatever the flags say. TextShowMnemonic underlines the
    // character after '&' and draws "&&" as one '&'.
    p.drawText(box, int(alignmentOf(flags | DtSingleLine)) | Qt::TextSingleLine | Qt::TextShowMnemonic,
               text);
    return true;
}

} // namespace quorvel::PaintEffects
