/*
 * Turns a GuideReadReport into one diagnostic line. It first says whether reading reached the end
 * or stopped, and if it stopped, where and why. Then come the kept counts and byte sizes, and then
 * every non-zero skip count with its reason. kindText gives the wording for each error kind.
 */
#include "online/GuideReadReport.h"

#include <QStringList>

namespace kestova {
namespace {

QString kindText(GuideReadError::Kind kind)
{
    using K = GuideReadError::Kind;
    switch (kind) {
    case K::None: return {};
    case K::Unreadable: return QStringLiteral("the file cannot be read");
    case K::BadCompression: return QStringLiteral("the compressed guide is damaged");
    case K::NotXml: return QStringLiteral("not well-formed XML");
    case K::NotAGuide: return QStringLiteral("not a programme guide");
    case K::EndedEarly: return QStringLiteral("the guide ends before its end");
    case K::FieldTooLarge: return QStringLiteral("a piece of the guide is too large");
    case K::TooLarge: return QStringLiteral("the guide is too large");
    case K::Stopped: return QStringLiteral("reading was stopped");
    }
    // Reached only for a value that is none of the enumerators.
    return {};
}

} // namespace

QString describeGuideRead(const GuideReadReport &r)
{
    QString text;
    if (r.complete()) {
        text = QStringLiteral("read to its end");
    } else {
        text = QStringLiteral("stopped");
        // A line of 0 means the position is not known, so no position is written.
        if (r.error.line > 0)
            text += QStringLiteral(" at line %1, column %2").arg(r.error.line).arg(r.error.column);
        text += QStringLiteral(": ") + kindText(r.error.kind);
        if (!r.error.detail.isEmpty())
            text += QStringLiteral(" (%1)").arg(r.error.detail);
        text += QStringLiteral("; kept before it");
    }
    text += QStringLiteral(": %1 channels, %2 programmes").arg(r.channels).arg(r.programmes);
    // The compressed size is written only for gzip guides, where it differs from the XML size.
    if (r.compressed)
        text += QStringLiteral(" from %1 compressed bytes").arg(r.inputBytes);
    text += QStringLiteral(" (%1 bytes of XML)").arg(r.xmlBytes);

    QStringList skipped;
    // Zero counts are left out, and if all are zero the skipped part is omitted. For example,
    // outsideWindow 90 and badTimes 2 give "; skipped: 90 outside the kept days, 2 with wrong
    // times".
    const auto add = [&](int n, const char *why) {
        if (n > 0)
            skipped << QStringLiteral("%1 %2").arg(n).arg(QLatin1String(why));
    };
    add(r.outsideWindow, "outside the kept days");
    add(r.badTimes, "with wrong times");
    add(r.unknownChannels, "of undeclared channels");
    add(r.withoutTitle, "without a title");
    add(r.withoutStop, "without an end");
    add(r.duplicates, "repeated");
    add(r.badChannels, "channels without an id");
    add(r.hugeFields, "oversized texts");
    add(r.overLimit, "beyond the most a guide may bring");
    if (!skipped.isEmpty())
        text += QStringLiteral("; skipped: ") + skipped.join(QStringLiteral(", "));
    return text;
}

} // namespace kestova
