// The sub-channel row's data: which source each button stands for, its
// mark, the button pressed, and the pages of a channel of many sources.
#include "playback/StatusTexts.h"
#include "playback/SubchannelRow.h"

#include "PlaybackFakes.h"

#include <gtest/gtest.h>

using namespace kestova;
using Kind = SubchannelButton::Kind;

namespace {

// The row as text: "3" for a button of source 3 (from 0), "…" for the
// pager, "-" for a hidden one; a dead source's number is followed by "x",
// an alive one's by "+", the one playing by "*".
QString draw(const SubchannelButtons &row)
{
    QStringList cells;
    for (const SubchannelButton &b : row) {
        switch (b.kind) {
        case Kind::Hidden: cells << "-"; break;
        case Kind::More: cells << "…"; break;
        case Kind::Source: {
            QString cell = QString::number(b.source);
            if (b.mark == SourceState::Dead)
                cell += 'x';
            if (b.mark == SourceState::Alive)
                cell += '+';
            if (b.pressed)
                cell += '*';
            cells << cell;
            break;
        }
        }
    }
    return cells.join(' ');
}

} // namespace

TEST(SubchannelRow, PagesOfSources)
{
    struct Case
    {
        int sources;
        bool paging;
        int page;
        QString row;
    };
    const Case cases[] = {
        {1, true, 0, "0 - - - - - - - - - - - - - - -"},
        {16, true, 0, "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"},
        {16, false, 0, "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"},
        // Without paging the first sixteen, as ever; the rest have no button.
        {20, false, 0, "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"},
        {20, false, 1, "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"},
        // With paging fifteen a page and "…".
        {17, true, 0, "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 …"},
        {17, true, 1, "15 16 - - - - - - - - - - - - - …"},
        {20, true, 1, "15 16 17 18 19 - - - - - - - - - - …"},
        {45, true, 2, "30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 …"},
        {20, true, 7, "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 …"}, // out of range: the first
        {0, true, 0, "- - - - - - - - - - - - - - - -"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 sources, paging %2, page %3").arg(c.sources).arg(c.paging).arg(c.page).toStdString());
        EXPECT_EQ(draw(subchannelRow(c.sources, c.page, c.paging, {}, std::nullopt)), c.row);
    }
}

TEST(SubchannelRow, PageArithmetic)
{
    struct Case
    {
        int sources;
        bool paging;
        int pages;
    };
    for (const Case &c : {Case{1, true, 1}, Case{16, true, 1}, Case{17, true, 2}, Case{30, true, 2},
                          Case{31, true, 3}, Case{100, false, 1}, Case{0, true, 1}})
        EXPECT_EQ(subchannelPageCount(c.sources, c.paging), c.pages) << c.sources;

    // "…" walks the pages and comes back to the first.
    EXPECT_EQ(nextSubchannelPage(0, 31, true), 1);
    EXPECT_EQ(nextSubchannelPage(1, 31, true), 2);
    EXPECT_EQ(nextSubchannelPage(2, 31, true), 0);
    EXPECT_EQ(nextSubchannelPage(0, 12, true), 0);
    EXPECT_EQ(nextSubchannelPage(5, 31, true), 0);

    EXPECT_EQ(subchannelPageOf(14, 20, true), 0);
    EXPECT_EQ(subchannelPageOf(15, 20, true), 1);
    EXPECT_EQ(subchannelPageOf(19, 20, true), 1);
    EXPECT_EQ(subchannelPageOf(19, 20, false), 0);
    EXPECT_EQ(subchannelPageOf(25, 20, true), 0);

    EXPECT_EQ(subchannelPageSources(1, 20, true), (SourceSpan{15, 19}));
    EXPECT_EQ(subchannelPageSources(0, 20, false), (SourceSpan{0, 15}));
    EXPECT_EQ(subchannelPageSources(0, 3, true), (SourceSpan{0, 2}));
    EXPECT_EQ(subchannelPageSources(0, 0, true), SourceSpan{});
}

// Marks follow the findings of the source each button stands for, on
// every page; the source playing is pressed wherever it is.
TEST(SubchannelRow, MarksAndThePressedButton)
{
    std::vector<SourceFinding> findings(20);
    for (int dead : {0, 1, 4, 15, 18})
        findings[std::size_t(dead)] = {SourceState::Dead, MediaFailure::Refused};
    findings[19] = {SourceState::Alive, MediaFailure::Other};

    EXPECT_EQ(draw(subchannelRow(20, 0, true, findings, 19)),
              "0x 1x 2 3 4x 5 6 7 8 9 10 11 12 13 14 …");
    EXPECT_EQ(draw(subchannelRow(20, subchannelPageOf(19, 20, true), true, findings, 19)),
              "15x 16 17 18x 19+* - - - - - - - - - - …");
    EXPECT_EQ(draw(subchannelRow(20, 0, false, findings, 2)),
              "0x 1x 2* 3 4x 5 6 7 8 9 10 11 12 13 14 15x");
    // Fewer findings than sources: the rest are not known.
    EXPECT_EQ(draw(subchannelRow(4, 0, true, std::span(findings).first(2), std::nullopt)),
              "0x 1x 2 3 - - - - - - - - - - - -");
}

TEST(SubchannelRow, TextsOfTheRace)
{
    using namespace kestova::status;
    using kestova::test::markBig5;
    const LocaleRule prc{LocaleChinesePrc, markBig5};
    const LocaleRule taiwan{LocaleChineseTaiwan, markBig5};
    const LocaleRule english{LocaleEnglishUs, markBig5};

    // The winner's text: none for the first source, the switch text for any
    // other, numbers from 1 and beyond sixteen.
    EXPECT_EQ(raceWinnerStatus(0, prc), std::nullopt);
    EXPECT_EQ(raceWinnerStatus(0, english), std::nullopt);
    EXPECT_EQ(raceWinnerStatus(1, prc), QStringLiteral("切换到选频2收看"));
    EXPECT_EQ(raceWinnerStatus(19, prc), QStringLiteral("切换到选频20收看"));
    EXPECT_EQ(raceWinnerStatus(19, taiwan), markBig5(QStringLiteral("切换到选频20收看")));
    EXPECT_EQ(raceWinnerStatus(19, english), QStringLiteral("Switch subchannel20"));

    EXPECT_EQ(subchannelMoreCaption(), QStringLiteral("…"));
    EXPECT_EQ(subchannelMoreToolTip(15, 19, prc), QStringLiteral("选频16-20"));
    EXPECT_EQ(subchannelMoreToolTip(15, 15, prc), QStringLiteral("选频16"));
    EXPECT_EQ(subchannelMoreToolTip(0, 14, taiwan), markBig5(QStringLiteral("选频1-15")));
    EXPECT_EQ(subchannelMoreToolTip(0, 14, english), std::nullopt);
    // The buttons of sources beyond sixteen are named as the others.
    EXPECT_EQ(subchannelToolTip(19, prc), QStringLiteral("选频20"));
}
