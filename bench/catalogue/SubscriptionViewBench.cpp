// What showing a subscription costs, against what the window's channel
// list costs today: the maker's catalogue of 1000 channels built from its
// record text (the anchor). Like with like first: a subscription of the same
// 1000 channels read from its playlist text and made into its view; then a
// 10,000-entry playlist in 300 groups, read, planned into views and one
// group's view made, and the whole subscribe step (copy written, read back,
// view shown) as opening a playlist takes it. Medians of several runs.
//
//   subscription_view_bench [runs, default 15]
#include "catalogue/CatalogueService.h"
#include "catalogue/ChannelGroups.h"
#include "catalogue/M3uPlaylist.h"
#include "catalogue/PlaylistSubscriptions.h"
#include "catalogue/SubscriptionView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace kestova;

namespace {

const LocaleRule Chinese{LocaleChinesePrc, [](const QString &s) { return s; }};

QString records(int count)
{
    QStringList out;
    for (int n = 0; n < count; ++n)
        out << QStringLiteral("电视频道%1|http://127.0.0.1:8000/live%1.ts@@http://127.0.0.1:8000/b%1.ts|m").arg(n);
    return out.join(QStringLiteral("##"));
}

QByteArray playlist(int count, int groups)
{
    QByteArray text = "#EXTM3U x-tvg-url=\"http://127.0.0.1:8000/guide.xml\"\n";
    for (int n = 0; n < count; ++n) {
        text += QStringLiteral("#EXTINF:-1 tvg-id=\"c%1\" tvg-logo=\"http://127.0.0.1:8000/logo/%1.png\" "
                               "group-title=\"分组%2\",电视频道%1\n"
                               "#EXTVLCOPT:http-user-agent=Box/1.0\n"
                               "http://127.0.0.1:8000/live%1.ts\n")
                    .arg(n)
                    .arg(n % groups)
                    .toUtf8();
    }
    return text;
}

double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void row(const char *what, double ms, double anchor)
{
    std::printf("  %-58s %9.2f ms  %6.1fx anchor\n", what, ms, ms / anchor);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    const QString makers = records(MaxChannels);
    const double anchor = medianMs(runs, [&] { ChannelCatalogue(parseChannels(makers)); });
    std::printf("anchor: the maker's catalogue of %d channels built from its records: %.2f ms (median of %d)\n",
                MaxChannels, anchor, runs);

    const QByteArray same = playlist(MaxChannels, 12);
    row("1000-channel playlist read", medianMs(runs, [&] { readM3uPlaylist(same); }), anchor);
    const M3uPlaylist read1000 = readM3uPlaylist(same).playlist;
    row("1000-channel subscription's view made (12 groups)", medianMs(runs, [&] {
            const PlaylistViews views = planPlaylistViews(read1000.channels);
            ChannelCatalogue(viewChannels(read1000, views.view(0), Chinese));
        }),
        anchor);

    const QByteArray big = playlist(10000, 300);
    std::printf("10,000 entries in 300 groups (%.1f MB):\n", double(big.size()) / 1e6);
    row("playlist read", medianMs(runs, [&] { readM3uPlaylist(big); }), anchor);
    const M3uPlaylist read10k = readM3uPlaylist(big).playlist;
    row("planned into views", medianMs(runs, [&] { planPlaylistViews(read10k.channels); }), anchor);
    const PlaylistViews views10k = planPlaylistViews(read10k.channels);
    row("one group's view made", medianMs(runs, [&] {
            ChannelCatalogue(viewChannels(read10k, views10k.view(150), Chinese));
        }),
        anchor);

    QTemporaryDir dir;
    CatalogueService catalogue(QString(), QString(), Chinese);
    PlaylistSubscriptions subscriptions(dir.filePath(QStringLiteral("subscriptions")), catalogue, Chinese);
    int n = 0;
    row("subscribed: copy written, read back, first view shown", medianMs(runs, [&] {
            subscriptions.subscribe(QStringLiteral("http://127.0.0.1:8000/tv%1.m3u").arg(++n), big);
        }),
        anchor);
    return 0;
}
