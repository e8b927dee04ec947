/*
 * Maps the button's current Tag to its face after a click. NoTop turns top-most on with Tag Top
 * and caption ∵, and Top turns it off with NoTop and ∴. The tooltips go through the locale rule,
 * and any other Tag gives nothing.
 */
#include "mainwindow/TopMostToggle.h"

namespace kestova {

std::optional<TopMostFace> toggleTopMost(const QString &tag, const LocaleRule &rule)
{
    TopMostFace face;
    if (tag == TopMostOff) {
        face.topMost = true;
        face.tag = TopMostOn;
        face.caption = QStringLiteral("∵");
        face.toolTip = rule.apply(QStringLiteral("取消紧贴屏幕播放"));
    } else if (tag == TopMostOn) {
        face.topMost = false;
        face.tag = TopMostOff;
        face.caption = QStringLiteral("∴");
        face.toolTip = rule.apply(QStringLiteral("紧贴屏幕播放"));
    } else {
        return std::nullopt;
    }
    return face;
}

} // namespace kestova
