// Telling media from pages by the first bytes of an answer, and where an
// HLS playlist's media is.
#include "platform/HlsPlaylist.h"
#include "platform/MediaSniffing.h"

#include "support/RandomBytes.h"
#include "support/TestClips.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kestova;
using kestova::test::randomBytes;

namespace {

// What a probe reads of a stream.
constexpr qsizetype Sniff = 2048;

// Builds count transport-stream packets of 188 bytes, with the sync byte 0x47 at offsets 0, 188,
// 376 and so on. The rest of packet i is filled with 0x11 + i, so neighbouring packets differ; for
// the counts used here (at most 11) the filler never equals 0x47, so the only sync bytes are at
// packet starts.
QByteArray tsPackets(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        QByteArray packet(188, char(0x11 + i));
        packet[0] = char(0x47);
        bytes += packet;
    }
    return bytes;
}

// An MPEG-1 layer III frame at 128 kbit/s and 44.1 kHz: 417 bytes.
QByteArray mp3Frame()
{
    // The four header bytes make the frame the comment above describes; the other 413 bytes are
    // filler, so in a run the next frame header starts exactly 417 bytes on.
    QByteArray frame(417, char(0x55));
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0x64);
    return frame;
}

// An ADTS (AAC LC, 44.1 kHz, stereo) frame of the given length.
QByteArray adtsFrame(int length)
{
    // Bytes 0 to 2 and byte 6 are the same for any length; the 13-bit length is spread over bytes
    // 3 to 5, with its top two bits in byte 3, the middle eight in byte 4 and the low three at the
    // top of byte 5. For 300 (0x12C) that gives 0x80, 0x25 and 0x9F. The length counts the seven
    // header bytes, so the next frame starts 300 bytes on.
    QByteArray frame(length, char(0x21));
    frame[0] = char(0xFF);
    frame[1] = char(0xF1);
    frame[2] = char(0x50);
    frame[3] = char(0x80 | ((length >> 11) & 3));
    frame[4] = char((length >> 3) & 0xFF);
    frame[5] = char(((length & 7) << 5) | 0x1F);
    frame[6] = char(0xFC);
    return frame;
}

// Names a BodyKind so that EXPECT_STREQ failures print readable names instead of numbers; "?" is
// returned only for a value outside the listed enumerators.
const char *kindName(BodyKind kind)
{
    switch (kind) {
    case BodyKind::Media: return "Media";
    case BodyKind::HlsPlaylist: return "HlsPlaylist";
    case BodyKind::Playlist: return "Playlist";
    case BodyKind::Text: return "Text";
    case BodyKind::Unknown: return "Unknown";
    case BodyKind::Empty: return "Empty";
    }
    return "?";
}

} // namespace

