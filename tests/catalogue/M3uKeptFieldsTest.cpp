// What the playlist reader keeps besides names and addresses: each source's
// HTTP options in every form lists write them, groups, logos, catch-up
// attributes and the header's guide addresses.

#include "catalogue/M3uPlaylist.h"
#include "catalogue/M3uSourceOptions.h"
#include "catalogue/M3uWriting.h"

#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kestova {

// Google Test finds a PrintTo overload by argument-dependent lookup when it prints a value in a
// failure message, so this one sits in namespace kestova beside the type. It prints the address,
// the agent, the referrer and each header in stored order, so two sources that differ only in one
// option can be told apart.
void PrintTo(const ChannelSource &source, std::ostream *os)
{
    *os << source.address.toStdString() << " [ua=" << source.options.userAgent.toStdString()
        << " ref=" << source.options.referrer.toStdString();
    for (const HttpHeader &header : source.options.headers)
        *os << ' ' << header.name.toStdString() << '=' << header.value.toStdString();
    *os << ']';
}

// Prints one catch-up attribute as name=value, so a failing comparison of catchup lists shows each
// pair.
void PrintTo(const M3uAttribute &attribute, std::ostream *os)
{
    *os << attribute.name.toStdString() << '=' << attribute.value.toStdString();
}

} // namespace kestova

using namespace kestova;

namespace {

// Turns UTF-8 literals holding Chinese text into QString where a field is compared with a QString.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Builds the expected options of one source; the referrer and headers default to empty, so a case
// names only what it expects. Headers stay in the order given, which matters because they are
// compared as an ordered vector.
SourceOptions options(const QString &userAgent, const QString &referrer = {},
                      std::vector<HttpHeader> headers = {})
{
    SourceOptions o;
    o.userAgent = userAgent;
    o.referrer = referrer;
    o.headers = std::move(headers);
    return o;
}

// Expected fields of one channel in a read playlist. The fields after group have default
// initializers, so a case's brace list can stop after the group and leave logo, tvg-id, tvg-name
// and catch-up expected empty.
struct Kept
{
    QString name;
    std::vector<ChannelSource> sources;
    QString group;
    QString logo = {};
    QString tvgId = {};
    QString tvgName = {};
    // Compared as a whole with the channel's catchup, so the expected attributes must be listed in
    // the order the reader keeps them.
    M3uAttributes catchup = {};
};

// location is the playlist's own path; relative addresses in the list are resolved against it.
M3uPlaylist read(const QByteArray &bytes, const QString &location = {})
{
    const M3uRead result = readM3uPlaylist(bytes, location);
    // A failed read is reported with the reader's error text. Because the check is non-fatal, the
    // helper still returns, and the caller's checks still run on whatever playlist came back.
    EXPECT_TRUE(result.ok()) << result.error.toStdString();
    return result.playlist;
}

void expectKept(const M3uPlaylist &playlist, const std::vector<Kept> &expected)
{
    // ASSERT returns from this helper on a size mismatch, so the loop below never indexes past
    // either vector.
    ASSERT_EQ(playlist.channels.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Labels every failure below with the channel's index.
        SCOPED_TRACE(i);
        const M3uChannel &channel = playlist.channels[i];
        EXPECT_EQ(channel.name, expected[i].name);
        EXPECT_EQ(channel.sources, expected[i].sources);
        EXPECT_EQ(channel.groupTitle, expected[i].group);
        EXPECT_EQ(channel.tvgLogo, expected[i].logo);
        EXPECT_EQ(channel.tvgId, expected[i].tvgId);
        EXPECT_EQ(channel.tvgName, expected[i].tvgName);
        EXPECT_EQ(channel.catchup, expected[i].catchup);
    }
}

// An agent with spaces, semicolons and parentheses. Each option form must keep the whole value and
// not stop at the first space or separator.
const QString Ua = QStringLiteral("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko)");

} // namespace

