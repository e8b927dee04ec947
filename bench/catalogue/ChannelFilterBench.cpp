// A keystroke in the channel filter over 1000 channels: the ranked matches
// the filter computes for what is typed (folding the text, number, text
// and pinyin, ranking), against a plain QString::contains of the same text
// over the same 1000 names, which finds neither pinyin nor traditional
// forms and ranks nothing. Also making the search keys of a list, against
// folding the 1000 names (NFKC and case) alone; and the first list of a
// run, which reads the tables too, in a new process each time, against one
// frame at 60 Hz. Contenders run in interleaved rounds; medians per call.
//
//   channel_filter_bench [rounds, default 200]
#include "catalogue/ChannelFilter.h"
#include "catalogue/NameFolding.h"
#include "catalogue/PinyinTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

using namespace kestova;

namespace {

constexpr char ColdOption[] = "--cold-first-list";
constexpr int ColdRuns = 9;
constexpr double FrameMs = 1000.0 / 60.0;

// 1000 names as public lists hold them: national and provincial channels,
// city channels, traditional and English names, a quality in brackets.
std::vector<FilterChannel> thousandNames()
{
    const QStringList provinces{QStringLiteral("湖南"), QStringLiteral("河南"), QStringLiteral("广东"),
                                QStringLiteral("浙江"), QStringLiteral("江苏"), QStringLiteral("重庆"),
                                QStringLiteral("四川"), QStringLiteral("山东"), QStringLiteral("北京"),
                                QStringLiteral("东方"), QStringLiteral("深圳"), QStringLiteral("湖北")};
    const QStringList kinds{QStringLiteral("卫视"), QStringLiteral("新闻"), QStringLiteral("都市"),
                            QStringLiteral("影视"), QStringLiteral("公共"), QStringLiteral("少儿"),
                            QStringLiteral("经济"), QStringLiteral("体育")};
    const QStringList quality{QStringLiteral("\u3000(1080p)"), QStringLiteral("\u3000(720p)"), QString(),
                              QStringLiteral("高清")};
    const QStringList others{QStringLiteral("鳳凰衛視中文台"), QStringLiteral("翡翠台"),
                             QStringLiteral("BBC\u3000World\u3000News"), QStringLiteral("Euronews"),
                             QStringLiteral("ＣＣＴＶ－６电影"), QStringLiteral("音乐之声")};
    std::vector<FilterChannel> list;
    for (int k = 1; k <= 1000; ++k) {
        QString name;
        if (k <= 68)
            name = QStringLiteral("CCTV-%1综合").arg(k % 17 + 1) + quality[k % quality.size()];
        else if (k % 50 == 0)
            name = others[(k / 50) % others.size()];
        else
            name = provinces[k % provinces.size()] + kinds[(k / provinces.size()) % kinds.size()]
                   + quality[(k / 7) % quality.size()];
        list.push_back({k, name});
    }
    return list;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Nanoseconds per call of each contender, in interleaved rounds.
std::pair<double, double> race(int rounds, int callsPerRound, const std::function<void()> &ours,
                               const std::function<void()> &anchor)
{
    std::vector<double> a, b;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < callsPerRound; ++i)
            ours();
        a.push_back(double(timer.nsecsElapsed()) / callsPerRound);
        timer.restart();
        for (int i = 0; i < callsPerRound; ++i)
            anchor();
        b.push_back(double(timer.nsecsElapsed()) / callsPerRound);
    }
    return {median(a), median(b)};
}

// The first list of a new process: prints its milliseconds in all, then
// those of its three steps.
int coldFirstList(const std::vector<FilterChannel> &list)
{
    QElapsedTimer timer;
    timer.start();
    const PinyinTable &table = PinyinTable::bundled();
    const double tableMs = double(timer.nsecsElapsed()) / 1e6;
    foldForMatching(QStringLiteral("衛視")); // reads the conversion table backwards
    const double foldMs = double(timer.nsecsElapsed()) / 1e6 - tableMs;
    ChannelFilter filter(table);
    filter.setChannels(list);
    const double allMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%.3f %.3f %.3f %.3f\n", allMs, tableMs, foldMs, allMs - tableMs - foldMs);
    return filter.count() == int(list.size()) ? 0 : 1;
}

bool reportColdFirstList()
{
    std::vector<double> all, table, fold, keys;
    for (int run = 0; run < ColdRuns; ++run) {
        QProcess again;
        again.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ColdOption)});
        if (!again.waitForFinished(30000) || again.exitCode() != 0)
            return false;
        const QList<QByteArray> figures = again.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 4)
            return false;
        all.push_back(figures[0].toDouble());
        table.push_back(figures[1].toDouble());
        fold.push_back(figures[2].toDouble());
        keys.push_back(figures[3].toDouble());
    }
    // On a shared machine a run that waits for a processor inflates one
    // step or another; the fastest run shows what the work itself costs.
    const double ms = median(all);
    const double fastest = *std::min_element(all.begin(), all.end());
    std::printf("first list of a run, cold (%d processes): median %.2f ms, fastest %.2f ms   anchor (one frame): "
                "%.2f ms   ratio %.2f (fastest %.2f)\n"
                "  fastest steps: pinyin table read %.2f ms, conversion table read backwards %.2f ms, "
                "keys of 1000 names %.2f ms\n",
                ColdRuns, ms, fastest, FrameMs, ms / FrameMs, fastest / FrameMs,
                *std::min_element(table.begin(), table.end()), *std::min_element(fold.begin(), fold.end()),
                *std::min_element(keys.begin(), keys.end()));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<FilterChannel> list = thousandNames();
    if (argc > 1 && std::strcmp(argv[1], ColdOption) == 0)
        return coldFirstList(list);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

    if (!reportColdFirstList()) {
        std::printf("a cold run failed\n");
        return 1;
    }

    QStringList names;
    for (const FilterChannel &c : list)
        names += c.name;
    ChannelFilter filter;
    std::size_t sink = 0;
    const auto [build, fold] = race(
        std::max(5, rounds / 10), 2, [&] { filter.setChannels(list); },
        [&] {
            for (const QString &name : names)
                sink += std::size_t(name.normalized(QString::NormalizationForm_KC).toCaseFolded().size());
        });
    std::printf("search keys of 1000 names: %.3f ms   anchor (NFKC + case fold of the names): %.3f ms   ratio %.2f\n",
                build / 1e6, fold / 1e6, build / fold);

    std::printf("a keystroke over 1000 channels (a frame is %.1f ms):\n", FrameMs);
    std::printf("  %-12s %8s  %12s  %12s  %6s\n", "typed", "matches", "filter", "anchor", "ratio");
    const char *typed[] = {"h",      "hn",   "hnw",  "hnws",  "hunan", "hunanweishi", "cq",
                           "cctv5", "CCTV-1", "湖南", "衛視", "1080p", "5",           "xyz"};
    for (const char *t : typed) {
        const QString text = QString::fromUtf8(t);
        const std::size_t found = filter.matches(text).size();
        const auto [ours, anchor] = race(
            rounds, 10, [&] { sink += filter.matches(text).size(); },
            [&] {
                std::vector<int> hits;
                for (int i = 0; i < names.size(); ++i) {
                    if (names[i].contains(text, Qt::CaseInsensitive))
                        hits.push_back(i + 1);
                }
                sink += hits.size();
            });
        std::printf("  %-12s %8zu  %9.1f us  %9.1f us  %6.2f\n", t, found, ours / 1e3, anchor / 1e3, ours / anchor);
    }
    // Keeps the work from being optimised away.
    std::printf("(%zu)\n", sink % 10);
    return 0;
}
