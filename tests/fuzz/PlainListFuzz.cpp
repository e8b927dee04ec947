// av.txt as the start-up reads it: decoding, the line join, the marker
// transformation and the catalogue build on each kind of system.
#include "FuzzSupport.h"

#include "catalogue/ChannelCatalogue.h"
#include "catalogue/ChannelListFormat.h"
#include "platform/GB2BIG5.h"
#include "platform/LocaleRule.h"

using namespace kestova;

namespace {

void checkCatalogue(const QString &recordText, const LocaleRule &rule)
{
    const CatalogueFrame frame{{60, 60, 1455, 315}, 0, 6285};
    const CatalogueLayout layout = buildCatalogue(recordText, rule, frame);
    FUZZ_EXPECT(layout.buttons.size() <= std::size_t(MaxChannels));
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
        const ChannelButtonEntry &entry = layout.buttons[i];
        FUZZ_EXPECT(entry.index == int(i) + 1);
        // Fields are what lies between the separators.
        for (const QString *field : {&entry.name, &entry.tag, &entry.flags})
            FUZZ_EXPECT(!field->contains(u'|') && !field->contains(QLatin1String("##")));
        const QString number = QString::number(entry.index);
        FUZZ_EXPECT(entry.toolTip.startsWith(QLatin1String("No.") + number));
        if (!rule.isChinese())
            FUZZ_EXPECT(entry.caption == number && entry.toolTip == QLatin1String("No.") + number);
        FUZZ_EXPECT(entry.geometry.Width > 0 && entry.geometry.Height > 0);
    }
    ChannelCatalogue catalogue;
    catalogue.setChannels(layout.buttons);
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
