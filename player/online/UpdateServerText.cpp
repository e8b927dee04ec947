/*
 * Searches a server's update text, split once into GBK character codes, for markers and a version
 * tag, and cuts the new channel list out of it. Matches are made on whole codes of that sequence,
 * not on raw bytes.
 */
#include "online/UpdateServerText.h"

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
    // An empty tag is never listed; any other is looked for between two '#', encoded to GBK the
    // same way as the text.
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
    const qsizetype first = marker + qsizetype(std::char_traits<char>::length(NewListMarker));
    // The list runs from just after the last marker through the last '#', which it keeps; no
    // marker, or no '#' at or after that point, gives nothing.
    if (marker < 0 || end < first)
        return std::nullopt;
    return joinGbkCharacters(Codes(m_codes.begin() + first, m_codes.begin() + end + 1));
}

} // namespace kestova
