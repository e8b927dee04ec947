#pragma once

#include "platform/LocaleRule.h"

#include <QString>

#include <array>
#include <optional>

namespace kestova::updatetexts {

// The update panel's four lines at rest.
inline const std::array<QString, 4> DefaultLines = {
    QStringLiteral("首先请确定您已经连接到互联网上"),
    QStringLiteral("升级过程可能会花费几分钟或者"),
    QStringLiteral("更长时间，在这期间，请不要关"),
    QStringLiteral("闭Kestova或者断开网络连接。"),
};

// Status lines while the update runs.
inline const QString Connecting = QStringLiteral("-->开始连接升级文件");
inline const QString ConnectionFailed = QStringLiteral("-->连接失败，无法升级！");
inline const QString ClickCancel = QStringLiteral("-->请点击取消升级退出。");
inline const QString ReadingVersion = QStringLiteral("-->正在获取版本信息");
inline const QString Receiving = QStringLiteral("-->正在接收升级数据");
inline const QString Updated = QStringLiteral("-->文件更新完毕，升级成功");

// Messages.
inline const QString UpToDateMessage = QStringLiteral("目前您的节目单已经是最新版本，无须升级！");
inline const QString UpdatedMessage = QStringLiteral("节目单升级成功，点击确定后刷新列表");

// The marker that opens a status line; it is no Chinese text and is never
// converted.
inline const QString LinePrefix = QStringLiteral("-->");

// A text of the update as the locale shows it: as written on a PRC system;
// on a Taiwan system converted to Big5 but for a leading "-->"; elsewhere
// nothing (the line or message is not shown).
std::optional<QString> localeText(const LocaleRule &rule, const QString &text);

} // namespace kestova::updatetexts
