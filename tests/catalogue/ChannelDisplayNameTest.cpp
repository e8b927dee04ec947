// Names shown with their ASCII spaces again where the plain list made them
// ideographic spaces, and left as they are where a wide space belongs.

#include "catalogue/ChannelDisplayName.h"
#include "catalogue/PlainListWriting.h"

#include <gtest/gtest.h>

using namespace kestova;

TEST(ChannelDisplayName, ListWordBreaksNextToNarrowCharactersShowAsSpaces)
{
    const struct
    {
        const char *listName;
        const char *shown;
    } cases[] = {
        {"BBC\u3000World\u3000News", "BBC World News"},
        {"CCTV-1综合\u3000(1080p)", "CCTV-1综合 (1080p)"},
        {"凤凰\u3000Phoenix", "凤凰 Phoenix"},
        {"A\u3000\u3000B", "A  B"},
        {"𠮷\u3000A", "𠮷 A"},
        // Between wide characters, or at either end: as the list has it.
        {"湖南\u3000卫视", "湖南\u3000卫视"},
        {"中央１\u3000台", "中央１\u3000台"},
        {"𠮷\u3000野", "𠮷\u3000野"},
        {"\u3000湖南", "\u3000湖南"},
        {"News\u3000", "News\u3000"},
        {"\u3000", "\u3000"},
        {"湖南卫视", "湖南卫视"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(channelDisplayName(QString::fromUtf8(c.listName)), QString::fromUtf8(c.shown)) << c.listName;
}

TEST(ChannelDisplayName, UndoesWhatThePlainListWriterDoesToPlaylistNames)
{
    const char *names[] = {"BBC World News", "CCTV-1综合 (1080p)", "Sky News HD", "France 24 (English)",
                           "TVB 翡翠台", "NHK World-Japan"};
    for (const char *name : names) {
        const QString written = plainListName(QString::fromUtf8(name), PlainListEncoding::Utf8);
        ASSERT_TRUE(written.contains(QChar(NameWordBreak))) << name;
        EXPECT_EQ(channelDisplayName(written), QString::fromUtf8(name));
    }
}

TEST(ChannelDisplayName, WideCharacters)
{
    for (const char32_t c : {U'湖', U'あ', U'한', U'Ａ', U'１', U'\u3000', U'〇', U'𠮷', U'【'})
        EXPECT_TRUE(isWideCharacter(c)) << std::uint32_t(c);
    for (const char32_t c : {U'A', U'1', U'(', U'é', U'Я', U'·', U'ｶ', U'\u00A0'})
        EXPECT_FALSE(isWideCharacter(c)) << std::uint32_t(c);
}
