#pragma once

#include <QObject>
#include <QRegion>
#include <QVariant>

namespace kestova {

// A player's video may be drawn on a native surface, which lies above every
// non-native sibling in its window. Its host says which part of the video
// (in the video widget's own coordinates) its other controls cover: that
// part of the surface is left out, and all of it hides when nothing is
// left. A video widget without such a surface only keeps the value.
inline constexpr char VideoCoveredProperty[] = "kestovaVideoCovered";

inline QRegion videoCovered(const QObject &video)
{
    return video.property(VideoCoveredProperty).value<QRegion>();
}

inline void setVideoCovered(QObject &video, const QRegion &covered)
{
    if (videoCovered(video) != covered)
        video.setProperty(VideoCoveredProperty, covered);
}

} // namespace kestova
