// The playlist reader on playlists shaped as IPTV services, media players
// and hand-made lists write them.

#include "catalogue/M3uPlaylist.h"

#include "platform/TextCodec.h"

#include <gtest/gtest.h>

using namespace kestova;

namespace {

// Checks readM3uPlaylist on lists built in place as bytes, and the three detection helpers at the
// end. Most tests read through the read helper, which reports a non-fatal failure with the
// reader's error text but still returns whatever playlist came back, then compare with
// expectChannels: the count first, then each channel's name, source addresses and flags in order.
// Expected flags begin with 'm' or 'r' and gain 'f' where an entry's duration marks a finite file.
// Tests that expect failure call readM3uPlaylist directly, since read would flag them.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// A channel as the tests compare it.
struct Expected
{
    QString name;
    // Compared with the channel's addresses(), so a repeated source or a source out of order fails
    // the test.
    QStringList sources;
    QString flags;
};

// ASSERT_EQ on the size returns from this helper only, not from the calling test, but it keeps the
// loop from indexing past either vector; SCOPED_TRACE(i) tags each failure with the channel's
// index.
void expectChannels(const M3uPlaylist &playlist, const std::vector<Expected> &expected)
{
    ASSERT_EQ(playlist.channels.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(playlist.channels[i].name, expected[i].name);
        EXPECT_EQ(playlist.channels[i].addresses(), expected[i].sources);
        EXPECT_EQ(playlist.channels[i].flags, expected[i].flags);
    }
}

// EXPECT rather than ASSERT lets the test go on to compare what came back, with the reader's error
// text in the failure message.
M3uPlaylist read(const QByteArray &bytes, const QString &location = {})
{
    const M3uRead result = readM3uPlaylist(bytes, location);
    EXPECT_TRUE(result.ok()) << result.error.toStdString();
    return result.playlist;
}

} // namespace

TEST(M3uPlaylist, AttributesInAnyOrderAndQuoting)
{
    // Three attribute styles: double quotes in the usual order; single quotes and a bare value in
    // another order; an upper-case key with commas inside quoted values. The title is what follows
    // the first comma outside quotes, so 'Title, also with comma' keeps its own comma.
    const QByteArray list = u8("#EXTM3U x-tvg-url=\"http://127.0.0.1:9/guide.xml\"\n"
                               "#EXTINF:-1 tvg-id=\"cctv1.cn\" tvg-name=\"CCTV-1\" tvg-logo=\"http://127.0.0.1:9/1.png\" "
                               "group-title=\"央视\",CCTV-1 综合\n"
                               "http://127.0.0.1:9/cctv1.m3u8\n"
                               "#EXTINF:-1 group-title='News' tvg-logo=http://127.0.0.1:9/2.png tvg-id=bbc.uk,BBC World\n"
                               "http://127.0.0.1:9/bbc.ts\n"
                               "#EXTINF:-1 TVG-ID=\"x1\" catchup=\"shift, 7 days\" tvg-name=\"Name, with comma\","
                               "Title, also with comma\n"
                               "rtsp://127.0.0.1:9/x\n")
                               .toUtf8();
    const M3uPlaylist playlist = read(list);
    EXPECT_TRUE(playlist.extended);
    // rtsp gives 'r' while the http .m3u8 and .ts addresses give 'm'; none gets 'f' since each
    // duration is -1.
    expectChannels(playlist, {{u8("CCTV-1 综合"), {"http://127.0.0.1:9/cctv1.m3u8"}, "m"},
                              {"BBC World", {"http://127.0.0.1:9/bbc.ts"}, "m"},
                              {"Title, also with comma", {"rtsp://127.0.0.1:9/x"}, "r"}});
    const M3uChannel &first = playlist.channels[0];
    EXPECT_EQ(first.tvgId, "cctv1.cn");
    EXPECT_EQ(first.tvgName, "CCTV-1");
    EXPECT_EQ(first.tvgLogo, "http://127.0.0.1:9/1.png");
    EXPECT_EQ(first.groupTitle, u8("央视"));
    EXPECT_EQ(first.line, 2);
    const M3uChannel &second = playlist.channels[1];
    EXPECT_EQ(second.tvgId, "bbc.uk");
    EXPECT_EQ(second.tvgLogo, "http://127.0.0.1:9/2.png");
    EXPECT_EQ(second.groupTitle, "News");
    // Keys in any case; a comma inside quotes does not end the attributes.
    EXPECT_EQ(playlist.channels[2].tvgId, "x1");
    EXPECT_EQ(playlist.channels[2].tvgName, "Name, with comma");
}