// The cases cover where options come from: #EXTVLCOPT lines before or after #EXTINF, a user-agent
// attribute, a pipe suffix on the address and #KODIPROP header lists. They also cover which form
// wins and which values are refused. A refused header name leaves the whole pipe suffix in the
// address, as case B shows.
TEST(M3uKeptFields, SourceOptionsInEveryForm)
{
    const struct {
        const char *what;
        QByteArray list;
        std::vector<Kept> channels;
    } cases[] = {
        {"#EXTVLCOPT before #EXTINF",
         "#EXTM3U\n#EXTVLCOPT:http-user-agent=" + Ua.toUtf8() +
             "\n#EXTVLCOPT:http-referrer=http://127.0.0.1:9/page\n#EXTINF:-1,A\nhttp://127.0.0.1:9/a.m3u8\n",
         {{"A", {{"http://127.0.0.1:9/a.m3u8", options(Ua, "http://127.0.0.1:9/page")}}, ""}}},
        {"#EXTVLCOPT after #EXTINF, the other referrer spelling and the origin",
         "#EXTM3U\n#EXTINF:-1,A\n#EXTVLCOPT:http-referer=http://127.0.0.1:9/r\n"
         "#EXTVLCOPT:http-origin=http://127.0.0.1:9\n#EXTVLCOPT:network-caching=1000\nhttp://127.0.0.1:9/a\n",
         {{"A", {{"http://127.0.0.1:9/a", options({}, "http://127.0.0.1:9/r", {{"Origin", "http://127.0.0.1:9"}})}},
           ""}}},
        {"a user-agent attribute",
         "#EXTM3U\n#EXTINF:-1 tvg-id=\"a\" user-agent=\"" + Ua.toUtf8() + "\",A\nhttp://127.0.0.1:9/a\n",
         {{"A", {{"http://127.0.0.1:9/a", options(Ua)}}, "", "", "a"}}},
        {"the pipe form, percent-decoded, with every header it knows",
         "#EXTM3U\n#EXTINF:-1,A\nhttp://127.0.0.1:9/a.m3u8?t=1|User-Agent=Mozilla%2F5.0%20(X11)&"
         "Referer=http%3A%2F%2F127.0.0.1%3A9%2F&Origin=http://127.0.0.1:9&Cookie=sid%3Dabc%3B%20k%3Dv\n",
         {{"A",
           {{"http://127.0.0.1:9/a.m3u8?t=1",
             options("Mozilla/5.0 (X11)", "http://127.0.0.1:9/",
                     {{"Origin", "http://127.0.0.1:9"}, {"Cookie", "sid=abc; k=v"}})}},
           ""}}},
        {"the pipe form on a plain address line, with a non-header key of the other player dropped",
         "http://127.0.0.1:9/live.ts|user-agent=VLC&seekable=0&X-Token=t%2Bk\n",
         {{"live", {{"http://127.0.0.1:9/live.ts", options("VLC", {}, {{"X-Token", "t+k"}})}}, ""}}},
        {"the pipe form wins over #EXTVLCOPT, which wins over the attribute",
         "#EXTM3U\n#EXTINF:-1 user-agent=\"Attr\",A\n#EXTVLCOPT:http-user-agent=Vlc\n"
         "#EXTVLCOPT:http-referrer=http://127.0.0.1:9/vlc\nhttp://127.0.0.1:9/a|Referer=http://127.0.0.1:9/pipe\n",
         {{"A", {{"http://127.0.0.1:9/a", options("Vlc", "http://127.0.0.1:9/pipe")}}, ""}}},
        {"#KODIPROP stream and manifest headers; other properties set nothing",
         "#EXTM3U\n#EXTINF:-1,A\n#KODIPROP:inputstream.adaptive.license_type=clearkey\n"
         "#KODIPROP:inputstream.adaptive.manifest_headers=User-Agent=Kodi%2F20&Origin=http://127.0.0.1:9\n"
         "#KODIPROP:inputstream.adaptive.stream_headers=Referer=http://127.0.0.1:9/k&origin=http://127.0.0.1:8\n"
         "http://127.0.0.1:9/a.mpd\n",
         {{"A",
           {{"http://127.0.0.1:9/a.mpd", options("Kodi/20", "http://127.0.0.1:9/k", {{"Origin", "http://127.0.0.1:8"}})}},
           ""}}},
        {"options belong to the next address only",
         "#EXTM3U\n#EXTVLCOPT:http-user-agent=One\n#EXTINF:-1,A\nhttp://127.0.0.1:9/a\n#EXTINF:-1,B\n"
         "http://127.0.0.1:9/b\n",
         {{"A", {{"http://127.0.0.1:9/a", options("One")}}, ""}, {"B", {{"http://127.0.0.1:9/b", {}}}, ""}}},
        {"the sources of one channel keep their own options",
         "#EXTM3U\n#EXTINF:-1 tvg-id=\"x\",X\nhttp://127.0.0.1:9/x1|User-Agent=First\n"
         "#EXTINF:-1 tvg-id=\"x\",X backup\n#EXTVLCOPT:http-user-agent=Second\nhttp://127.0.0.1:9/x2\n"
         "#EXTINF:-1 tvg-id=\"x\",X again\nhttp://127.0.0.1:9/x1|User-Agent=Third\n",
         {{"X", {{"http://127.0.0.1:9/x1", options("First")}, {"http://127.0.0.1:9/x2", options("Second")}}, "",
           "", "x"}}},
        {"a value that would start a header line of its own is left out; a bad name makes no options",
         "#EXTM3U\n#EXTINF:-1,A\nhttp://127.0.0.1:9/a|User-Agent=ok&X-Evil=1%0D%0AHost:%20other\n"
         "#EXTINF:-1,B\nhttp://127.0.0.1:9/b|Bad Name=1\n",
         {{"A", {{"http://127.0.0.1:9/a", options("ok")}}, ""},
          {"B", {{"http://127.0.0.1:9/b|Bad Name=1", {}}}, ""}}},
        {"a relative address with options resolves without them",
         "#EXTM3U\n#EXTINF:-1,A\nstreams/a.ts|Referer=http://127.0.0.1:9/\n",
         {{"A", {{"/srv/lists/streams/a.ts", options({}, "http://127.0.0.1:9/")}}, ""}}},
    };
    // Every case is read as if from /srv/lists/tv.m3u, which is why the relative streams/a.ts is
    // expected as /srv/lists/streams/a.ts.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        expectKept(read(c.list, "/srv/lists/tv.m3u"), c.channels);
    }
}

