/*
 * Reads and builds update-server answers on whole GBK characters. The text is split into character
 * codes once, each marker is split the same way, and the searches run over codes, so a marker byte
 * inside a two-byte character never matches. buildServerText() assembles an answer from a list
 * file, then reads it back through UpdateServerText and refuses it unless the version, the notice
 * flag and the list bytes come back unchanged.
 */
#include "catalogue/UpdateServerText.h"

#include "catalogue/ChannelListFormat.h"
#include "platform/TextCodec.h"

#include <algorithm>

namespace kestova {
namespace {

using Codes = std::vector<std::uint16_t>;

Codes codesOf(QByteArrayView gbk)
{
    return splitGbkCharacters(gbk);
}

bool containsCodes(const Codes &text, const Codes &needle)
{
    return std::search(text.begin(), text.end(), needle.begin(), needle.end()) != text.end();
}

// Index of the last occurrence, or -1.
qsizetype lastIndexOf(const Codes &text, const Codes &needle)
{
    const auto found = std::find_end(text.begin(), text.end(), needle.begin(), needle.end());
    return found == text.end() ? -1 : found - text.begin();
}

} // namespace

UpdateServerText::UpdateServerText(QByteArrayView bytes) : m_codes(codesOf(bytes)) {}

bool UpdateServerText::hasVersionRecord() const
{
    return containsCodes(m_codes, codesOf(VersionRecordMarker));
}

bool UpdateServerText::listsVersion(const QString &tag) const
{
    if (tag.isEmpty())
        return false;
    return containsCodes(m_codes, codesOf("#" + toGbk(tag) + "#"));
}

bool UpdateServerText::asksForNotice() const
{
    return containsCodes(m_codes, codesOf(NoticeMarker));
}

std::optional<QByteArray> UpdateServerText::newList() const
{
    const qsizetype marker = lastIndexOf(m_codes, codesOf(NewListMarker));
    const qsizetype end = lastIndexOf(m_codes, codesOf("#"));
    // Counted in characters, and each byte of "%%%" is one character: a marker at 5 starts the
    // list at 8. The slice runs to the last '#', that '#' included, and a last '#' before 8 gives
    // nothing.
    const qsizetype first = marker + qsizetype(std::char_traits<char>::length(NewListMarker));
    if (marker < 0 || end < first)
        return std::nullopt;
    return joinGbkCharacters(Codes(m_codes.begin() + first, m_codes.begin() + end + 1));
}

ServerTextBuild buildServerText(QByteArrayView listFile, bool notice)
{
    const std::optional<ScrambledList> list = readScrambledList(listFile);
    if (!list)
        return {{}, QStringLiteral("not a usable channel list (no \"###\" or fewer than five trailer fields)")};
    if (list->F1.isEmpty())
        return {{}, QStringLiteral("the list has no version tag, so the update could never find it current")};
    const Codes file = codesOf(listFile);
    if (containsCodes(file, codesOf(NewListMarker)))
        return {{}, QStringLiteral("the list holds \"%%%\", where the update would cut it")};
    if (containsCodes(file, codesOf(NoticeMarker)))
        return {{}, QStringLiteral("the list holds \"#note#\", which would open the notice window")};

    // The file ends at its last '#'; what follows (a line end) is the
    // update's to add.
    const qsizetype end = lastIndexOf(file, codesOf("#"));
    const QByteArray body = joinGbkCharacters(Codes(file.begin(), file.begin() + end + 1));
    // The record "###" + tag + "#" also holds "#" + tag + "#", which is what listsVersion() looks
    // for: tag v2 gives ###v2#.
    QByteArray text = QByteArray(VersionRecordMarker) + toGbk(list->F1) + "#\r\n";
    if (notice)
        text += QByteArray(NoticeMarker) + "\r\n";
    text += QByteArray(NewListMarker) + body + "\r\n";

    // Whatever the checks above missed, never hand out a text the update
    // reads differently.
    const UpdateServerText served(text);
    // Catches what the marker checks cannot see: for example, a tag reading note makes "###note#",
    // which asks for the notice window.
    if (!served.hasVersionRecord() || !served.listsVersion(list->F1) || served.asksForNotice() != notice
        || served.newList() != body)
        return {{}, QStringLiteral("the list does not survive the update's reading")};
    return {text, {}};
}

} // namespace kestova