TEST(M3uPlaylist, NamesComeFromTheTitleTheTvgNameOrTheUrl)
{
    // Fallbacks as the expected names show: the title after the comma; with no comma or an empty
    // title, tvg-name; with neither, the last path segment without its query and last extension
    // ('Big.Buck.Bunny.mp4?token=1' gives 'Big.Buck.Bunny'); with an empty path, the host without
    // its port.
    const QByteArray list = "#EXTM3U\n"
                            "#EXTINF:-1 tvg-id=\"a\" tvg-name=\"Named by tvg-name\"\n" // no comma at all
                            "http://127.0.0.1:9/a\n"
                            "#EXTINF:-1 tvg-name=\"Tvg name\",\n"                      // empty title
                            "http://127.0.0.1:9/b\n"
                            "#EXTINF:-1,\n"
                            "http://127.0.0.1:9/films/Big.Buck.Bunny.mp4?token=1\n"
                            "#EXTINF:-1,\n"
                            "http://127.0.0.1:9/\n"
                            "#EXTINF:-1 tvg-name=\"open quote,Lost\n"                   // a quote left open
                            "http://127.0.0.1:9/c\n";
    // The unclosed quote runs to the end of the line, so no title is split off and the name falls
    // back to that tvg-name value, 'open quote,Lost'.
    expectChannels(read(list), {{"Named by tvg-name", {"http://127.0.0.1:9/a"}, "m"},
                                {"Tvg name", {"http://127.0.0.1:9/b"}, "m"},
                                {"Big.Buck.Bunny", {"http://127.0.0.1:9/films/Big.Buck.Bunny.mp4?token=1"}, "m"},
                                {"127.0.0.1", {"http://127.0.0.1:9/"}, "m"},
                                {"open quote,Lost", {"http://127.0.0.1:9/c"}, "m"}});
}

TEST(M3uPlaylist, EntriesOfOneIdOrNameAreOneChannelWithItsSourcesInOrder)
{
    // Traced: the three tvg-id 'one' entries become one channel that keeps its first title, 'One
    // HD', and its sources in first-seen order, s1/one then s2/one; the two 'Three' entries
    // without an id merge by title, and each channel sits where its first entry was.
    const QByteArray list = "#EXTM3U\n"
                            "#EXTINF:-1 tvg-id=\"one\",One HD\n"
                            "http://127.0.0.1:9/s1/one\n"
                            "#EXTINF:-1 tvg-id=\"two\",Two\n"
                            "http://127.0.0.1:9/s1/two\n"
                            "#EXTINF:-1 tvg-id=\"one\",One SD\n"
                            "rtsp://127.0.0.1:9/s2/one\n"
                            "#EXTINF:-1,Three\n"
                            "http://127.0.0.1:9/s1/three\n"
                            "#EXTINF:-1,Three\n"
                            "http://127.0.0.1:9/s2/three\n"
                            "#EXTINF:-1 tvg-id=\"one\",One again\n"
                            "http://127.0.0.1:9/s1/one\n"              // the same URL again: kept once
                            "#EXTINF:-1 tvg-id=\"three\",Three\n"      // an id keeps it apart from the name
                            "http://127.0.0.1:9/s3/three\n"
                            "#EXTINF:-1,\n"                            // names made from URLs join nothing
                            "http://127.0.0.1:9/x/index.m3u8\n"
                            "#EXTINF:-1,\n"
                            "http://127.0.0.1:9/y/index.m3u8\n";
    const M3uPlaylist playlist = read(list);
    expectChannels(playlist,
                   {{"One HD", {"http://127.0.0.1:9/s1/one", "rtsp://127.0.0.1:9/s2/one"}, "m"},
                    {"Two", {"http://127.0.0.1:9/s1/two"}, "m"},
                    {"Three", {"http://127.0.0.1:9/s1/three", "http://127.0.0.1:9/s2/three"}, "m"},
                    {"Three", {"http://127.0.0.1:9/s3/three"}, "m"},
                    {"index", {"http://127.0.0.1:9/x/index.m3u8"}, "m"},
                    {"index", {"http://127.0.0.1:9/y/index.m3u8"}, "m"}});
    // entries counts all nine entries that have a URL, merged and repeated ones included, though
    // six channels come out.
    EXPECT_EQ(playlist.entries, 9);
}

