/*
 * Builds the status bar, tooltip, window title and clock texts from fixed Chinese literals,
 * numbers and channel names. Functions returning optional either pass the whole text to rule.apply
 * and return its result, or return nothing when the rule is not Chinese. Functions returning
 * QString fall back to an English wording or to the bare channel name. A channel name is appended
 * after the literal has been converted and is not converted again. The progress helpers turn a
 * play position into a bar width.
 */
#include "playback/StatusTexts.h"

#include "platform/FormatDate.h"
#include "engine/WmpControl.h"

#include <algorithm>
#include <cmath>

namespace kestova::status {

namespace {

QString decimal(qint64 v) { return QString::number(v); }

// A width in whole twips; absurd ratios are held inside int instead of
// overflowing the conversion.
int toWidth(double twips)
{
    // 1e9 lies well inside int's range of about 2.1e9, so the cast cannot overflow.
    constexpr double limit = 1e9;
    return int(std::clamp(twips, -limit, limit));
}

// A literal followed by a channel's name: the caption the name comes from
// is already in the system's script (the catalogue converted it), so only
// the literal goes through the converter; a second pass would garble it.
std::optional<QString> literalAndName(const QString &literal, const QString &channelName,
                                      const LocaleRule &rule)
{
    // A rule that is not Chinese gets no text at all, rather than an untranslated one.
    if (!rule.isChinese())
        return std::nullopt;
    return rule.convert(literal) + channelName;
}

} // namespace

QString creditLabel() { return QStringLiteral("Kestova"); }

// The division truncates: 1999 bits per second shows as 1.
QString kbit(int bitsPerSecond) { return decimal(bitsPerSecond / 1000); }

QString rateBufferingText(int bitsPerSecond, int percent)
{
    return QStringLiteral("播放速度") + kbit(bitsPerSecond) + QStringLiteral("K/S  缓冲>>>")
           + decimal(percent) + QStringLiteral("％  ") + creditLabel();
}

QString rateText(int bitsPerSecond)
{
    return QStringLiteral("播放速度") + kbit(bitsPerSecond) + QStringLiteral("K/S  ") + creditLabel();
}

QString wmpErrorText(qint32 errorCode)
{
    switch (errorCode) {
    // Both codes in each pair give the same text; any other code falls through to the general
    // failure text.
    case WmpError::TooManyViewers:
    case WmpError::TooManyViewers2:
        return QStringLiteral("观看人数过多，过一会儿再试！");
    case WmpError::NetworkFault:
    case WmpError::NetworkBrokenOff:
        return QStringLiteral("网络发生故障，请换其他频道！");
    case WmpError::ServiceStopped:
        return QStringLiteral("暂时停止服务，请换其他频道！");
    case WmpError::CannotAccess:
        return QStringLiteral("无法访问！");
    case WmpError::NoResponse:
        return QStringLiteral("无法连接，服务器停止响应！");
    default:
        return QStringLiteral("接收失败！");
    }
}

std::optional<QString> searchingStatus(const QString &channelName, const LocaleRule &rule)
{
    return literalAndName(QStringLiteral("开始搜索-->"), channelName, rule);
}

std::optional<QString> windowTitle(const QString &channelCaption, const LocaleRule &rule)
{
    return literalAndName(QStringLiteral("Kestova---"), channelCaption, rule);
}

std::optional<QString> stopStatus(const LocaleRule &rule)
{
    return rule.apply(QStringLiteral("播放已经被用户停止！  ") + creditLabel());
}

std::optional<QString> subchannelToolTip(int k, const LocaleRule &rule)
{
    // Subchannels are shown one-based: k 0 shows as 1.
    return rule.apply(QStringLiteral("选频") + decimal(k + 1));
}

QString subchannelSwitchStatus(int i, const LocaleRule &rule)
{
    if (!rule.isChinese())
        return QStringLiteral("Switch subchannel") + decimal(i + 1);
    return rule.convert(QStringLiteral("切换到选频") + decimal(i + 1) + QStringLiteral("收看"));
}

QString wmpErrorStatus(const QString &channelName, qint32 errorCode, const LocaleRule &rule)
{
    if (!rule.isChinese())
        return channelName;
    return channelName + rule.convert(wmpErrorText(errorCode));
}

std::optional<QString> realErrorStatus(const QString &channelName, const LocaleRule &rule)
{
    if (!rule.isChinese())
        return std::nullopt;
    return channelName + rule.convert(QStringLiteral("观看人数太多，请过一会儿再试！"));
}

std::optional<QString> localFileErrorStatus(const LocaleRule &rule)
{
    return rule.apply(QStringLiteral("播放出错！文件无法识别或无法访问。"));
}

std::optional<QString> connectingStatus(const QString &channelName, const LocaleRule &rule)
{
    return literalAndName(QStringLiteral("正在连接==>"), channelName, rule);
}

QString reconnectingStatus(const QString &channelName, int attempt, int attempts, const LocaleRule &rule)
{
    // The count is appended after conversion in both languages, so digits and brackets stay
    // unchanged.
    const QString count = QStringLiteral(" (%1/%2)").arg(attempt).arg(attempts);
    if (!rule.isChinese())
        return QStringLiteral("Reconnecting==>") + channelName + count;
    return rule.convert(QStringLiteral("正在重新连接==>")) + channelName + count;
}

std::optional<QString> rateBufferingStatus(int bitsPerSecond, int percent, const LocaleRule &rule)
{
    // Numbers and ASCII pass the converter unchanged, so converting the whole
    // text equals converting its Chinese pieces.
    return rule.apply(rateBufferingText(bitsPerSecond, percent));
}

std::optional<QString> rateStatus(int bitsPerSecond, const LocaleRule &rule)
{
    return rule.apply(rateText(bitsPerSecond));
}

QString thanksMessage(const LocaleRule &rule)
{
    if (!rule.isChinese())
        return QStringLiteral("Thanks and view and admire!");
    return rule.convert(QStringLiteral("谢谢观赏！"));
}

std::optional<QString> raceWinnerStatus(int source, const LocaleRule &rule)
{
    // The first source (0) gets no status; source 2 shows a switch to subchannel 3.
    if (source <= 0)
        return std::nullopt;
    return subchannelSwitchStatus(source, rule);
}

QString subchannelMoreCaption()
{
    return QStringLiteral("…");
}

std::optional<QString> subchannelMoreToolTip(int firstSource, int lastSource, const LocaleRule &rule)
{
    // Equal ends give a single number, otherwise a one-based range: 0 and 3 give 1-4.
    const QString numbers = firstSource == lastSource
                                ? decimal(firstSource + 1)
                                : decimal(firstSource + 1) + QLatin1Char('-') + decimal(lastSource + 1);
    return rule.apply(QStringLiteral("选频") + numbers);
}

std::optional<QString> realClockText(qint64 positionMs)
{
    // Negative positions are shown as zero.
    const qint64 pos = std::max<qint64>(positionMs, 0);
    const qint64 s = pos / 1000;
    // Under a minute the text is 00: and the seconds; 75000 ms takes the next branch, giving the
    // parts 1 and 15.
    if (pos < 60 * 1000)
        return QStringLiteral("00:") + FormatDate(decimal(s));
    if (pos < 60 * 60000)
        return FormatDate(decimal(s / 60)) + QLatin1Char(':') + FormatDate(decimal(s % 60));
    // Up to eight hours, the hours come first without FormatDate: 3725000 ms gives 1, (3725000 /
    // 60000) % 60 = 2 and 5. From eight hours on there is no text.
    if (pos < 8 * qint64(3600000))
        return decimal(s / 3600) + QLatin1Char(':') + FormatDate(decimal((pos / 60000) % 60))
               + QLatin1Char(':') + FormatDate(decimal(s % 60));
    return std::nullopt;
}

std::optional<int> wmpProgressWidth(float stripWidth, double positionSeconds, double durationSeconds)
{
    // A zero or non-finite duration, or a non-finite position, gives no width. trunc rounds toward
    // zero: strip 300, position 10 of 40 gives 75.
    if (durationSeconds == 0 || !std::isfinite(durationSeconds) || !std::isfinite(positionSeconds))
        return std::nullopt;
    return toWidth(std::trunc(double(stripWidth) * positionSeconds / durationSeconds));
}

std::optional<int> realProgressWidth(qint64 positionMs, qint64 lengthMs, float barWidth)
{
    // Lengths of zero or below give no width; position 1 of 8 on a 100 bar gives 12.5, which
    // rounds to 12.
    if (lengthMs <= 0)
        return std::nullopt;
    // std::nearbyint rounds half to even in the default rounding mode.
    return toWidth(std::nearbyint(double(positionMs) / double(lengthMs) * double(barWidth)));
}

} // namespace kestova::status
