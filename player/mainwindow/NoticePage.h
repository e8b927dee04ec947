#pragma once

// The notice window's page address, its browser's place and the page's
// decoding: plain functions, no window needed.

#include "platform/Twips.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>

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

// The page's images: only from the page's own origin, each bounded.
inline constexpr int NoticeImageMaxCount = 64;
inline constexpr qint64 NoticeImageMaxBytes = 1024 * 1024;
inline constexpr int NoticeImageMaxSide = 4096; // pixels, either way

// Where an image the page names is fetched from: the name resolved against
// the page, when that is an http or https address of the page's own origin
// (scheme, host and port). Nothing for anything else: a local path, a file,
// data or resource address, another host or port.
std::optional<QUrl> noticeImageUrl(const QUrl &pageUrl, const QUrl &name);

// An image's bytes as a picture, when they are one of at most
// NoticeImageMaxBytes and NoticeImageMaxSide pixels each way (the size is
// read from the header, before anything is decoded).
std::optional<QImage> decodeNoticeImage(const QByteArray &bytes);

} // namespace kestova
