#pragma once

// The notice window's page address, its browser's place and the page's
// decoding: plain functions, no window needed.

#include "platform/Twips.h"

#include <QByteArray>
#include <QString>

namespace kestova {

inline const QString NoteFormCaption = QStringLiteral("Kestova公告");

// The notice page of the maker's site: its address + "/note.htm" (a slash
// that ends the address is not doubled).
QString noticePageUrl(const QString &siteAddress);

// Where NoteWeb stands in a window of the given inner size (twips): 100
// twips narrower and lower than the window, centred in it; never negative.
TwipsRect noteWebRect(float innerWidth, float innerHeight);

// The notice page's bytes as text: in the charset its Content-Type or its
// own <meta> names (UTF-8, GBK/GB2312/GB18030, Big5, Latin-1), GBK when it
// names none, as the maker's pages are written.
QString decodeNoticePage(const QByteArray &bytes, const QByteArray &contentType);

} // namespace kestova