TEST(M3uPlaylist, MediaLetterByTheOpenMediaRulesAndFiniteFiles)
{
    // Durations -1 and 0 add no 'f'; 215 and 123.5 do, fractions included; 'abc' counts as no
    // duration. A valid kestova-flags value replaces the derived letters, while 'x!' is rejected
    // and the address decides, giving 'r' for the .rm ending.
    const QByteArray list = "#EXTM3U\n"
                            "#EXTINF:-1,Live\nhttp://127.0.0.1:9/live.ts\n"
                            "#EXTINF:-1,Camera\nrtsp://127.0.0.1:9/cam\n"
                            "#EXTINF:0,Radio\nmms://127.0.0.1:9/radio\n"
                            "#EXTINF:215,Song\nhttp://127.0.0.1:9/song.mp3\n"
                            "#EXTINF:123.5,Film\nhttp://127.0.0.1:9/film.rmvb\n"
                            "#EXTINF:abc,Odd duration\nhttp://127.0.0.1:9/odd.avi\n"
                            "#EXTINF:-1 kestova-flags=\"rb\",Kept flags\nhttp://127.0.0.1:9/kept.ts\n"
                            "#EXTINF:-1 kestova-flags=\"x!\",Bad flags\nhttp://127.0.0.1:9/bad.rm\n"
                            // An HLS address is live whatever duration the list gives it.
                            "#EXTINF:10,Hls live\nhttp://127.0.0.1:9/hls/index.m3u8?token=1\n"
                            "#EXTINF:3600,Hls upper case\nhttp://127.0.0.1:9/LIVE.M3U8\n"
                            "#EXTINF:5,Local hls\n/srv/hls/live.m3u8\n"
                            "#EXTINF:60,Not hls\nhttp://127.0.0.1:9/clip.m3u8.mp4\n";
    // An .m3u8 path, in any case, with a query or as a local path, stays 'm' without 'f' whatever
    // its duration; 'clip.m3u8.mp4' ends in .mp4, so its 60 gives 'mf'.
    expectChannels(read(list), {{"Live", {"http://127.0.0.1:9/live.ts"}, "m"},
                                {"Camera", {"rtsp://127.0.0.1:9/cam"}, "r"},
                                {"Radio", {"mms://127.0.0.1:9/radio"}, "m"},
                                {"Song", {"http://127.0.0.1:9/song.mp3"}, "mf"},
                                {"Film", {"http://127.0.0.1:9/film.rmvb"}, "rf"},
                                {"Odd duration", {"http://127.0.0.1:9/odd.avi"}, "m"},
                                {"Kept flags", {"http://127.0.0.1:9/kept.ts"}, "rb"},
                                {"Bad flags", {"http://127.0.0.1:9/bad.rm"}, "r"},
                                {"Hls live", {"http://127.0.0.1:9/hls/index.m3u8?token=1"}, "m"},
                                {"Hls upper case", {"http://127.0.0.1:9/LIVE.M3U8"}, "m"},
                                {"Local hls", {"/srv/hls/live.m3u8"}, "m"},
                                {"Not hls", {"http://127.0.0.1:9/clip.m3u8.mp4"}, "mf"}});
}

