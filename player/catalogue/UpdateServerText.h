#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kestova {

// The text an update server serves, read by the same character model as the
// list files (GBK characters; see ChannelListFormat.h), so that a marker is
// only found where a whole character is one and the new list is cut out
// byte for byte, whatever its scrambled bytes are.
//
//   ...###...          a usable answer (a version record or a list)
//   ...#<version>#...  the versions the server counts as current
//   ...#note#...       open the notice window
//   ...%%%LIST         the new list: what follows the last "%%%", up to and
//                      including the last '#'
class UpdateServerText
{
public:
    explicit UpdateServerText(QByteArrayView bytes);

    bool hasVersionRecord() const;
    // "#" + tag + "#" stands in the text. An empty tag is never listed: it
    // says nothing about which edition the program has.
    bool listsVersion(const QString &tag) const;
    bool asksForNotice() const;
    // The bytes of the new list; nothing when the text has no "%%%" or no
    // '#' after it.
    std::optional<QByteArray> newList() const;

private:
    std::vector<std::uint16_t> m_codes;
};

inline constexpr char VersionRecordMarker[] = "###";
inline constexpr char NewListMarker[] = "%%%";
inline constexpr char NoticeMarker[] = "#note#";

struct ServerTextBuild
{
    QByteArray bytes; // the text to serve, when error is empty
    QString error;    // one line saying why the list cannot be served
    bool ok() const { return error.isEmpty(); }
};

// The text an update server serves for a list file: the version record
// "###" + version + "#", "#note#" when asked, then "%%%" and the file up to
// and including its last '#', each part on a line of its own. The update
// cuts exactly those file bytes out of it and adds a line break. Refuses a
// file the start-up could not read, one without a version tag (it could
// never be found current), and one holding "%%%" or "#note#" (the update
// would cut or open the notice at the wrong place).
ServerTextBuild buildServerText(QByteArrayView listFile, bool notice);

} // namespace kestova
