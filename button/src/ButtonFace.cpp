/*
 * Works out where the icon and its shadow go and paints the whole button face for one state onto a
 * DrawingSurface. repaint takes the client rectangle and pointer state from FaceState and the look
 * from ButtonProperties. It fills the back colour, then chooses frame, fill, icon and caption
 * calls by Appearance, Enabled, hover and pressed button. Each drawing helper returns a bool, and
 * repaint returns false at the first one that fails. It also returns false when a colour does not
 * translate or a position leaves the int range.
 */
#include "ButtonFace.h"

#include <quorvel/OleColor.h>

#include <QFontMetrics>
#include <QPainter>

#include <limits>

namespace quorvel::ButtonFace {

using namespace PaintEffects;

// Centres the icon across the text rectangle's width and over its height less the caption, shifted
// right and down by the shadow offset, then clamps it to the rectangle's left and top. Example:
// Left 0, Right 100, Top 0, Bottom 40, a 16×16 icon, caption 14 high and offset 2 give x = 84/2 +
// 2 = 44 and y = 2 + 10/2 = 7.
std::optional<QPoint> pictureOrigin(const PixelRect &text, const Picture &picture, int shadowOffset,
                                    int captionHeight)
{
    if (!picture.hasHandle())
        return QPoint(0, 0);
    const double x = roundHalfEven(((double(text.Right) - text.Left) - picture.size().width()) / 2.0
                                   + shadowOffset);
    const double y = roundHalfEven(
            double(shadowOffset)
            + ((double(text.Bottom) - text.Top) - picture.size().height() - captionHeight) / 2.0);
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    // The sums are done in double, so a large offset cannot overflow here; a result outside int
    // gives nothing, and repaint then draws nothing more.
    if (x < lo || x > hi || y < lo || y > hi)
        return std::nullopt;
    int picX = int(x);
    int picY = int(y);
    if (picX < text.Left)
        picX = text.Left;
    if (picY < text.Top)
        picY = text.Top;
    return QPoint(picX, picY);
}

// The shadow sits another shadowOffset down and right of the icon; the 64-bit sums keep the int
// range test exact.
std::optional<QPoint> shadowOrigin(QPoint origin, int shadowOffset)
{
    const qint64 x = qint64(origin.x()) + shadowOffset;
    const qint64 y = qint64(origin.y()) + shadowOffset;
    constexpr qint64 lo = std::numeric_limits<int>::min();
    constexpr qint64 hi = std::numeric_limits<int>::max();
    if (x < lo || x > hi || y < lo || y > hi)
        return std::nullopt;
    return QPoint(int(x), int(y));
}

bool repaint(DrawingSurface &surface, const ButtonProperties &p, const FaceState &s)
{
    const PixelRect client = s.mRect;
    const PixelRect text = textRect(client);
    const PixelRect inner = innerRect(client);

    // With no caption the icon is centred over the full height.
    const int captionHeight = p.Caption.isEmpty() ? 0 : QFontMetrics(surface.font).height();
    const auto origin = pictureOrigin(text, p.mPicture, p.ShadowOffSet, captionHeight);
    if (!origin)
        return false;
    const int picX = origin->x();
    const int picY = origin->y();

    const auto back = translateColor(p.BackColor, surface.palette);
    if (!back)
        return false;
    surface.painter.fillRect(QRect(client.Left, client.Top, client.width(), client.height()),
                             toQColor(*back));

    // Label style takes the Alignment bits as they are.
    const int flags = p.Appearance == btLabel ? p.Alignment : captionFlags(p.mPicture);

    // Disabled: everything is drawn in kDisabledGrey with no frame, fill or shadow, and the other
    // styles place the caption in the inner rectangle.
    if (!p.Enabled) {
        if (p.Appearance == btLabel)
            return DrawCaption(surface, text, p.Caption, flags, kDisabledGrey, 0);
        return DrawPicture(surface, picX, picY, p.mPicture, kDisabledGrey)
                && DrawCaption(surface, inner, p.Caption, flags, kDisabledGrey, 0);
    }

    switch (p.Appearance) {
    case bt3D:
        // Under the pointer the frame is sunken while a button is held, otherwise raised; in
        // design mode a raised frame is drawn in every state.
        if (s.mHover && !DrawFrame(surface, client, s.mButton > 0 ? FrameSunken : FrameRaised, 0))
            return false;
        if (!s.userMode && !DrawFrame(surface, client, FrameRaised, 0))
            return false;
        return DrawPicture(surface, picX, picY, p.mPicture, 0)
                && DrawCaption(surface, text, p.Caption, flags, 0, 0);
    case btXP:
    case btXPplus: {
        if (!s.mHover) {
            if (p.Appearance == btXPplus && !DrawFrame(surface, client, FrameSolid, p.BorderColor))
                return false;
            // In design mode the hover fill shows even with the pointer away.
            if (!s.userMode
                && !FillFace(surface, inner, p.HoverFillStyle, p.HoverColor, p.MouseDownColor))
                return false;
            if (!DrawPicture(surface, picX, picY, p.mPicture, 0)
                || !DrawCaption(surface, text, p.Caption, flags, 0, 0))
                return false;
            if (p.ShowFocus && s.mHasFocus && p.Appearance == btXPplus)
                return DrawFrame(surface, text, FrameFocus, 0);
            return true;
        }
        const auto shadow = shadowOrigin(*origin, p.ShadowOffSet);
        if (!shadow)
            return false;
        // Pressed: the fill colours swap, the ShadowColor copy stays at the icon's origin and the
        // real icon moves onto the shadow position.
        if (s.mButton > 0) {
            return DrawFrame(surface, client, FrameSolid, p.EdgeColor)
                    && FillFace(surface, inner, p.HoverFillStyle, p.MouseDownColor, p.HoverColor)
                    && DrawPicture(surface, picX, picY, p.mPicture, p.ShadowColor)
                    && DrawPicture(surface, shadow->x(), shadow->y(), p.mPicture, 0)
                    && DrawCaption(surface, text, p.Caption, flags, 0, 0);
        }
        return DrawFrame(surface, client, FrameSolid, p.EdgeColor)
                && FillFace(surface, inner, p.HoverFillStyle, p.HoverColor, p.MouseDownColor)
                && DrawPicture(surface, shadow->x(), shadow->y(), p.mPicture, p.ShadowColor)
                && DrawPicture(surface, picX, picY, p.mPicture, 0)
                && DrawCaption(surface, text, p.Caption, flags, 0, 0);
    }
    case btLabel:
        return DrawCaption(surface, text, p.Caption, flags, 0, 0);
    // An Appearance outside the four styles shows only the back colour.
    default:
        return true;
    }
}

} // namespace quorvel::ButtonFace
