/*
 * Picks the finder's seven texts by the locale rule: English literals when the rule is not
 * Chinese, otherwise Chinese literals passed through the rule's convert.
 */
#include "mainwindow/FinderTexts.h"

namespace kestova {

FinderTexts finderTexts(const LocaleRule &rule)
{
    if (!rule.isChinese())
        return {QStringLiteral("Find a channel (Ctrl+F)"),
                QStringLiteral("Name, pinyin or number; Enter plays the first, Esc clears"),
                QStringLiteral("Add to favourites"), QStringLiteral("Remove from favourites"),
                QStringLiteral("Recent channels"), QStringLiteral("None yet"),
                QStringLiteral("Takes effect at the next start")};
    // Both branches fill FinderTexts by aggregate initialisation, so the order here must follow
    // the order of its members.
    return {rule.convert(QStringLiteral("查找频道 (Ctrl+F)")),
            rule.convert(QStringLiteral("频道名称、拼音或编号；回车播放第一个，Esc 清除")),
            rule.convert(QStringLiteral("加入收藏")), rule.convert(QStringLiteral("移出收藏")),
            rule.convert(QStringLiteral("最近收看")), rule.convert(QStringLiteral("暂无")),
            rule.convert(QStringLiteral("重新启动后生效"))};
}

} // namespace kestova
