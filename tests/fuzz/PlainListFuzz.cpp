// av.txt as the start-up reads it: decoding, the line join, the marker
// transformation, the channels of the records and their captions on each
// kind of system.
#include "FuzzSupport.h"

#include "catalogue/ChannelCatalogue.h"
#include "catalogue/ChannelListFormat.h"
#include "platform/GB2BIG5.h"
#include "platform/LocaleRule.h"

using namespace kestova;

namespace {

void checkCatalogue(const QString &recordText, const LocaleRule &rule)
{
    const std::vector<Channel> channels = parseChannels(recordText);
    FUZZ_EXPECT(channels.size() <= std::size_t(MaxChannels));
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const Channel &channel = channels[i];
        FUZZ_EXPECT(channel.number == int(i) + 1);
        FUZZ_EXPECT(!channel.sources.isEmpty());
        // Fields are what lies between the separators.
        for (const QString &field : QStringList{channel.name, channel.flags} + channel.sources)
            FUZZ_EXPECT(!field.contains(u'|') && !field.contains(QLatin1String("##")));
        if (!rule.isChinese())
            FUZZ_EXPECT(channelCaption(channel, rule) == QString::number(channel.number));
    }
    const ChannelCatalogue catalogue(channels);
    for (int k = 0; k <= catalogue.count() + 1; ++k)
        FUZZ_EXPECT((catalogue.channel(k) != nullptr) == (k >= 1 && k <= catalogue.count()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, fuzz::Application::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView file = fuzz::bytes(data, size);
    const QString decoded = decodePlainListFile(file);
    const QString joined = joinListLines(decoded);
    FUZZ_EXPECT(!joined.contains(u'\r'));
    FUZZ_EXPECT(joined.size() <= decoded.size());

    const QString plain = transformPlainList(joined);
    FUZZ_EXPECT(plain == readPlainList(file));
    FUZZ_EXPECT(!plain.contains(u' '));
    FUZZ_EXPECT(plain.isEmpty() || plain.endsWith(QLatin1String("##")));

    // Without a scrambled list the last separator goes, as the start-up does.
    QString recordText = plain;
    if (recordText.endsWith(QLatin1String("##")))
        recordText.chop(2);
    checkCatalogue(recordText, LocaleRule{LocaleChinesePrc, {}});
    checkCatalogue(recordText, LocaleRule{LocaleChineseTaiwan, GbToBig5});
    checkCatalogue(recordText, LocaleRule{LocaleEnglishUs, GbToBig5});
    return 0;
}