TEST(M3uPlaylist, PlainUrlListsAndRelativeEntries)
{
    // Without a #EXTM3U header each non-blank line is an entry; names come from the last path
    // segment without its extension, spaces kept, and for the drive-letter path from the part
    // after the last backslash.
    const QByteArray list = "http://127.0.0.1:9/live1.ts\n"
                            "rtsp://127.0.0.1:9/cam\n"
                            "\n"
                            "/home/u/Music/song one.mp3\n"
                            "relative/clip.rm\n"
                            "../up.avi\n"
                            "file:///srv/a.mpg\n"
                            "C:\\Video\\b.avi\n";
    const M3uPlaylist playlist = read(list, "/tmp/lists/mine.m3u");
    EXPECT_FALSE(playlist.extended);
    expectChannels(playlist, {{"live1", {"http://127.0.0.1:9/live1.ts"}, "m"},
                              {"cam", {"rtsp://127.0.0.1:9/cam"}, "r"},
                              {"song one", {"/home/u/Music/song one.mp3"}, "m"},
                              {"clip", {"/tmp/lists/relative/clip.rm"}, "r"},
                              {"up", {"/tmp/up.avi"}, "m"},
                              {"a", {"file:///srv/a.mpg"}, "m"},
                              {"b", {"C:\\Video\\b.avi"}, "m"}});

    // Fetched from a web address: entries resolve against it.
    const QByteArray remote = "#EXTM3U\n#EXTINF:-1,A\nsub/a.ts\n#EXTINF:-1,B\n/root/b.ts\n";
    // 'sub/a.ts' joins the list's directory /lists/ and the list's own query ?k=1 is not carried
    // over; '/root/b.ts' starts from the host's root.
    expectChannels(read(remote, "http://127.0.0.1:9/lists/all.m3u?k=1"),
                   {{"A", {"http://127.0.0.1:9/lists/sub/a.ts"}, "m"}, {"B", {"http://127.0.0.1:9/root/b.ts"}, "m"}});

    // An entry that names no address there is skipped and counted, never
    // kept as a channel with an empty source.
    const QByteArray broken = "#EXTM3U\n#EXTINF:-1,Bad host\n//bO`\n#EXTINF:-1,Good\nc.ts\n";
    const M3uPlaylist some = read(broken, "http://127.0.0.1:9/lists/all.m3u");
    expectChannels(some, {{"Good", {"http://127.0.0.1:9/lists/c.ts"}, "m"}});
    EXPECT_EQ(some.skippedEntries, 1);
    // With no usable entry at all, the same address makes the whole read fail instead of returning
    // an empty list reported as ok.
    const M3uRead none = readM3uPlaylist("//bO`\n", "http://127.0.0.1:9/lists/all.m3u");
    EXPECT_FALSE(none.ok());
    EXPECT_TRUE(none.playlist.channels.empty());
}

