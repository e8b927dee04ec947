#pragma once

// Which guide channel is a catalogue channel's: a playlist channel by its
// tvg-id, then by its name against the guide's display names, then by its
// tvg-name; the maker's channels (no tvg fields) by their names. Names are
// compared folded, so that "CCTV-1", "cctv 1" and "ＣＣＴＶ１" meet.

#include "catalogue/Channel.h"
#include "catalogue/M3uPlaylist.h"
#include "online/GuideIndex.h"

#include <QHash>
#include <QString>
#include <QStringView>

namespace kestova {

// A catalogue channel as the matcher sees it.
struct GuideChannelQuery
{
    QString name;    // as the catalogue lists it
    QString tvgId;   // a playlist's tvg-id; empty for the maker's channels
    QString tvgName; // a playlist's tvg-name
};

// The maker's channels carry only their names; a playlist's carry its tvg
// fields too.
GuideChannelQuery makerChannelQuery(const Channel &channel);
GuideChannelQuery playlistChannelQuery(const M3uChannel &channel);

enum class GuideMatchedBy { Nothing, TvgId, Name, TvgName };

struct GuideMatch
{
    QString guideChannelId; // empty: no guide channel
    GuideMatchedBy by = GuideMatchedBy::Nothing;

    bool found() const { return by != GuideMatchedBy::Nothing; }
};

// A channel name as names are compared: the channel filter's fold (full-
// and half-width forms alike, case alike, simplified and traditional forms
// alike, spaces and punctuation dropped; '+' and other symbols stay:
// "CCTV-5+" is not "CCTV-5").
QString foldChannelName(QStringView name);

class GuideChannelMatcher
{
public:
    // Looks up the channels of index, which must outlive the matcher only
    // while match() is called (the ids are copied).
    explicit GuideChannelMatcher(const GuideIndex &index);

    GuideMatch match(const GuideChannelQuery &channel) const;

private:
    QHash<QString, QString> m_ids;         // the guide's ids, as written
    QHash<QString, QString> m_foldedIds;   // case-folded id -> id, the first guide channel's
    QHash<QString, QString> m_foldedNames; // folded display name -> id, the first guide channel's
};

} // namespace kestova
