/*
 * Turns each guide source's state into one status line for the guide window. Each line starts with
 * the host, then says the source is being fetched, or gives the last fetch's failure and what the
 * last reading kept, joined by a semicolon. Every text goes through localText: a Chinese rule gets
 * the Chinese literal after the rule's conversion, any other rule the English one. An empty source
 * list yields a single hint line instead.
 */
#include "online/GuideSourceTexts.h"

#include "online/GuideTexts.h"

#include <QUrl>

namespace kestova {

namespace {

QString localText(const LocaleRule &rule, const QString &chinese, const QString &english)
{
    // The Chinese text is converted by the rule even when it holds only punctuation, as the
    // separators below do.
    return rule.isChinese() ? rule.convert(chinese) : english;
}

QString errorWord(GuideReadError::Kind kind, const LocaleRule &rule)
{
    using K = GuideReadError::Kind;
    switch (kind) {
    case K::Unreadable: return localText(rule, QStringLiteral("文件无法读取"), QStringLiteral("the file cannot be read"));
    case K::BadCompression: return localText(rule, QStringLiteral("压缩数据已损坏"), QStringLiteral("damaged compression"));
    case K::NotXml: return localText(rule, QStringLiteral("不是有效的 XML"), QStringLiteral("not well-formed XML"));
    case K::NotAGuide: return localText(rule, QStringLiteral("不是节目指南"), QStringLiteral("not a programme guide"));
    case K::EndedEarly: return localText(rule, QStringLiteral("文件不完整"), QStringLiteral("the file ends too early"));
    case K::FieldTooLarge: return localText(rule, QStringLiteral("内容过长"), QStringLiteral("a field too long"));
    case K::TooLarge: return localText(rule, QStringLiteral("文件过大"), QStringLiteral("too large"));
    case K::Stopped: return localText(rule, QStringLiteral("已停止"), QStringLiteral("stopped"));
    case K::None: break;
    }
    return {};
}

QString sourceLine(const GuideSourceState &source, const LocaleRule &rule, const QTimeZone &zone)
{
    const QUrl url(source.address);
    // When the address yields no host, the address itself stands in, made one line of at most 60
    // characters.
    const QString host = url.host().isEmpty() ? guideLine(source.address, 60) : url.host();
    const QString head = host + localText(rule, QStringLiteral("："), QStringLiteral(": "));
    // A fetch under way hides everything else: a source being fetched shows no earlier failure and
    // no counts.
    if (source.fetching)
        return head + localText(rule, QStringLiteral("正在获取"), QStringLiteral("fetching"));

    QStringList parts;
    // A failure and a read guide can both show, as in "host: not fetched (timeout); 12 channels,
    // 340 programmes", because fetchFailure and read are set apart.
    if (!source.fetchFailure.isEmpty()) {
        const QString failure = guideLine(source.fetchFailure, 80);
        parts << localText(rule, QStringLiteral("获取失败（") + failure + QStringLiteral("）"),
                           QStringLiteral("not fetched (") + failure + QLatin1Char(')'));
    }
    if (source.read) {
        const GuideReadReport &r = source.report;
        // A partly read file still shows its counts after the error part; the line number is given
        // only when the report holds one above zero.
        if (!r.complete()) {
            const QString word = errorWord(r.error.kind, rule);
            if (r.error.line > 0)
                parts << localText(rule,
                                   QStringLiteral("第 %1 行起无法读取（%2）").arg(r.error.line).arg(word),
                                   QStringLiteral("unreadable from line %1 (%2)").arg(r.error.line).arg(word));
            else
                parts << localText(rule, QStringLiteral("无法读取（%1）").arg(word),
                                   QStringLiteral("unreadable (%1)").arg(word));
        }
        QString kept = localText(rule, QStringLiteral("%1 个频道，%2 个节目").arg(r.channels).arg(r.programmes),
                                 QStringLiteral("%1 channels, %2 programmes").arg(r.channels).arg(r.programmes));
        // The fetch time is shown in the given zone as month-day hours:minutes.
        if (source.fetchedAt)
            kept += localText(rule, QStringLiteral("，") + source.fetchedAt->toTimeZone(zone).toString(QStringLiteral("MM-dd HH:mm"))
                                        + QStringLiteral(" 获取"),
                              QStringLiteral(", fetched ")
                                  + source.fetchedAt->toTimeZone(zone).toString(QStringLiteral("MM-dd HH:mm")));
        parts << kept;
    } else if (parts.isEmpty()) {
        parts << localText(rule, QStringLiteral("尚未获取"), QStringLiteral("not fetched yet"));
    }
    return head + parts.join(localText(rule, QStringLiteral("；"), QStringLiteral("; ")));
}

} // namespace

QStringList guideSourceLines(const QList<GuideSourceState> &sources, const LocaleRule &rule, const QTimeZone &zone)
{
    // No sources gives one hint line rather than an empty list.
    if (sources.isEmpty())
        return {localText(rule, QStringLiteral("没有节目指南地址：订阅带有 x-tvg-url 的播放列表，或在设置的 Guide/Addresses 中添加"),
                          QStringLiteral("No guide addresses: subscribe to a playlist naming one in x-tvg-url, or add "
                                         "them to Guide/Addresses in the settings"))};
    QStringList lines;
    for (const GuideSourceState &source : sources)
        lines << sourceLine(source, rule, zone);
    return lines;
}

} // namespace kestova
