// How the reading of av.txt grows with the file: each stage (decode, line
// join, marker transformation, catalogue build) timed on files of 12.5, 25,
// 50 and 100 MB of channel lines with Chinese names in GBK. Every stage has
// to grow linearly: doubling the file may roughly double its time, never
// quadruple it. Also one 100 MB file made only of markers and spaces, where
// every step of the transformation has work everywhere.
//
//   plain_list_bench [largest MB, default 100]
#include "catalogue/ChannelCatalogue.h"
#include "catalogue/ChannelListFormat.h"
#include "platform/TextCodec.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace kestova;

namespace {

// Channel lines in GBK until the text reaches `bytes`.
QByteArray channelLines(qsizetype bytes)
{
    QByteArray out;
    out.reserve(bytes + 256);
    for (int k = 1; out.size() < bytes; ++k) {
        const QString line = QStringLiteral("channel_name: 电视频道%1 @start{http://127.0.0.1:8000/live%1.ts"
                                            " +or+ http://127.0.0.1:8000/live%1b.ts}@end @mediatype:media\r\n")
                                 .arg(k);
        out += toGbk(line);
    }
    out.truncate(bytes);
    return out;
}

// Markers, spaces and line breaks only: every replacement step finds work.
QByteArray markerSoup(qsizetype bytes)
{
    static const QByteArray unit = "channel_name: a @start{ b +or+ c }@end @mediatype:real \r\n";
    QByteArray out;
    out.reserve(bytes + unit.size());
    while (out.size() < bytes)
        out += unit;
    out.truncate(bytes);
    return out;
}

struct StageTimes
{
    double decode = 0, join = 0, transform = 0, build = 0;
    double total() const { return decode + join + transform + build; }
};

double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

StageTimes timeStages(const QByteArray &file)
{
    StageTimes t;
    QString decoded, joined, plain;
    t.decode = seconds([&] { decoded = decodePlainListFile(file); });
    t.join = seconds([&] { joined = joinListLines(decoded); });
    t.transform = seconds([&] { plain = transformPlainList(joined); });
    std::size_t channels = 0;
    t.build = seconds([&] { channels = parseChannels(plain).size(); });
    if (channels == 0)
        std::printf("  (no channel built)\n");
    return t;
}

void report(const char *what, double megabytes, const StageTimes &t)
{
    std::printf("%-14s %7.1f MB  decode %7.3f s  join %7.3f s  transform %7.3f s  build %7.3f s  total %7.3f s\n",
                what, megabytes, t.decode, t.join, t.transform, t.build, t.total());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    const double largest = argc > 1 ? std::atof(argv[1]) : 100.0;
    std::printf("Reading av.txt stage by stage; every stage should grow linearly with the size.\n");
    for (double mb = largest / 8; mb <= largest + 1e-9; mb *= 2) {
        const auto bytes = qsizetype(mb * 1024 * 1024);
        report("channel lines", mb, timeStages(channelLines(bytes)));
    }
    const auto bytes = qsizetype(largest * 1024 * 1024);
    report("marker soup", largest / 8, timeStages(markerSoup(bytes / 8)));
    report("marker soup", largest / 4, timeStages(markerSoup(bytes / 4)));
    report("marker soup", largest, timeStages(markerSoup(bytes)));
    return 0;
}