// Every container and stream format the player reads, as ffmpeg's own
// muxers write it, is media from its first bytes, whatever the server calls
// it; so is a stream joined in the middle.
TEST(MediaSniffing, WhatRealMuxersWriteIsMedia)
{
    // makeClip encodes each clip into this folder, which is removed with its files when dir goes
    // out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Format
    {
        const char *file;
        QStringList args;
    };
    // bare.mp3 has no ID3 tag and no Xing header, so only the MPEG audio frames themselves can
    // make it media. fragments.mp4 begins with an empty moov, as fragmented output does, and the
    // m2ts entry puts its packets 192 bytes apart instead of 188.
    const Format formats[] = {
        {"clip.ts", {"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpegts"}},
        {"clip.m2ts", {"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpegts", "-mpegts_m2ts_mode", "1"}},
        {"clip.mp4", {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
        {"fragments.mp4", {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac",
                           "-movflags", "frag_keyframe+empty_moov"}},
        {"clip.flv", {"-c:v", "flv", "-c:a", "libmp3lame", "-ar", "44100"}},
        {"clip.asf", {"-c:v", "wmv2", "-c:a", "wmav2"}},
        {"clip.rm", {"-c:v", "rv20", "-c:a", "ac3"}},
        {"clip.mp3", {"-vn", "-c:a", "libmp3lame"}},
        {"bare.mp3", {"-vn", "-c:a", "libmp3lame", "-id3v2_version", "0", "-write_xing", "0"}},
        {"clip.aac", {"-vn", "-c:a", "aac", "-f", "adts"}},
        {"clip.ogg", {"-vn", "-c:a", "libvorbis"}},
        {"clip.mkv", {"-c:v", "mpeg4", "-c:a", "mp2"}},
        {"clip.wav", {"-vn", "-c:a", "pcm_s16le"}},
        {"clip.avi", {"-c:v", "mpeg4", "-c:a", "libmp3lame"}},
        {"clip.mpg", {"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpeg"}},
        {"clip.flac", {"-vn", "-c:a", "flac"}},
    };
    for (const Format &format : formats) {
        SCOPED_TRACE(format.file);
        QString error;
        const auto bytes = test::makeClip(dir.filePath(format.file), format.args, 1, &error);
        // A failed encode stops the test here with the encoder's message, since bytes would be
        // empty.
        ASSERT_TRUE(bytes) << error.toStdString();
        // Only the first Sniff bytes are judged, as a probe would see them. They must be classed
        // Media both under an HTML content type and with no type, so the bytes win over what the
        // server claims.
        const QByteArray first = bytes->left(Sniff);
        EXPECT_TRUE(looksLikeMedia(first));
        EXPECT_STREQ(kindName(classifyBody(first, "text/html; charset=utf-8")), "Media");
        EXPECT_STREQ(kindName(classifyBody(first)), "Media");
    }

    // Streams joined in the middle of a packet or frame: a relay that does
    // not start on a boundary.
    const auto ts = test::makeClip(dir.filePath("joined.ts"), {"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpegts"});
    // Uses the same arguments as bare.mp3, so no tag at the start helps once the stream is cut.
    const auto mp3 = test::makeClip(dir.filePath("joined.mp3"),
                                    {"-vn", "-c:a", "libmp3lame", "-id3v2_version", "0", "-write_xing", "0"});
    const auto aac = test::makeClip(dir.filePath("joined.aac"), {"-vn", "-c:a", "aac", "-f", "adts"});
    // All three clips must exist before the loop dereferences them.
    ASSERT_TRUE(ts && mp3 && aac);
    // Offset 1 throws every packet and frame out of place by one byte; the larger offsets land
    // inside later packets and frames, and each window is at most Sniff bytes long.
    for (qsizetype offset : {1, 100, 1000, 5001}) {
        SCOPED_TRACE(offset);
        EXPECT_STREQ(kindName(classifyBody(ts->mid(offset, Sniff))), "Media");
        EXPECT_STREQ(kindName(classifyBody(mp3->mid(offset, Sniff))), "Media");
        EXPECT_STREQ(kindName(classifyBody(aac->mid(offset, Sniff))), "Media");
    }
}

// A sync byte or frame header alone is not enough when the next one falls inside the bytes and
// sits in the wrong place; transport streams need three packets in step.
TEST(MediaSniffing, PacketsAndFramesMustBeInStep)
{
    // Overwriting byte 376, the third packet's sync byte, leaves two packets in step and one out
    // of step.
    QByteArray brokenThird = tsPackets(3);
    brokenThird[2 * 188] = 'x';
    // Two 417-byte frames give a header at offset 0 and its successor at offset 417.
    QByteArray twoMp3Frames = mp3Frame() + mp3Frame();
    // Thirty stray bytes separate the frames, and byte 417, where a successor would be expected,
    // is set to 0x01. With the five-byte prefix added in the case, the first header sits at 5 and
    // the expected successor at 422 holds that 0x01.
    QByteArray mp3OutOfStep = mp3Frame() + QByteArray(30, 'z') + mp3Frame();
    mp3OutOfStep[417] = char(0x01);
    // Twelve framing bytes beginning "$H" come before the 16-byte block, so the block sits at
    // offset 12 instead of 0.
    const QByteArray mmshFramed = QByteArray("$H\x10\x02\x00\x00\x00\x00\x00\x0c\x10\x02", 12)
                                  + QByteArray("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16)
                                  + QByteArray(100, char(0));

    struct Case
    {
        const char *what;
        QByteArray bytes;
        bool media;
    };
    // tsPackets(11) is 2068 bytes, so left(Sniff) keeps ten whole packets and 168 bytes of the
    // eleventh. Two packets (376 bytes) are too few, while three are enough. One MPEG frame cut to
    // 300 bytes passes because its successor at 417 lies beyond the bytes. After
    // adtsFrame(300).mid(120), 180 leftover bytes come before whole frames. adtsFrame(7).left(5)
    // followed by three zeros reads as a length of 0, below the seven-byte header.
    const Case cases[] = {
        {"three packets in step", tsPackets(3), true},
        {"many packets, cut in the last", tsPackets(11).left(Sniff), true},
        {"packets after 70 stray bytes", QByteArray(70, 'q') + tsPackets(5), true},
        {"two packets are too few to tell", tsPackets(2), false},
        {"the third packet out of step", brokenThird, false},
        {"one sync byte and a page", "G<html><body>not found</body></html>", false},
        {"two MPEG audio frames in step", twoMp3Frames, true},
        {"one frame whose successor is beyond the bytes", mp3Frame().left(300), true},
        {"a frame header after stray bytes, its successor out of step", QByteArray(5, 'a') + mp3OutOfStep, false},
        {"two ADTS frames in step", adtsFrame(300) + adtsFrame(280), true},
        {"ADTS frames after a cut frame", adtsFrame(300).mid(120) + adtsFrame(200) + adtsFrame(210), true},
        {"an ADTS header whose length is below its own size", adtsFrame(7).left(5) + QByteArray(3, 0), false},
        {"ASF framed for MMS over HTTP", mmshFramed, true},
        {"an ID3 tag before the audio", QByteArray("ID3\x04\x00\x00\x00\x00\x01\x00", 10), true},
        {"'ID3' in a text", "ID3 is a tag format", false},
        {"an MP4 file type box", QByteArray("\x00\x00\x00\x20" "ftypisom", 12) + QByteArray(20, 0), true},
        {"a box name at the wrong place", QByteArray("ftypisom") + QByteArray(20, 0), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(looksLikeMedia(c.bytes), c.media) << c.what;
}

TEST(MediaSniffing, PagesPlaylistsAndNoise)
{
    // The page body is in GBK, not UTF-8, and under a charset=gbk type it must still be classed as
    // Text.
    const QByteArray gbkPage = QByteArray("<html><body>") + QByteArray("\xD2\xB3\xC3\xE6\xB2\xBB\xB4\xE6\xD4\xDA")
                               + "</body></html>"; // a GBK page: 页面不存在
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QByteArray type;
        BodyKind kind;
    };
    // Empty bytes are Empty even under a stream type, and a page's text wins over a video/mp2t
    // label. #EXTM3U makes a body HLS even after a byte-order mark and blank lines; HLS tags
    // without it need the apple mpegurl type and are Text under text/plain. #EXTINF without
    // #EXTM3U is still a plain Playlist, as are PLS, ASX, an ASF reference and a lone rtsp
    // address. Random binary is Unknown whatever the type.
    const Case cases[] = {
        {"nothing", "", "video/mp2t", BodyKind::Empty},
        {"an error page", "<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head></html>", "text/html",
         BodyKind::Text},
        {"a page labelled as a stream", "<html><body>Forbidden</body></html>", "video/mp2t", BodyKind::Text},
        {"a JSON error", "{\"code\": 403, \"msg\": \"token expired\"}", "application/json", BodyKind::Text},
        {"a plain message", "Access denied\r\n", "", BodyKind::Text},
        {"a page in GBK", gbkPage, "text/html; charset=gbk", BodyKind::Text},
        {"an HLS media playlist", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\na.ts\n", "",
         BodyKind::HlsPlaylist},
        {"HLS after a byte-order mark and blank lines",
         "\xEF\xBB\xBF\r\n\r\n#EXTM3U\r\n#EXT-X-STREAM-INF:BANDWIDTH=1\r\nlow.m3u8\r\n", "text/plain",
         BodyKind::HlsPlaylist},
        {"HLS without its first line, by its type", "#EXT-X-TARGETDURATION:2\n#EXTINF:2,\na.ts\n",
         "application/vnd.apple.mpegurl", BodyKind::HlsPlaylist},
        {"HLS tags without the first line or the type", "#EXT-X-TARGETDURATION:2\n", "text/plain", BodyKind::Text},
        {"a plain M3U list", "#EXTM3U\n#EXTINF:-1,News\nhttp://h/news.ts\n", "audio/x-mpegurl", BodyKind::Playlist},
        {"an M3U list without its first line", "#EXTINF:-1,News\nhttp://h/news.ts\n", "", BodyKind::Playlist},
        {"PLS", "[playlist]\nFile1=http://h:8000/\nNumberOfEntries=1\n", "audio/x-scpls", BodyKind::Playlist},
        {"ASX", "<ASX version=\"3.0\"><Entry><Ref href=\"mms://h/a\"/></Entry></ASX>", "video/x-ms-asf",
         BodyKind::Playlist},
        {"an ASF reference", "[Reference]\r\nRef1=http://h/a.asf?MSWMExt=.asf\r\n", "video/x-ms-asf",
         BodyKind::Playlist},
        {"a bare address", "rtsp://h/live\n", "text/plain", BodyKind::Playlist},
        {"binary of no format known here", randomBytes(1, Sniff), "video/mp2t", BodyKind::Unknown},
        {"binary of no format labelled as a page", randomBytes(2, Sniff), "text/html", BodyKind::Unknown},
    };
    // Names are compared instead of enum values, so a failure prints both kinds readably.
    for (const Case &c : cases)
        EXPECT_STREQ(kindName(classifyBody(c.bytes, c.type)), kindName(c.kind)) << c.what;
}

// Noise never passes for media: a server that answers garbage is dead (or
// left to the player, which finds no format in it either).
TEST(MediaSniffing, RandomBytesAreNeverMedia)
{
    // Uses 300 seeds, each judged at the full 2048 bytes and at 300 bytes. At 300 bytes, as the
    // cut-frame case shows, a header whose successor lies beyond the bytes is accepted on its own,
    // so noise must not produce one; the seed is printed with any failure.
    for (quint32 seed = 100; seed < 400; ++seed) {
        const QByteArray noise = randomBytes(seed, Sniff);
        EXPECT_FALSE(looksLikeMedia(noise)) << "seed " << seed;
        EXPECT_FALSE(looksLikeMedia(noise.left(300))) << "seed " << seed;
    }
}

// nextHlsStep picks what a player fetches first from a playlist, resolved against base. The base's
// query is not carried over to relative references, as the expected URLs show.
TEST(HlsPlaylist, TheVariantOrSegmentAPlayerStartsWith)
{
    const QUrl base("http://cdn.example/live/chan/index.m3u8?token=1");
    struct Case
    {
        const char *what;
        QByteArray text;
        HlsStep::Kind kind;
        QString url;
    };
    // In the live list, s100 to s104 are five segments, and the third from the end is index 5 - 3
    // = 2, s102. With only two segments the first is taken, and ../seg/a.ts resolves against
    // /live/chan/ to /live/seg/a.ts. In the key case a.ts is encrypted and b.ts to d.ts are clear;
    // the list is live with four segments, so the third from the end is b.ts, which is also the
    // first clear one.
    const Case cases[] = {
        {"a master: its first variant, relative to the playlist",
         "#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",URI=\"audio.m3u8\"\n"
         "#EXT-X-STREAM-INF:BANDWIDTH=800000\nlow/index.m3u8\n#EXT-X-STREAM-INF:BANDWIDTH=2000000\nhigh/index.m3u8\n",
         HlsStep::Kind::Variant, "http://cdn.example/live/chan/low/index.m3u8"},
        {"a master with absolute and root-relative variants",
         "#EXTM3U\r\n#EXT-X-STREAM-INF:BANDWIDTH=1\r\n/other/v.m3u8?x=2\r\n", HlsStep::Kind::Variant,
         "http://cdn.example/other/v.m3u8?x=2"},
        {"an I-frame list is no variant to follow",
         "#EXTM3U\n#EXT-X-I-FRAME-STREAM-INF:URI=\"iframes.m3u8\"\n#EXT-X-STREAM-INF:BANDWIDTH=1\nhttps://b.example/v.m3u8\n",
         HlsStep::Kind::Variant, "https://b.example/v.m3u8"},
        {"a finished list: its first segment",
         "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\ns0.ts\n#EXTINF:2,\ns1.ts\n#EXTINF:2,\ns2.ts\n"
         "#EXTINF:2,\ns3.ts\n#EXT-X-ENDLIST\n",
         HlsStep::Kind::Segment, "http://cdn.example/live/chan/s0.ts"},
        {"a VOD list",
         "#EXTM3U\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXTINF:2,\ns0.ts\n#EXTINF:2,\ns1.ts\n#EXTINF:2,\ns2.ts\n"
         "#EXTINF:2,\ns3.ts\n",
         HlsStep::Kind::Segment, "http://cdn.example/live/chan/s0.ts"},
        {"a live list: the third from its end",
         "#EXTM3U\n#EXT-X-MEDIA-SEQUENCE:100\n#EXTINF:2,\ns100.ts\n#EXTINF:2,\ns101.ts\n#EXTINF:2,\ns102.ts\n"
         "#EXTINF:2,\ns103.ts\n#EXTINF:2,\ns104.ts\n",
         HlsStep::Kind::Segment, "http://cdn.example/live/chan/s102.ts"},
        {"a live list shorter than three: its first",
         "#EXTM3U\n#EXTINF:2,\n../seg/a.ts\n#EXTINF:2,\n../seg/b.ts\n", HlsStep::Kind::Segment,
         "http://cdn.example/live/seg/a.ts"},
        {"encrypted segments",
         "#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"key\"\n#EXTINF:2,\na.ts\n#EXT-X-ENDLIST\n",
         HlsStep::Kind::Unreadable, "http://cdn.example/live/chan/a.ts"},
        {"a key that was switched off again",
         "#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"key\"\n#EXTINF:2,\na.ts\n#EXT-X-KEY:METHOD=NONE\n"
         "#EXTINF:2,\nb.ts\n#EXTINF:2,\nc.ts\n#EXTINF:2,\nd.ts\n",
         HlsStep::Kind::Segment, "http://cdn.example/live/chan/b.ts"},
        {"no segments yet", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n", HlsStep::Kind::None, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const HlsStep step = nextHlsStep(c.text, base);
        // Kinds are compared as ints so a failure prints numbers; the encrypted case still reports
        // its segment URL, and None comes with an empty one.
        EXPECT_EQ(int(step.kind), int(c.kind));
        EXPECT_EQ(step.url.toString(), c.url);
    }
}