// A repeated entry with the same tvg-id becomes one channel with two sources, and only its first
// entry's group, logo and catch-up are kept. #EXTGRP sets a group that carries on until the next
// #EXTGRP, and a group-title attribute overrides it. An #EXTINF with no address line is dropped
// and leaves its group and logo to nothing after it.
TEST(M3uKeptFields, GroupsLogosNamesAndCatchUp)
{
    const struct {
        const char *what;
        QByteArray list;
        std::vector<Kept> channels;
    } cases[] = {
        {"every attribute of a channel",
         "#EXTM3U\n#EXTINF:-1 tvg-id=\"cctv1.cn\" tvg-name=\"CCTV1\" tvg-logo=\"http://127.0.0.1:9/1.png\" "
         "group-title=\"央视\" catchup=\"append\" catchup-days=\"7\" catchup-source=\"?b={utc}&e={utcend}\" "
         "timeshift=\"3\",CCTV-1\nhttp://127.0.0.1:9/1.m3u8\n",
         {{"CCTV-1",
           {{"http://127.0.0.1:9/1.m3u8", {}}},
           u8("央视"),
           "http://127.0.0.1:9/1.png",
           "cctv1.cn",
           "CCTV1",
           {{"catchup", "append"}, {"catchup-days", "7"}, {"catchup-source", "?b={utc}&e={utcend}"},
            {"timeshift", "3"}}}}},
        {"#EXTGRP opens a group that holds until the next; group-title wins over it",
         "#EXTM3U\n#EXTGRP:News\n#EXTINF:-1,A\nhttp://127.0.0.1:9/a\n#EXTINF:-1,B\n#EXTGRP:Music\n"
         "http://127.0.0.1:9/b\n#EXTINF:-1,C\nhttp://127.0.0.1:9/c\n#EXTINF:-1 group-title=\"Sport\",D\n"
         "http://127.0.0.1:9/d\n",
         {{"A", {{"http://127.0.0.1:9/a", {}}}, "News"},
          {"B", {{"http://127.0.0.1:9/b", {}}}, "Music"},
          {"C", {{"http://127.0.0.1:9/c", {}}}, "Music"},
          {"D", {{"http://127.0.0.1:9/d", {}}}, "Sport"}}},
        {"a channel's first entry gives its group, logo and catch-up",
         "#EXTM3U\n#EXTINF:-1 tvg-id=\"x\" group-title=\"One\" tvg-logo=\"l1\",X\nhttp://127.0.0.1:9/1\n"
         "#EXTINF:-1 tvg-id=\"x\" group-title=\"Two\" tvg-logo=\"l2\" catchup=\"shift\",X\nhttp://127.0.0.1:9/2\n",
         {{"X", {{"http://127.0.0.1:9/1", {}}, {"http://127.0.0.1:9/2", {}}}, "One", "l1", "x"}}},
        {"decoration lines are no channels and pass nothing on",
         "#EXTM3U\n#EXTINF:-1 group-title=\"Sudan\" tvg-logo=\"deco.png\",=====sudan=====\n"
         "#EXTINF:-1 tvg-id=\"s1\",Sudan TV\nhttp://127.0.0.1:9/s1\n"
         "#EXTINF:-1,----------\n#EXTINF:-1 group-title=\"Sudan\",Blue Nile\nhttp://127.0.0.1:9/s2\n",
         {{"Sudan TV", {{"http://127.0.0.1:9/s1", {}}}, "", "", "s1"},
          {"Blue Nile", {{"http://127.0.0.1:9/s2", {}}}, "Sudan"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        expectKept(read(c.list), c.channels);
    }
}

// Guide addresses from x-tvg-url and url-tvg are split at commas, trimmed and kept once each in
// first-seen order, so b.xml, named twice, appears once. Other header attributes such as refresh
// add nothing, and a second #EXTM3U line adds its own addresses.
TEST(M3uKeptFields, TheHeadersGuideAddresses)
{
    const struct {
        const char *what;
        QByteArray list;
        QStringList guides;
    } cases[] = {
        {"x-tvg-url", "#EXTM3U x-tvg-url=\"http://127.0.0.1:9/e.xml.gz\"\nhttp://127.0.0.1:9/a\n",
         {"http://127.0.0.1:9/e.xml.gz"}},
        {"several in one, with url-tvg repeating one of them",
         "#EXTM3U x-tvg-url=\"http://127.0.0.1:9/a.xml, http://127.0.0.1:9/b.xml\" "
         "url-tvg=\"http://127.0.0.1:9/b.xml,http://127.0.0.1:9/c.xml\" refresh=\"3600\"\nhttp://127.0.0.1:9/a\n",
         {"http://127.0.0.1:9/a.xml", "http://127.0.0.1:9/b.xml", "http://127.0.0.1:9/c.xml"}},
        {"unquoted with commas", "#EXTM3U url-tvg=http://127.0.0.1:9/a.xml,http://127.0.0.1:9/b.xml\n"
                                 "http://127.0.0.1:9/a\n",
         {"http://127.0.0.1:9/a.xml", "http://127.0.0.1:9/b.xml"}},
        {"a second header of two lists joined", "#EXTM3U url-tvg=\"g1\"\nhttp://127.0.0.1:9/a\n"
                                                "#EXTM3U x-tvg-url=\"g2\"\nhttp://127.0.0.1:9/b\n",
         {"g1", "g2"}},
        {"no header", "http://127.0.0.1:9/a\n", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read(c.list).guideAddresses, c.guides);
    }
}

// One playlist in four byte forms must give the same guide address and the same channel fields,
// including options split between #EXTVLCOPT and the pipe suffix.
TEST(M3uKeptFields, EncodingsAndLineEndsKeepEveryField)
{
    const QString text = u8("#EXTM3U url-tvg=\"http://127.0.0.1:9/g.xml\"\n"
                            "#EXTINF:-1 tvg-id=\"zj\" group-title=\"卫视\" tvg-logo=\"http://127.0.0.1:9/zj.png\",浙江卫视\n"
                            "#EXTVLCOPT:http-user-agent=Player/1\n"
                            "http://127.0.0.1:9/zj.m3u8|Referer=http://127.0.0.1:9/\n");
    // With CR LF ends the expected fields are unchanged, so no field may keep a trailing CR.
    QByteArray crlf = text.toUtf8();
    crlf.replace("\n", "\r\n");
    // FF FE followed by the QString's UTF-16 code units copied as raw bytes, two bytes per unit.
    QByteArray utf16 = "\xFF\xFE";
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with a byte-order mark and CR LF", "\xEF\xBB\xBF" + crlf},
        {"GBK", toGbk(text)},
        {"UTF-16 with a byte-order mark", utf16},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const M3uPlaylist playlist = read(c.bytes);
        EXPECT_EQ(playlist.guideAddresses, QStringList{"http://127.0.0.1:9/g.xml"});
        expectKept(playlist, {{u8("浙江卫视"),
                               {{"http://127.0.0.1:9/zj.m3u8", options("Player/1", "http://127.0.0.1:9/")}},
                               u8("卫视"),
                               "http://127.0.0.1:9/zj.png",
                               "zj"}});
    }
}

// set matches names without regard to case and trims the value. It stores the user agent and
// referrer in their own fields and other headers in a list. Setting a known header again replaces
// its value in place, keeping the first spelling and position. headerLines lists only that header
// list.
TEST(SourceOptions, HeadersByNameAndWhatTheEngineIsGiven)
{
    SourceOptions o;
    EXPECT_TRUE(o.isEmpty());
    EXPECT_TRUE(o.set("user-agent", " Agent/1 "));
    EXPECT_TRUE(o.set("REFERRER", "http://127.0.0.1:9/"));
    EXPECT_TRUE(o.set("Origin", "http://127.0.0.1:9"));
    EXPECT_TRUE(o.set("Cookie", "a=1"));
    EXPECT_TRUE(o.set("origin", "http://127.0.0.1:8")); // replaces in place
    EXPECT_EQ(o.userAgent, "Agent/1");
    EXPECT_EQ(o.value("Referer"), "http://127.0.0.1:9/");
    EXPECT_EQ(o.value("ORIGIN"), "http://127.0.0.1:8");
    EXPECT_EQ(o.headerLines(), QStringList({"Origin: http://127.0.0.1:8", "Cookie: a=1"}));

    const struct {
        const char *name;
        const char *value;
    } refused[] = {
        {"X-Bad", "a\r\nHost: other"}, {"X-Bad", "a\nb"}, {"X-Bad", ""}, {"Bad Name", "v"},
        {"", "v"},                     {"X:Y", "v"},      {"名字", "v"},
    };
    // Each refused pair returns false and must leave the options exactly as before. The refusals
    // are a line break or an empty value, and a name that is empty or holds a space, a colon or
    // non-ASCII letters.
    for (const auto &r : refused) {
        SCOPED_TRACE(r.name);
        SourceOptions before = o;
        EXPECT_FALSE(o.set(QString::fromUtf8(r.name), QString::fromUtf8(r.value)));
        EXPECT_EQ(o, before);
    }
    // A value of 9000 characters is refused as well.
    EXPECT_FALSE(o.set("X-Long", QString(9000, u'a')));

    SourceOptions later;
    later.set("Referer", "http://127.0.0.1:7/");
    later.set("cookie", "b=2");
    // mergeFrom lets the later options win field by field. The referrer and Cookie are replaced,
    // with Cookie keeping its place. The user agent and Origin, which later does not set, stay.
    o.mergeFrom(later);
    EXPECT_EQ(o.userAgent, "Agent/1");
    EXPECT_EQ(o.referrer, "http://127.0.0.1:7/");
    EXPECT_EQ(o.headerLines(), QStringList({"Origin: http://127.0.0.1:8", "Cookie: b=2"}));
}

// writeHeaderList and readHeaderList round-trip values holding spaces, &, =, +, % and non-ASCII
// text. Reading moves User-Agent into its own field and keeps the other headers in order.
TEST(SourceOptions, HeaderListsReadBackAsWritten)
{
    const std::vector<HttpHeader> headers = {
        {"User-Agent", "Mozilla/5.0 (X11; Linux) a&b=c"}, {"Cookie", "k=v+w; z=1%"}, {"X-Name", u8("中文")}};
    const QString text = writeHeaderList(headers);
    // Spaces are encoded, so the written list contains none.
    EXPECT_FALSE(text.contains(u' '));
    const auto back = readHeaderList(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->userAgent, "Mozilla/5.0 (X11; Linux) a&b=c");
    EXPECT_EQ(back->headers, (std::vector<HttpHeader>{{"Cookie", "k=v+w; z=1%"}, {"X-Name", u8("中文")}}));
    // A pair without = or with an empty name makes the whole list unreadable instead of yielding
    // partial options.
    EXPECT_FALSE(readHeaderList(u"novalue").has_value());
    EXPECT_FALSE(readHeaderList(u"=x").has_value());
}

// The playlist is read, written and read again; every kept field must match, and writing the
// second read must give the first written bytes.
TEST(M3uKeptFields, AWrittenPlaylistReadsBackWithEveryField)
{
    const QByteArray list = QByteArray("#EXTM3U x-tvg-url=\"http://127.0.0.1:9/a.xml,http://127.0.0.1:9/b.xml.gz\"\n"
                               "#EXTINF:-1 tvg-id=\"cctv1.cn\" tvg-name=\"CCTV1\" tvg-logo=\"http://127.0.0.1:9/1.png\" "
                               "group-title=\"央视\" catchup=\"append\" catchup-days=\"7\" "
                               "catchup-source='?b={utc}&title=\"x\"',CCTV-1 综合, HD\n"
                               "#EXTVLCOPT:http-user-agent=") + Ua.toUtf8() + QByteArray("\n"
                               "http://127.0.0.1:9/1.m3u8|Referer=http://127.0.0.1:9/&origin=http://127.0.0.1:9"
                               "&Cookie=a%3D1%26b%3D2\n"
                               "#EXTINF:-1 tvg-id=\"cctv1.cn\",CCTV-1 backup\n"
                               "#KODIPROP:inputstream.adaptive.stream_headers=Origin=http://127.0.0.1:8&X-Id=%E4%B8%AD\n"
                               "rtsp://127.0.0.1:9/1\n"
                               "#EXTGRP:Radio\n"
                               "#EXTINF:183,A song\nhttp://127.0.0.1:9/song.mp3\n"
                               "#EXTINF:-1 tvg-name=\"By tvg-name\"\nhttp://127.0.0.1:9/named\n"
                               "#EXTINF:-1,\nhttp://127.0.0.1:9/x/index.m3u8\n"
                               "#EXTINF:-1,\nhttp://127.0.0.1:9/y/index.m3u8\n"
                               "#EXTINF:-1 group-title='Say \"hi\"',Quoted\nhttp://127.0.0.1:9/q\n");
    const M3uPlaylist first = read(list);
    // Six channels: the backup entry sharing tvg-id cctv1.cn joins CCTV-1 as its second source
    // instead of being a channel of its own.
    ASSERT_EQ(first.channels.size(), 6u);
    const QByteArray written = writePlaylistM3u(first);
    const M3uPlaylist again = read(written);
    EXPECT_EQ(again.guideAddresses, first.guideAddresses);
    // On a count mismatch the written text is printed, to show which entries were lost.
    ASSERT_EQ(again.channels.size(), first.channels.size()) << written.constData();
    for (std::size_t i = 0; i < first.channels.size(); ++i) {
        SCOPED_TRACE(first.channels[i].name.toStdString());
        const M3uChannel &a = first.channels[i];
        const M3uChannel &b = again.channels[i];
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.nameFromAddress, a.nameFromAddress);
        EXPECT_EQ(b.tvgId, a.tvgId);
        EXPECT_EQ(b.tvgName, a.tvgName);
        EXPECT_EQ(b.tvgLogo, a.tvgLogo);
        EXPECT_EQ(b.groupTitle, a.groupTitle);
        EXPECT_EQ(b.catchup, a.catchup);
        EXPECT_EQ(b.sources, a.sources);
        EXPECT_EQ(b.flags, a.flags);
    }
    // What the test reads back is what it meant to write.
    EXPECT_EQ(first.channels[0].sources[0].options.headerLines(),
              QStringList({"origin: http://127.0.0.1:9", "Cookie: a=1&b=2"}));
    // The #KODIPROP stream header list is percent-decoded, as the expected X-Id line shows.
    EXPECT_EQ(first.channels[0].sources[1].options.headerLines(),
              QStringList({"Origin: http://127.0.0.1:8", u8("X-Id: 中")}));
    // The #EXTGRP:Radio line, after the CCTV entries, gives the song its group.
    EXPECT_EQ(first.channels[1].groupTitle, "Radio");
    EXPECT_EQ(first.channels[1].flags, "mf");
    // A single-quoted group-title keeps the double quotes inside it.
    EXPECT_EQ(first.channels[5].groupTitle, "Say \"hi\"");
    // Written again, the text is the same: nothing drifts.
    EXPECT_EQ(writePlaylistM3u(again), written);
    EXPECT_TRUE(written.startsWith("#EXTM3U x-tvg-url=\"http://127.0.0.1:9/a.xml,http://127.0.0.1:9/b.xml.gz\"\n"));
    // The user agent and referrer are written as #EXTVLCOPT lines, with the http-referrer
    // spelling. The remaining headers go in a #KODIPROP stream_headers list that keeps the
    // lowercase origin spelling as read.
    EXPECT_TRUE(written.contains("\n#EXTVLCOPT:http-user-agent=" + Ua.toUtf8() + "\n#EXTVLCOPT:http-referrer="
                                 "http://127.0.0.1:9/\n#KODIPROP:inputstream.adaptive.stream_headers=origin="))
        << written.constData();
    // The nameless x/index entry still carries Radio from #EXTGRP. It is written with a
    // double-quoted group-title, a kestova-flags attribute and an empty name after the comma.
    EXPECT_TRUE(written.contains("\n#EXTINF:-1 group-title=\"Radio\" kestova-flags=\"m\",\n"
                                 "http://127.0.0.1:9/x/index.m3u8\n"))
        << written.constData();
}
