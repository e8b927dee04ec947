#include "platform/MediaSniffing.h"

#include <QByteArray>
#include <QLatin1StringView>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace kestova {

namespace {

// Enough of a body to know it; scanning further only costs time.
constexpr qsizetype ScanBytes = 4096;
constexpr qsizetype TsPacket = 188;
constexpr qsizetype M2tsPacket = 192;
constexpr int TsPacketsWanted = 3;

std::uint8_t at(QByteArrayView bytes, qsizetype i)
{
    return std::uint8_t(bytes[i]);
}

bool startsWith(QByteArrayView bytes, QByteArrayView prefix, qsizetype offset = 0)
{
    return bytes.size() >= offset + prefix.size() && bytes.sliced(offset, prefix.size()) == prefix;
}

bool startsWithNoCase(QByteArrayView bytes, QLatin1StringView prefix)
{
    return bytes.size() >= prefix.size()
           && QLatin1StringView(bytes.data(), prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

// Packets of the given size in step at some offset: every packet start the
// bytes hold carries the sync byte 0x47, at least TsPacketsWanted of them.
// (M2TS packets are 192 bytes, a time stamp before each 0x47.)
bool transportStream(QByteArrayView bytes, qsizetype packet)
{
    const qsizetype n = std::min(bytes.size(), ScanBytes);
    for (qsizetype k = 0; k < packet && k < n; ++k) {
        int packets = 0;
        qsizetype pos = k;
        for (; pos < n; pos += packet, ++packets) {
            if (at(bytes, pos) != 0x47)
                break;
        }
        if (pos >= n && packets >= TsPacketsWanted)
            return true;
    }
    return false;
}

// The length of the MPEG audio frame (layer I, II or III) whose header
// starts at i, or nothing when no valid header is there.
std::optional<qsizetype> mpegAudioFrame(QByteArrayView bytes, qsizetype i)
{
    if (i + 4 > bytes.size() || at(bytes, i) != 0xFF || (at(bytes, i + 1) & 0xE0) != 0xE0)
        return std::nullopt;
    const int version = (at(bytes, i + 1) >> 3) & 3; // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const int layer = (at(bytes, i + 1) >> 1) & 3;   // 0: reserved, 1: III, 2: II, 3: I
    const int bitrateIndex = at(bytes, i + 2) >> 4;
    const int rateIndex = (at(bytes, i + 2) >> 2) & 3;
    const int padding = (at(bytes, i + 2) >> 1) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3
        || (at(bytes, i + 3) & 3) == 2)
        return std::nullopt;
    static constexpr std::array<std::array<int, 15>, 5> kbit{{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // 1, I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // 1, II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // 1, III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // 2/2.5, I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // 2/2.5, II, III
    }};
    static constexpr std::array<std::array<int, 3>, 4> rates{{
        {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}}};
    const bool mpeg1 = version == 3;
    const int row = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
    const qint64 bitrate = qint64(kbit[std::size_t(row)][std::size_t(bitrateIndex)]) * 1000;
    const qint64 rate = rates[std::size_t(version)][std::size_t(rateIndex)];
    if (layer == 3)
        return (12 * bitrate / rate + padding) * 4;
    const qint64 perSample = (layer == 1 && !mpeg1) ? 72 : 144;
    return perSample * bitrate / rate + padding;
}

// The length of the ADTS (AAC) frame whose header starts at i.
std::optional<qsizetype> adtsFrame(QByteArrayView bytes, qsizetype i)
{
    if (i + 7 > bytes.size() || at(bytes, i) != 0xFF || (at(bytes, i + 1) & 0xF6) != 0xF0)
        return std::nullopt;
    if (((at(bytes, i + 2) >> 2) & 0xF) > 12)
        return std::nullopt;
    const qsizetype length = ((at(bytes, i + 3) & 3) << 11) | (at(bytes, i + 4) << 3) | (at(bytes, i + 5) >> 5);
    if (length < 7)
        return std::nullopt;
    return length;
}

// Two frames in step, or one at the very start whose successor lies beyond
// the bytes given.
template<typename Frame>
bool framesInStep(QByteArrayView bytes, Frame frame, qsizetype headerBytes)
{
    const qsizetype n = std::min(bytes.size(), ScanBytes);
    for (qsizetype i = 0; i + headerBytes <= n; ++i) {
        const std::optional<qsizetype> length = frame(bytes, i);
        if (!length)
            continue;
        const qsizetype next = i + *length;
        if (next + headerBytes > bytes.size()) {
            if (i == 0)
                return true; // the next frame is not in the bytes given
            continue;
        }
        if (frame(bytes, next))
            return true;
    }
    return false;
}

bool mp4Box(QByteArrayView bytes)
{
    if (bytes.size() < 8)
        return false;
    static constexpr QByteArrayView boxes[] = {"ftyp", "styp", "moov", "moof", "mdat", "free",
                                               "skip", "wide", "sidx", "pdin"};
    const quint32 size = quint32(at(bytes, 0)) << 24 | quint32(at(bytes, 1)) << 16
                         | quint32(at(bytes, 2)) << 8 | quint32(at(bytes, 3));
    const QByteArrayView type = bytes.sliced(4, 4);
    return (size == 0 || size == 1 || size >= 8)
           && std::find(std::begin(boxes), std::end(boxes), type) != std::end(boxes);
}

bool asf(QByteArrayView bytes, qsizetype offset)
{
    static constexpr char header[] = "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C";
    return startsWith(bytes, QByteArrayView(header, 16), offset);
}

bool id3Tag(QByteArrayView bytes)
{
    return bytes.size() >= 10 && startsWith(bytes, "ID3") && at(bytes, 3) >= 2 && at(bytes, 3) <= 4
           && at(bytes, 4) != 0xFF;
}

QByteArrayView withoutBomAndSpace(QByteArrayView bytes)
{
    if (startsWith(bytes, "\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.sliced(i);
}

bool startsWithAddress(QByteArrayView text)
{
    static constexpr QLatin1StringView schemes[] = {
        QLatin1StringView("http://"), QLatin1StringView("https://"), QLatin1StringView("mms://"),
        QLatin1StringView("mmsh://"), QLatin1StringView("mmst://"), QLatin1StringView("rtsp://"),
        QLatin1StringView("rtmp://"), QLatin1StringView("rtp://"), QLatin1StringView("udp://")};
    return std::any_of(std::begin(schemes), std::end(schemes),
                       [&](QLatin1StringView scheme) { return startsWithNoCase(text, scheme); });
}

// The media type without its parameters, in lower case.
QByteArray mediaType(QByteArrayView contentType)
{
    const qsizetype semicolon = contentType.indexOf(';');
    QByteArrayView type = semicolon >= 0 ? contentType.first(semicolon) : contentType;
    return type.trimmed().toByteArray().toLower();
}

bool playlistType(const QByteArray &type)
{
    return type.contains("mpegurl") || type == "audio/x-scpls" || type == "video/x-ms-asf-plugin";
}

// Bytes a page or message is made of: no control character but tab, line
// breaks and form feed (a stream of any format has some within a few
// hundred bytes).
bool printableText(QByteArrayView bytes)
{
    const QByteArrayView head = bytes.first(std::min(bytes.size(), ScanBytes));
    return std::none_of(head.begin(), head.end(), [](char c) {
        const auto u = std::uint8_t(c);
        return (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f') || u == 0x7F;
    });
}

} // namespace

bool looksLikeMedia(QByteArrayView b)
{
    return transportStream(b, TsPacket) || transportStream(b, M2tsPacket) || mp4Box(b)
           || startsWith(b, "FLV\x01") || asf(b, 0) || (startsWith(b, "$H") && asf(b, 12))
           || startsWith(b, ".RMF") || startsWith(b, "OggS") || startsWith(b, "\x1A\x45\xDF\xA3")
           || startsWith(b, "fLaC") || startsWith(b, "NSVf") || startsWith(b, "NSVs")
           || (startsWith(b, "RIFF") && (startsWith(b, "WAVE", 8) || startsWith(b, "AVI ", 8)))
           || startsWith(b, QByteArrayView("\x00\x00\x01\xBA", 4))
           || startsWith(b, QByteArrayView("\x00\x00\x01\xB3", 4)) || id3Tag(b)
           || framesInStep(b, mpegAudioFrame, 4) || framesInStep(b, adtsFrame, 7);
}

BodyKind classifyBody(QByteArrayView firstBytes, QByteArrayView contentType)
{
    if (firstBytes.isEmpty())
        return BodyKind::Empty;
    if (looksLikeMedia(firstBytes))
        return BodyKind::Media;

    const QByteArray type = mediaType(contentType);
    const QByteArrayView text = withoutBomAndSpace(firstBytes);
    const bool hlsTags = text.indexOf("#EXT-X-") >= 0;
    if (startsWith(text, "#EXTM3U") || (playlistType(type) && hlsTags))
        return hlsTags ? BodyKind::HlsPlaylist : BodyKind::Playlist;
    if (startsWith(text, "#EXTINF") || startsWithNoCase(text, QLatin1StringView("[playlist]"))
        || startsWithNoCase(text, QLatin1StringView("[reference]"))
        || startsWithNoCase(text, QLatin1StringView("<asx")) || startsWithAddress(text))
        return BodyKind::Playlist;

    if (printableText(firstBytes))
        return BodyKind::Text;
    return BodyKind::Unknown;
}

} // namespace kestova
