#pragma once

// A list of 1000 channels as a user's list might be: public names with the
// list's U+3000 word breaks, full-width and traditional names, English
// names, and test channels "测试频道N" filling every other number.

#include "catalogue/ChannelFilter.h"

#include <QString>

#include <map>
#include <vector>

namespace finder_fixture {

inline const std::map<int, QString> &namedChannels()
{
    static const std::map<int, QString> names{
        {3, QStringLiteral("CCTV-1综合\u3000(1080p)")},
        {4, QStringLiteral("CCTV-1综合\u3000(720p)")},
        {10, QStringLiteral("CCTV-5体育")},
        {11, QStringLiteral("CCTV-5+体育赛事")},
        {12, QStringLiteral("ＣＣＴＶ－６电影")},
        {100, QStringLiteral("湖南卫视")},
        {101, QStringLiteral("河南卫视")},
        {102, QStringLiteral("海南卫视")},
        {103, QStringLiteral("湖北卫视")},
        {250, QStringLiteral("重庆卫视")},
        {251, QStringLiteral("重庆新闻")},
        {300, QStringLiteral("鳳凰衛視中文台")},
        {301, QStringLiteral("翡翠台")},
        {400, QStringLiteral("BBC\u3000World\u3000News")},
        {401, QStringLiteral("Euronews")},
        {402, QStringLiteral("cnn international")},
        {500, QStringLiteral("湖南经视")},
        {600, QStringLiteral("长沙新闻")},
        {700, QStringLiteral("音乐之声")},
        {999, QStringLiteral("湖南卫视\u3000(备用)")},
    };
    return names;
}

inline QString fillerName(int number)
{
    return QStringLiteral("测试频道%1").arg(number);
}

inline std::vector<kestova::FilterChannel> thousandChannels()
{
    std::vector<kestova::FilterChannel> list;
    for (int k = 1; k <= 1000; ++k) {
        const auto named = namedChannels().find(k);
        list.push_back({k, named != namedChannels().end() ? named->second : fillerName(k)});
    }
    return list;
}

} // namespace finder_fixture