TEST(M3uPlaylist, DecorationsAndAddressesThatLeadNowhereAreNoChannels)
{
    const struct {
        const char *what;
        QByteArray entry;
        QString location;
        bool channel;
    } cases[] = {
        {"a decoration without a host", "#EXTINF:-1,=====sudan=====\nhttp://\n", {}, false},
        {"a decoration repeated as its address", "#EXTINF:-1,=====sudan=====\n=====sudan=====\n",
         "http://127.0.0.1:9/lists/all.m3u", false},
        {"a decoration as the host", "#EXTINF:-1 group-title=\"Sudan\",=====sudan=====\nhttp://=====sudan=====\n",
         {}, false},
        {"a heading of dashes", "#EXTINF:-1,----- News -----\n-----\n", "/tmp/lists/all.m3u", false},
        {"a heading of stars", u8("#EXTINF:-1,★★★ 体育 ★★★\nsport\n").toUtf8(), "/tmp/lists/all.m3u", false},
        {"a page without a host", "#EXTINF:-1,Blank\nabout:blank\n", {}, false},
        {"a dash for an address", "#EXTINF:-1,Nothing\n-\n", {}, false},
        // Real addresses stay channels, whatever their titles look like.
        {"a decoration-looking title with a real address", "#EXTINF:-1,=====sudan=====\nhttp://127.0.0.1:9/sd.ts\n",
         {}, true},
        {"a plain title with a relative address", "#EXTINF:-1,Sudan TV\nsudan.ts\n",
         "http://127.0.0.1:9/lists/all.m3u", true},
        {"a multicast address", "#EXTINF:-1,Multicast\nudp://@239.0.0.1:1234\n", {}, true},
        {"a multicast port alone", "#EXTINF:-1,Any source\nrtp://@:5004\n", {}, true},
        {"an IPv6 host", "#EXTINF:-1,Six\nhttp://[::1]:9/six.ts\n", {}, true},
        {"a local path", "#EXTINF:-1,=== Local ===\n/srv/tv/local.ts\n", {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sits between the header and a trailing 'Next' entry, so a kept case gives two
        // channels and a rejected one gives one with exactly one skipped entry; checking that the
        // last channel is still 'Next' shows a rejected entry does not take the following entry's
        // URL.
        const QByteArray list = "#EXTM3U\n" + c.entry + "#EXTINF:-1,Next\nhttp://127.0.0.1:9/next.ts\n";
        const M3uPlaylist playlist = read(list, c.location);
        ASSERT_EQ(playlist.channels.size(), c.channel ? 2u : 1u);
        EXPECT_EQ(playlist.channels.back().name, "Next");
        EXPECT_EQ(playlist.skippedEntries, c.channel ? 0 : 1);
    }
}

TEST(M3uPlaylist, EncodingsAndLineEnds)
{
    const QString names = u8("中央一台");
    // One extended list with a non-ASCII title; every case below is this same text in another
    // encoding or with other line ends, so each must decode to the same name and still count as
    // extended.
    const QByteArray utf8Body = (u8("#EXTM3U\n#EXTINF:-1,") + names + u8("\nhttp://127.0.0.1:9/1\n")).toUtf8();
    QByteArray utf16 = "\xFF\xFE";
    const QString utf16Text = QString::fromUtf8(utf8Body);
    // size() counts UTF-16 code units, two bytes each, appended raw after the byte-order mark that
    // starts the buffer.
    utf16.append(reinterpret_cast<const char *>(utf16Text.utf16()), utf16Text.size() * 2);
    QByteArray crlf = utf8Body;
    crlf.replace("\n", "\r\n");
    QByteArray cr = utf8Body;
    cr.replace("\n", "\r");

    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", utf8Body},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8Body},
        {"GBK", toGbk(QString::fromUtf8(utf8Body))},
        {"UTF-16 with a byte-order mark", utf16},
        {"CR LF", crlf},
        {"CR alone", cr},
        {"no line end at the end", utf8Body.chopped(1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const M3uPlaylist playlist = read(c.bytes);
        EXPECT_TRUE(playlist.extended);
        expectChannels(playlist, {{names, {"http://127.0.0.1:9/1"}, "m"}});
    }
}

TEST(M3uPlaylist, OtherHashLinesAreIgnoredAndEntriesWithoutUrlAreCounted)
{
    // Other # lines between an #EXTINF and its URL are passed over, so First keeps its URL; 'No
    // URL' is followed by another #EXTINF and the last line stops mid-attribute at the end of the
    // file, so both are dropped.
    const QByteArray list = "#EXTM3U\n"
                            "#PLAYLIST:My TV\n"
                            "#EXTINF:-1,First\n"
                            "#EXTGRP:News\n"
                            "#EXTVLCOPT:http-user-agent=Mozilla\n"
                            "# a comment\n"
                            "http://127.0.0.1:9/first\n"
                            "#EXTINF:-1,No URL\n"            // another #EXTINF follows
                            "#EXTINF:-1,Second\n"
                            "http://127.0.0.1:9/second\n"
                            "#EXTINF:-1 tvg-id=\"cut\" tvg-na"; // the last line cut short
    const M3uPlaylist playlist = read(list);
    expectChannels(playlist, {{"First", {"http://127.0.0.1:9/first"}, "m"},
                              {"Second", {"http://127.0.0.1:9/second"}, "m"}});
    // entries counts only entries that got a URL; the two without one go to skippedEntries.
    EXPECT_EQ(playlist.entries, 2);
    EXPECT_EQ(playlist.skippedEntries, 2);
}

TEST(M3uPlaylist, InputThatIsNoChannelListIsAnErrorWithItsLine)
{
    // Arrays with embedded NULs are built with explicit lengths, since a plain literal would stop
    // at the first NUL. Errors start with the line where reading stopped, or with a whole-file
    // reason when no single line is at fault.
    const struct {
        const char *what;
        QByteArray bytes;
        const char *error; // the start of the error text
    } cases[] = {
        {"a PNG picture", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "line 2: binary data"},
        {"an MP4 clip", QByteArray("\0\0\0\x20" "ftypisom\0\0\x02\0", 16), "line 1: binary data"},
        {"a list with a NUL inside",
         QByteArray("#EXTM3U\n#EXTINF:-1,A\nhttp://127.0.0.1:9/a") + QByteArray(1, '\0') + "b\n",
         "line 3: binary data"},
        {"an HTML page served instead", "<!DOCTYPE html>\n<html><body>Login</body></html>\n",
         "line 1: markup"},
        {"a stream's media playlist", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:6\n#EXTINF:6.0,\nseg0.ts\n",
         "line 3: #EXT-X-TARGETDURATION belongs to a stream's own playlist"},
        {"a stream's master playlist", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000\nlow/index.m3u8\n",
         "line 2: #EXT-X-STREAM-INF"},
        {"an empty file", "", "no entries"},
        {"only blanks and comments", "\n  \n#EXTM3U\n# nothing\n", "no entries"},
        {"titles without URLs", "#EXTM3U\n#EXTINF:-1,A\n#EXTINF:-1,B\n", "no entry has a URL (2 without one)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const M3uRead result = readM3uPlaylist(c.bytes);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.error.startsWith(QLatin1StringView(c.error))) << result.error.toStdString();
        EXPECT_TRUE(result.playlist.channels.empty());
    }
}

TEST(M3uPlaylist, FiveThousandEntries)
{
    QByteArray list = "#EXTM3U\n";
    // Distinct tvg-ids mean nothing merges, and the lines end in CR LF; group-title cycles through
    // G0 to G6.
    for (int i = 1; i <= 5000; ++i)
        list += QStringLiteral("#EXTINF:-1 tvg-id=\"c%1\" group-title=\"G%2\",Channel %1\r\nhttp://127.0.0.1:9/%1.ts\r\n")
                    .arg(i)
                    .arg(i % 7)
                    .toUtf8();
    const M3uPlaylist playlist = read(list);
    ASSERT_EQ(playlist.channels.size(), 5000u);
    EXPECT_EQ(playlist.entries, 5000);
    EXPECT_EQ(playlist.channels.back().name, "Channel 5000");
    EXPECT_EQ(playlist.channels.back().line, 10000);
}

TEST(M3uPlaylist, TellingListsFromMedia)
{
    const struct {
        const char *input;
        bool extension;
    } names[] = {
        {"/home/u/tv.m3u", true},          {"/home/u/TV.M3U8", true},
        {"http://127.0.0.1:9/a.m3u?x=1", true}, {"http://127.0.0.1:9/get.php?type=m3u", false},
        {"http://127.0.0.1:9/clip.mp4", false}, {"file:///srv/list.m3u8", true},
        {"/home/u/m3u", false},
    };
    // An .m3u or .m3u8 ending on the path counts in any case, with the query ignored; 'type=m3u'
    // inside a query or a bare 'm3u' file name does not.
    for (const auto &n : names)
        EXPECT_EQ(hasPlaylistExtension(QString::fromUtf8(n.input)), n.extension) << n.input;

    // A byte-order mark, blank lines and leading spaces may come before the header, and the tag
    // matches in any case; it must be the first content, so a header after a URL line fails.
    EXPECT_TRUE(startsWithExtM3u("\xEF\xBB\xBF\r\n  #EXTM3U\n"));
    EXPECT_TRUE(startsWithExtM3u("#extm3u"));
    EXPECT_FALSE(startsWithExtM3u("http://127.0.0.1:9/a\n#EXTM3U\n"));
    EXPECT_FALSE(startsWithExtM3u(QByteArray("\0\0\0\x20" "ftyp", 8)));

    // Either #EXT-X-TARGETDURATION or #EXT-X-STREAM-INF marks a stream's own playlist; a channel
    // list that merely points at an .m3u8 address is not one.
    EXPECT_TRUE(isStreamPlaylist("#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\na.ts\n"));
    EXPECT_TRUE(isStreamPlaylist("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nhi.m3u8\n"));
    EXPECT_FALSE(isStreamPlaylist("#EXTM3U\n#EXTINF:-1,A\nhttp://127.0.0.1:9/a.m3u8\n"));
}
