// The repaint procedure: the whole face from scratch for the current style
// and pointer state, built from the PaintEffects routines.
#pragma once

#include <quorvel/ButtonEnums.h>
#include <quorvel/Picture.h>

#include "ButtonProperties.h"
#include "PaintEffects.h"

#include <QPoint>
#include <QString>

#include <optional>

namespace quorvel {

// What the face depends on besides the control's property values.
struct FaceState
{
    PixelRect mRect;
    bool mHover = false;
    int mButton = 0;
    bool mHasFocus = false;
    bool userMode = true;
};

namespace ButtonFace {

inline PixelRect innerRect(const PixelRect &r) { return {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}; }
inline PixelRect textRect(const PixelRect &r) { return {r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3}; }

constexpr OleColor kDisabledGrey = 0x808080u; // RGB(128, 128, 128)

// The icon's top-left corner: centred across the text rectangle's width
// (whose Left is deliberately not added) and above the caption, moved by
// the shadow offset, never left of or above the text rectangle. (0, 0)
// without a picture; nothing when the arithmetic leaves the 32-bit range.
std::optional<QPoint> pictureOrigin(const PixelRect &text, const Picture &picture,
                                    int shadowOffset, int captionHeight);

// The picture origin moved down-right by the shadow offset: the shadow's
// place under the pointer, the icon's while pressed. Nothing when that
// leaves the 32-bit range.
std::optional<QPoint> shadowOrigin(QPoint origin, int shadowOffset);

// Format flags of the caption for the hover and 3D styles: 5 without a
// picture, 9 with one.
inline int captionFlags(const Picture &picture)
{
    return picture.hasHandle() ? (PaintEffects::DtCenter | PaintEffects::DtBottom)
                               : (PaintEffects::DtCenter | PaintEffects::DtVCenter);
}

// Draws the face. Stops at the first routine that fails and returns false.
bool repaint(DrawingSurface &surface, const ButtonProperties &properties, const FaceState &state);

} // namespace ButtonFace
} // namespace quorvel
